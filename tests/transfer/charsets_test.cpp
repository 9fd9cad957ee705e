// Partners between databases of different character sets: codes that differ
// only in a non-ASCII letter stay two codes, a name arrives as the
// destination's set encodes it, and what cannot be carried stops the command
// at its row.
#include "db/charset.h"
#include "prepare/maps.h"
#include "support.h"

using namespace transfertest;

namespace {
// Đ, đ and ć take one byte each in WIN1250 and two in UTF-8 (Đ is D0 or C4 90), so the stored
// bytes show which encoding was used.
const QString Name = QStringLiteral("Đurđević i sinovi");

// The bytes a text should have in a column of the given set. A NONE database has no encoding of
// its own, and the tests that use this declare it to be WIN1250, so its bytes are expected in that
// set. Both dereferences require a known set and a text it can encode. The QByteArray makes the
// comparison one of contents, not of pointers.
QByteArray inSet(const char* set, const QString& text)
{
    return *db::Charset::find(QString::fromLatin1(set == QByteArray("NONE") ? "WIN1250" : set))->encode(text);
}

// A partner is two rows under the same key pair, one in SIFRE with code and name and one in
// KOMITENTI. The values go into the SQL between quotes, so code and name must contain no
// apostrophe. Passing both to one arg call keeps a "%" in the code from being taken for a
// placeholder.
void partner(TwoDatabases& t, int id, const QString& code, const QString& name)
{
    t.source(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, %1, '%2', '%3')").arg(id).arg(code, name));
    t.source(QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID, KOM_GRAD) values (1, %1, 'Čačak')").arg(id));
}
} // namespace

TEST(PartnerCharsets, CodesDifferingInOneLetterStayTwoWhateverTheSets)
{
    struct Case {
        const char* source;
        const char* destination;
        const char* rawSet; // the destination's own set, to see its bytes
    };
    // NONE stands on one side of every pair, twice as source and twice as destination, so each
    // direction is tried against both a UTF8 and a WIN1250 partner.
    const Case cases[] = {{"NONE", "UTF8", "UTF8"}, {"NONE", "WIN1250", "WIN1250"}, {"UTF8", "NONE", "NONE"}, {"WIN1250", "NONE", "NONE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.destination);
        // Only a NONE database is given a named set; for the others the database's own set has to
        // do.
        const auto named = [](const char* set) { return QByteArray(set) == "NONE" ? QStringLiteral("WIN1250") : QString(); };
        TwoDatabases t(QString::fromLatin1(c.source), QString::fromLatin1(c.destination), named(c.source), named(c.destination));
        // The destination has Š5 already: only Č5 is carried, and each maps to its own.
        t.destination(QStringLiteral("insert into SIFRE values (5, 9001, 'Š5', 'stari', 1, null)"));
        t.destination(QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (5, 9001)"));
        partner(t, 101, QStringLiteral("Š5"), QStringLiteral("Šime"));
        partner(t, 102, QStringLiteral("Č5"), Name);

        ASSERT_TRUE(click(t, "Button7Click")) << t.out.errors.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(click(t, "Button23Click")) << t.out.errors.join(QLatin1Char('\n')).toStdString();
        // Source partner 101 is not written, because its code Š5 is already held by 9001, which
        // keeps its old name 'stari'. If Š and Č were lost or replaced by one character on the
        // way, Č5 would match as well and 102 would be missing.
        EXPECT_EQ(rows(t, "select SIF_ID, SIF_SIFRA, SIF_NAZIV from SIFRE order by SIF_ID"),
                  (QStringList{QStringLiteral("102|Č5|") + Name, QStringLiteral("9001|Š5|stari")}));
        EXPECT_FALSE(t.out.lines.join(QLatin1Char('\n')).contains(QStringLiteral("STARIID")));
        const prepare::Maps& m = prepare::maps(*t.session);
        // Partner 101 has to lead to the row that already had its code, under another database
        // number and identifier; 102 was carried over and keeps its own key.
        EXPECT_EQ(m.kom.translate({1, 101}), (prepare::Key{5, 9001}));
        EXPECT_EQ(m.kom.translate({1, 102}), (prepare::Key{1, 102}));

        // The raw reads below open the database file by its path, apart from this session, and so
        // see committed rows only. Without this commit they would not find partner 102.
        t.session->tr2.commitRetaining();
        const QString raw = QString::fromLatin1(c.rawSet);
        // Asking in the destination's own set means no conversion takes place on the way out, so
        // these are the bytes as stored. A text comparison through the session could hide a wrong
        // encoding that is undone again when reading.
        EXPECT_EQ(testdb::rawColumn(t.destinationFile.path(), raw, QStringLiteral("select SIF_NAZIV from SIFRE where SIF_ID = 102")),
                  QList<QByteArray>{inSet(c.destination, Name)});
        EXPECT_EQ(testdb::rawColumn(t.destinationFile.path(), raw, QStringLiteral("select KOM_GRAD from KOMITENTI where KOM_ID = 102")),
                  QList<QByteArray>{inSet(c.destination, QStringLiteral("Čačak"))});
    }
}

TEST(PartnerCharsets, NoneSourceWithoutANamedSetIsRefusedBeforeAnythingIsWritten)
{
    // Unlike the other tests with a NONE source, this one names no set for it.
    TwoDatabases t(QStringLiteral("NONE"), QStringLiteral("UTF8"));
    // Written raw, because the code is the byte 8A followed by '5'. That is Š5 in WIN1250, but
    // with neither the database nor the caller naming a set, nothing says how to read 8A.
    testdb::rawExec(t.sourceFile.path(), QStringLiteral("NONE"),
                    QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 101, x'8A35', 'x')"));
    testdb::rawExec(t.sourceFile.path(), QStringLiteral("NONE"), QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 101)"));
    EXPECT_FALSE(click(t, "Button7Click"));
    ASSERT_EQ(t.out.errors.size(), 1);
    const QString& e = t.out.errors.first();
    // The message has to identify the database by its path, give the set that is the trouble and
    // name the option that settles it.
    EXPECT_TRUE(e.contains(QStringLiteral("source database ") + t.sourceFile.path())) << e.toStdString();
    EXPECT_TRUE(e.contains(QStringLiteral("character set NONE")));
    EXPECT_TRUE(e.contains(QStringLiteral("--source-charset")));
    EXPECT_EQ(scalar(t, "select count(*) from SIFRE"), 0);
    EXPECT_EQ(scalar(t, "select count(*) from KOMITENTI"), 0);
}

TEST(PartnerCharsets, WhatCannotBeCarriedStopsAtItsRow)
{
    // A byte that is no WIN1250 letter in the second partner's name.
    {
        TwoDatabases t(QStringLiteral("NONE"), QStringLiteral("UTF8"), QStringLiteral("WIN1250"));
        partner(t, 101, QStringLiteral("A1"), QStringLiteral("prvi"));
        // The hexadecimal literal puts exact bytes into the name: 8A is Š in WIN1250, 81 is
        // assigned to no character. partner() takes readable text and could not produce this.
        testdb::rawExec(t.sourceFile.path(), QStringLiteral("NONE"),
                        QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 102, 'A2', x'8A81')"));
        testdb::rawExec(t.sourceFile.path(), QStringLiteral("NONE"), QStringLiteral("insert into KOMITENTI (KOM_BAZA, KOM_ID) values (1, 102)"));
        partner(t, 103, QStringLiteral("A3"), QStringLiteral("treći"));
        EXPECT_FALSE(click(t, "Button7Click"));
        ASSERT_EQ(t.out.errors.size(), 1);
        EXPECT_TRUE(t.out.errors.first().contains(QStringLiteral("SIFRE.SIF_NAZIV of the row SIF_BAZA 1, SIF_ID 102 holds bytes that are not WIN1250 text: 8A 81")))
            << t.out.errors.first().toStdString();
        // The transfer reads its source in full before it writes: nothing is written.
        EXPECT_TRUE(rows(t, "select SIF_ID from SIFRE").isEmpty());
    }
    // A Cyrillic name into a WIN1250 destination.
    {
        // Here the source reads without trouble, and the fault shows only when a row is encoded
        // for the destination. That is why, unlike in the block above, the row before it is
        // already written.
        TwoDatabases t(QStringLiteral("UTF8"), QStringLiteral("WIN1250"));
        partner(t, 101, QStringLiteral("A1"), QStringLiteral("prvi"));
        partner(t, 102, QStringLiteral("A2"), QStringLiteral("Жарко"));
        partner(t, 103, QStringLiteral("A3"), QStringLiteral("treći"));
        EXPECT_FALSE(click(t, "Button7Click"));
        ASSERT_EQ(t.out.errors.size(), 1);
        EXPECT_TRUE(t.out.errors.first().contains(QStringLiteral("SIFRE.SIF_NAZIV of the row SIF_BAZA 1, SIF_ID 102 cannot hold the text \"Жарко\"")))
            << t.out.errors.first().toStdString();
        // 101 was posted before the refusal and is still pending; 102 is the refused row and 103
        // was not reached.
        EXPECT_EQ(rows(t, "select SIF_ID from SIFRE"), QStringList{QStringLiteral("101")});
    }
    // A good's code row gets an id drawn in the destination: the error names
    // the source row first, which is the one to mend.
    {
        TwoDatabases t(QStringLiteral("UTF8"), QStringLiteral("WIN1250"));
        // WIN1250 has Š and both quotation marks but no Ω, so one letter is enough to refuse the
        // whole name. The blank before R1 is there to show that the error gives the code trimmed.
        t.source(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 201, ' R1', 'Šraf «Ωmega»')"));
        t.source(QStringLiteral("insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (1, 201, 'R', 'kom')"));
        EXPECT_FALSE(click(t, "Button12Click"));
        ASSERT_EQ(t.out.errors.size(), 1);
        const QStringList error = t.out.errors.first().split(QLatin1Char('\n'));
        EXPECT_EQ(error.first(), QStringLiteral("The source row SIF_BAZA 1, SIF_ID 201, code 'R1' holds a text the destination cannot hold:"))
            << t.out.errors.first().toStdString();
        // The size is tested first because error[1] exists only when the message has a second
        // line, the one with the refused text.
        EXPECT_TRUE(error.size() > 1 && error[1].contains(QStringLiteral("cannot hold the text \"Šraf «Ωmega»\"")))
            << t.out.errors.first().toStdString();
        EXPECT_TRUE(rows(t, "select SIF_ID from SIFRE").isEmpty());
    }
}
