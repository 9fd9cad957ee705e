// Character sets of the databases: what a connection speaks, and that a text
// is never replaced, only carried exactly or refused with its row named.
#include "db/charset.h"
#include "db/error.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace db;
using testdb::TempDb;

namespace {
const QString Name = QStringLiteral("Đurđević i sinovi");

// A connection as the session makes it: its role and the set the settings name.
struct Attached {
    Connection db;
    Transaction tr;
    Attached(const QString& path, const QString& charset) : db(QStringLiteral("db1"), testdb::params()), tr(db, QStringLiteral("tr1"))
    {
        db.setRole(QStringLiteral("source"));
        db.setCharset(charset);
        db.setDatabaseName(path);
        db.attach();
        tr.start();
    }
    void exec(const QString& sql)
    {
        Statement s(QStringLiteral("work"), db, tr);
        s.setText(sql);
        s.execute();
    }
    Query& codes()
    {
        if (!q) {
            q = std::make_unique<Query>(QStringLiteral("sif"), db, tr);
            q->setSelectSql(QStringLiteral("select * from SIFRE order by SIF_ID"));
            q->setInsertSql(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (:SIF_BAZA, :SIF_ID, :SIF_SIFRA, :SIF_NAZIV)"));
        }
        return *q;
    }
    void appendCode(int base, int id, const QString& code, const QString& name)
    {
        Query& c = codes();
        if (!c.isOpen())
            c.open();
        c.append();
        c.field(QStringLiteral("SIF_BAZA")).setAsInteger(base);
        c.field(QStringLiteral("SIF_ID")).setAsInteger(id);
        c.field(QStringLiteral("SIF_SIFRA")).setAsString(code);
        c.field(QStringLiteral("SIF_NAZIV")).setAsString(name);
        c.post();
    }
    std::unique_ptr<Query> q;
};

QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return QString::fromUtf8(e.what());
    }
    ADD_FAILURE() << "no error";
    return {};
}

QByteArray win1250(const QString& s) { return *Charset::find(QStringLiteral("WIN1250"))->encode(s); }
} // namespace

TEST(Charsets, DecodeAndEncodeExactlyOrNotAtAll)
{
    const Charset& w = *Charset::find(QStringLiteral("win1250"));
    EXPECT_EQ(win1250(QStringLiteral("ŠČĆŽĐšćčžđ")).toHex(), QByteArray("8ac8c68ed09ae6e89ef0"));
    EXPECT_EQ(w.decode("\x8a\x35", 2), std::optional<QString>(QStringLiteral("Š5")));
    // 0x81 and 0x98 are no character of WIN1250; a lone or overlong UTF-8 sequence no UTF-8 text.
    EXPECT_FALSE(w.decode("A\x81", 2));
    EXPECT_FALSE(w.decode("\x98", 1));
    // A C1 control character is no text of a single-byte set.
    EXPECT_FALSE(Charset::find(QStringLiteral("ISO8859_1"))->decode("A\x9a", 2));
    EXPECT_EQ(Charset::find(QStringLiteral("ISO8859_2"))->decode("\xa9", 1), std::optional<QString>(QStringLiteral("Š")));
    for (const char* bad : {"\x8a", "\xc5", "\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82"})
        EXPECT_FALSE(Charset::utf8().decode(bad, qsizetype(std::strlen(bad)))) << bad;
    EXPECT_EQ(Charset::utf8().decode("\xc5\xa0" "5", 3), std::optional<QString>(QStringLiteral("Š5")));
    QString missing;
    EXPECT_FALSE(w.encode(QStringLiteral("Đorđe Жарко"), &missing));
    EXPECT_EQ(missing, QStringLiteral("Ж"));
    EXPECT_FALSE(Charset::find(QStringLiteral("KOI8R")));
}

// Each database speaks its own set: a declared set through UTF8, NONE
// through the set named for it, and the name arrives stored as that database's
// set encodes it (seen through a second attachment in the database's own set).
TEST(Charsets, EachDatabaseAttachesWithTheSetItsTextsNeed)
{
    struct Case {
        const char* created;
        const char* configured;
        const char* speaks;
        const char* rawSet; // a second attachment's set, showing the stored bytes
        QByteArray stored;
    };
    const Case cases[] = {
        {"UTF8", "", "UTF8", "UTF8", Name.toUtf8()},
        {"WIN1250", "", "UTF8", "WIN1250", win1250(Name)},
        // A declared set ignores a configured one: the server transliterates.
        {"WIN1250", "WIN1251", "UTF8", "WIN1250", win1250(Name)},
        {"NONE", "WIN1250", "WIN1250", "NONE", win1250(Name)},
        {"NONE", "utf8", "UTF8", "NONE", Name.toUtf8()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.created) + " / " + c.configured);
        TempDb file(c.created);
        Attached a(file.path(), QString::fromLatin1(c.configured));
        EXPECT_EQ(a.db.charset().name(), QString::fromLatin1(c.speaks));
        EXPECT_EQ(a.db.defaultCharset(), QString::fromLatin1(c.created));
        EXPECT_EQ(a.db.holdsNoneText(), QByteArray(c.created) == "NONE");
        EXPECT_TRUE(a.db.refusal().isEmpty());
        a.appendCode(1, 5, QStringLiteral("Š5"), Name);
        a.appendCode(1, 6, QStringLiteral("Č5"), Name);
        a.tr.commitRetaining();
        EXPECT_EQ(testdb::rawColumn(file.path(), QString::fromLatin1(c.rawSet), QStringLiteral("select SIF_NAZIV from SIFRE where SIF_ID = 5")),
                  QList<QByteArray>{c.stored});
        // Read back, the two codes are two texts, located exactly.
        Query& q = a.codes();
        q.open();
        q.fetchAll();
        ASSERT_EQ(q.recordCount(), 2);
        EXPECT_EQ(q.cell(0, 3).toString(), Name);
        EXPECT_TRUE(q.locate(QStringLiteral("SIF_SIFRA"), Value(QStringLiteral("Č5"))));
        EXPECT_EQ(q.field(QStringLiteral("SIF_ID")).asInteger(), 6);
        EXPECT_TRUE(q.locate(QStringLiteral("SIF_SIFRA"), Value(QStringLiteral("Š5"))));
        EXPECT_EQ(q.field(QStringLiteral("SIF_ID")).asInteger(), 5);
    }
}

TEST(Charsets, NoneDatabaseWithoutANamedSetRefusesEveryStatement)
{
    TempDb file("NONE");
    testdb::rawExec(file.path(), QStringLiteral("NONE"),
                    QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (1, 5, x'8A35', 'x')"));
    Attached a(file.path(), QStringLiteral("detect"));
    EXPECT_TRUE(a.db.isAttached());
    const QString refusal = a.db.refusal();
    for (const QString& text : {refusal, errorOf([&] { a.codes().open(); }),
                                errorOf([&] { a.exec(QStringLiteral("delete from SIFRE")); })}) {
        EXPECT_TRUE(text.contains(file.path())) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("character set NONE")));
        EXPECT_TRUE(text.contains(QStringLiteral("--source-charset WIN1250")));
        EXPECT_TRUE(text.contains(QStringLiteral("source_charset=WIN1250")));
    }
    a.db.detach();
    EXPECT_EQ(testdb::rawColumn(file.path(), QStringLiteral("NONE"), QStringLiteral("select count(*) from SIFRE")).size(), 1);
    EXPECT_EQ(testdb::rawColumn(file.path(), QStringLiteral("NONE"), QStringLiteral("select SIF_SIFRA from SIFRE")),
              QList<QByteArray>{QByteArray("\x8a" "5")});

    // Named, the same database reads; an unknown name does not attach at all.
    Attached named(file.path(), QStringLiteral("WIN1250"));
    named.codes().open();
    EXPECT_EQ(named.codes().field(QStringLiteral("SIF_SIFRA")).asString(), QStringLiteral("Š5"));
    Connection unknown(QStringLiteral("db2"), testdb::params());
    unknown.setCharset(QStringLiteral("EBCDIC"));
    unknown.setDatabaseName(file.path());
    const QString e = errorOf([&] { unknown.attach(); });
    EXPECT_TRUE(e.contains(QStringLiteral("EBCDIC"))) << e.toStdString();
    EXPECT_FALSE(unknown.isAttached());
}

// Bytes that are no text of the connection's set stop the read at their row,
// naming it; the rows before it were read, none after.
TEST(Charsets, UndecodableBytesNameTableColumnKeyAndBytes)
{
    struct Case {
        const char* configured;
        const char* literal;
        const char* set;
        const char* hex;
    };
    const Case cases[] = {
        {"WIN1250", "x'4B8143'", "WIN1250", "4B 81 43"},
        // WIN1250 bytes read as if they were UTF-8.
        {"UTF8", "x'8A35'", "UTF8", "8A 35"},
        // ... or ISO8859_2, where Š (8A) is the control character U+008A.
        {"ISO8859_2", "x'4B6E659E65766963'", "ISO8859_2", "4B 6E 65 9E 65 76 69 63"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured);
        TempDb file("NONE");
        for (const QString& row : {QStringLiteral("(7, 41, 'A', 'dobar')"), QStringLiteral("(7, 42, 'B', %1)").arg(QString::fromLatin1(c.literal)),
                                   QStringLiteral("(7, 43, 'C', 'posle')")})
            testdb::rawExec(file.path(), QStringLiteral("NONE"),
                            QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values ") + row);
        Attached a(file.path(), QString::fromLatin1(c.configured));
        Query& q = a.codes();
        q.open();
        EXPECT_EQ(q.recordCount(), 1);
        const QString e = errorOf([&] { q.fetchAll(); });
        EXPECT_TRUE(e.contains(QStringLiteral("SIFRE.SIF_NAZIV of the row SIF_BAZA 7, SIF_ID 42"))) << e.toStdString();
        EXPECT_TRUE(e.contains(QStringLiteral("not %1 text: %2").arg(QString::fromLatin1(c.set), QString::fromLatin1(c.hex))));
        EXPECT_TRUE(e.contains(file.path()));
        EXPECT_EQ(q.recordCount(), 1);
    }
}

// A character the destination's set has no place for stops the post with
// the table, the column, the row's key pair and the text, whether the server
// transliterates (a declared WIN1250) or the client encodes (NONE as WIN1250).
TEST(Charsets, TextTheDestinationCannotHoldNamesItsRow)
{
    for (const char* created : {"WIN1250", "NONE"}) {
        SCOPED_TRACE(created);
        TempDb file(created);
        Attached a(file.path(), QStringLiteral("WIN1250"));
        a.appendCode(3, 76, QStringLiteral("Š1"), Name);
        const QString e = errorOf([&] { a.appendCode(3, 77, QStringLiteral("K77"), QStringLiteral("Жарко Đ")); });
        EXPECT_TRUE(e.contains(QStringLiteral("SIFRE.SIF_NAZIV of the row SIF_BAZA 3, SIF_ID 77 cannot hold the text \"Жарко Đ\"")))
            << e.toStdString();
        EXPECT_TRUE(e.contains(QStringLiteral("WIN1250 has no place for \"Ж\"")));
        EXPECT_EQ(a.codes().state(), Query::State::Appending);
        // A statement names no row of its own: its parameters say which.
        Statement st(QStringLiteral("work2"), a.db, a.tr);
        st.setText(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, :id, 'K78', :naziv)"));
        st.setParam(QStringLiteral("id"), Value(78));
        st.setParam(QStringLiteral("naziv"), Value(QStringLiteral("Жарко")));
        const QString se = errorOf([&] { st.execute(); });
        EXPECT_TRUE(se.contains(QStringLiteral("Parameters: ID = 78, NAZIV = \"Жарко\""))) << se.toStdString();
        EXPECT_TRUE(se.contains(file.path()));
        a.codes().close();
        a.tr.commitRetaining();
        EXPECT_EQ(testdb::rawColumn(file.path(), QStringLiteral("WIN1250"), QStringLiteral("select SIF_ID from SIFRE")).size(), 1);
    }
}
