// Code-list transfers with their rows sent in blocks end exactly as row by
// row: a rerun after a committed run leaves out its own earlier copies found
// only when a block goes out (the other rows of their source row with them),
// and a refusal half-way stops at the same row with the same error.
#include "support.h"

#include <functional>

using namespace transfertest;

namespace {
// 150 partners under database 1, each code with blanks around it (written
// trimmed, so that a rerun posts it and meets its own copy), a bank account
// each and a few units.
void partnersYear(TwoDatabases& t)
{
    t.source(QStringLiteral("execute block as declare \"I\" integer = 1000; begin while (\"I\" < 1150) do begin "
                            "insert into SIFRE values (1, :\"I\", ' P' || :\"I\" || ' ', 'Partner ' || :\"I\", 1, null); "
                            "insert into KOMITENTI (KOM_BAZA, KOM_ID, KOM_GRAD, KOM_ADRESA, KOM_PIB) "
                            "values (1, :\"I\", 'Grad', 'Adresa ulica ' || :\"I\", '10' || :\"I\"); "
                            "insert into ZIRORACUNI values (1, :\"I\" + 5000, 1, :\"I\", '160-' || :\"I\"); "
                            "if (mod(\"I\", 30) = 0) then begin "
                            "insert into SIFRE values (3, :\"I\" + 8000, 'J' || :\"I\", 'Jedinica ' || :\"I\", 1, null); "
                            "insert into JEDINICEKOMITENATA values (3, :\"I\" + 8000, 1, :\"I\"); end "
                            "\"I\" = \"I\" + 1; end end"));
    t.out.setText(QStringLiteral("CheckBox3"), QStringLiteral("1"));
}

// Every fifth partner of the committed run gone again: the rerun writes those
// among the copies it leaves out.
void partnersCommittedAndThinned(TwoDatabases& t)
{
    partnersYear(t);
    ASSERT_TRUE(click(t, "Button7Click")) << t.out.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(click(t, "BitBtn3Click"));
    destination(t, {"delete from ZIRORACUNI where mod(ZIR_KOM_ID, 5) = 0", "delete from KOMITENTI where mod(KOM_ID, 5) = 0",
                    "delete from SIFRE where SIF_BAZA = 1 and SIF_ID between 1000 and 1149 and mod(SIF_ID, 5) = 0"});
}

void goodsYear(TwoDatabases& t)
{
    t.source(QStringLiteral("execute block as declare \"I\" integer = 0; begin while (\"I\" < 150) do begin "
                            "insert into SIFRE values (1, 2000 + :\"I\", 'G' || lpad(:\"I\", 3, '0'), 'Roba ' || :\"I\", 1, null); "
                            "insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM, ROB_RESENJE) "
                            "values (1, 2000 + :\"I\", 'G' || lpad(:\"I\", 3, '0'), 'kom', 'Resenje broj ' || :\"I\"); "
                            "\"I\" = \"I\" + 1; end end"));
}

void chartCommittedAndThinned(TwoDatabases& t)
{
    t.source(QStringLiteral("execute block as declare \"I\" integer = 3000; begin while (\"I\" < 3150) do begin "
                            "insert into ANALITIKA values (1, :\"I\", 1, 12, 1, 'K' || :\"I\", 'Konto ' || :\"I\", 1); "
                            "\"I\" = \"I\" + 1; end end"));
    ASSERT_TRUE(click(t, "Button10Click")) << t.out.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(click(t, "BitBtn3Click"));
    destination(t, {"delete from ANALITIKA where mod(ANA_ID, 5) = 0"});
}

QStringList written(TwoDatabases& t)
{
    QStringList all;
    for (const char* table : {"SIFRE", "KOMITENTI", "ZIRORACUNI", "JEDINICEKOMITENATA", "ROBA", "ANALITIKA"})
        all << QString::fromLatin1(table) << rows(t, QStringLiteral("select * from %1 order by 1, 2").arg(QString::fromLatin1(table)));
    return all;
}
} // namespace

TEST(TransferInBlocks, EndsAsRowByRow)
{
    struct Case {
        const char* what;
        std::function<void(TwoDatabases&)> before;
        const char* handler;
        const char* told; // in the error box, or (when it runs to its end) in the log
    };
    const Case cases[] = {
        {"partners rerun", partnersCommittedAndThinned, "Button7Click",
         "Komitenti vec u novoj godini (preneto ranije), ostavljeno kako jeste> 120"},
        {"partner clash half-way",
         [](TwoDatabases& t) {
             partnersCommittedAndThinned(t);
             t.destination(QStringLiteral("update SIFRE set SIF_SIFRA = 'X' where SIF_BAZA = 1 and SIF_ID = 1072"));
         },
         "Button7Click", "partner P1072 (1/1072): the destination gives this key pair to 'X'"},
        {"bank account clash half-way",
         [](TwoDatabases& t) {
             partnersCommittedAndThinned(t);
             t.destination(QStringLiteral("insert into ZIRORACUNI values (1, 6090, 1, 1091, '160-9')"));
         },
         "Button7Click", "PK_ZIRORACUNI"},
        {"good refused half-way",
         [](TwoDatabases& t) {
             goodsYear(t);
             destination(t, {"create exception NO_GOOD 'refused good'",
                             "create trigger ROBA_REFUSE for ROBA active before insert position 10 as "
                             "begin if (new.ROB_KRATKI_NAZIV = 'G070') then exception NO_GOOD; end"});
         },
         "Button12Click", "refused good"},
        {"chart rerun", chartCommittedAndThinned, "Button10Click",
         "Konta vec u novoj godini (preneto ranije), ostavljeno kako jeste> 120"},
        {"chart clash half-way",
         [](TwoDatabases& t) {
             chartCommittedAndThinned(t);
             t.destination(QStringLiteral("update ANALITIKA set ANA_OPIS = 'drugo' where ANA_ID = 3072"));
         },
         "Button10Click", "PK_ANALITIKA"},
    };
    // As text, so that a difference shows as lines.
    struct Outcome {
        bool ran;
        std::string lines, errors, tables;
        std::int64_t idgen;
    };
    const auto text = [](const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = [&](bool blocks) {
            TwoDatabases t;
            c.before(t);
            t.out.lines.clear();
            t.out.errors.clear();
            t.session->db2.setBatching(blocks);
            const bool ran = click(t, c.handler);
            // Pending, as the failure left them.
            if (!blocks) {
                const QString told = QString::fromUtf8(c.told);
                if (ran)
                    EXPECT_TRUE(t.out.lines.contains(told)) << text(t.out.lines);
                else
                    EXPECT_TRUE(t.out.errors.size() == 1 && t.out.errors[0].contains(told)) << text(t.out.errors);
            }
            return Outcome{ran, text(t.out.lines), text(t.out.errors), text(written(t)), scalar(t, "select gen_id(IDGEN, 0) from rdb$database")};
        };
        const Outcome rowByRow = run(false);
        const Outcome inBlocks = run(true);
        EXPECT_EQ(inBlocks.ran, rowByRow.ran);
        EXPECT_EQ(inBlocks.lines, rowByRow.lines);
        EXPECT_EQ(inBlocks.errors, rowByRow.errors);
        EXPECT_EQ(inBlocks.tables, rowByRow.tables);
        EXPECT_EQ(inBlocks.idgen, rowByRow.idgen);
    }
}
