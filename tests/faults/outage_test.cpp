// The server goes away in the middle of "ZAL" and of the deletion run: the
// command ends in the error box, the destination keeps exactly what was
// committed before, and the same session connects again and carries on.
#include "server.h"

#include "app/commands.h"
#include "cleanup/copiedyear.h"
#include "prepare/maps.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace cleanuptest;

namespace {

// A console that stops the server at the n-th step of one bar.
struct StoppingConsole : Form4Console {
    QString bar;
    int stopAt = 0;
    std::function<void()> stop;
    int seen = 0;
    void progressStep(const QString& b, const QString& counter, int row, int count) override
    {
        Form4Console::progressStep(b, counter, row, count);
        if (b == bar && ++seen == stopAt && stop)
            stop();
    }
};

// A source (in-process, or on the server) and a destination on the server the test stops.
class Years {
    faults::PrivateServer& server_;
    bool sourceOnServer_;
    testdb::TempDb source_, destination_; // outlive the session

public:
    Years(faults::PrivateServer& server, bool sourceOnServer) : server_(server), sourceOnServer_(sourceOnServer)
    {
        db::ConnectionSettings s;
        s.sourceName = sourceName();
        s.destinationName = destinationName();
        s.user = QStringLiteral("SYSDBA");
        s.password = testdb::serverPassword();
        session = std::make_unique<db::Session>(s);
        session->attachDefaults(s);
        if (!session->db1.isAttached() || !session->db2.isAttached())
            throw std::runtime_error("the databases did not attach through the server");
    }

    QString sourceName() const { return sourceOnServer_ ? server_.name(source_.path()) : source_.path(); }
    QString destinationName() const { return server_.name(destination_.path()); }

    void source(std::initializer_list<QString> sql) { run(session->db1, session->tr1, sql); }
    void destination(std::initializer_list<QString> sql) { run(session->db2, session->tr2, sql); }

    // What a second attachment to the destination sees: committed work only.
    std::int64_t committed(const QString& sql) const
    {
        testdb::Session other(destinationName());
        return other.scalar(sql).toInt();
    }

    // A click through the command table; false when it ended in the error box.
    bool click(const char* handler)
    {
        const app::Command* c = app::findCommand(QString::fromLatin1(handler));
        if (!c)
            throw std::runtime_error(handler);
        return app::runCommand(*c, *session, out);
    }

    // The connection rows filled in as the operator would, then "Connect".
    void reconnect()
    {
        out.setText(QStringLiteral("Edit12"), server_.server());
        out.setText(QStringLiteral("Edit2"), destination_.path());
        click("Button4Click");
        if (sourceOnServer_) {
            out.setText(QStringLiteral("Edit13"), server_.server());
            out.setText(QStringLiteral("Edit1"), source_.path());
            click("Button3Click");
        }
    }

    std::unique_ptr<db::Session> session;
    StoppingConsole out;

private:
    static void run(db::Connection& c, db::Transaction& t, std::initializer_list<QString> sql)
    {
        db::Statement st(QStringLiteral("fixture"), c, t);
        for (const QString& q : sql) {
            st.setText(q);
            st.execute();
        }
        t.commitRetaining();
    }
};

class ServerOutage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // scripts/test installs the server these tests start a copy of: not
        // being able to start it is a failure, not a reason to skip.
        if (const QString why = server.start(); !why.isEmpty())
            FAIL() << "no server of the test's own here: " << why.toStdString();
    }

    // The command ended in the error box, once.
    static void expectErrorBox(const Years& y)
    {
        EXPECT_EQ(y.out.errors.size(), 1) << y.out.errors.join(QLatin1Char('\n')).toStdString();
    }
    // One click on each row brought its connection back; the only error boxes
    // on the way say that the work pending at the outage is gone.
    static void expectReconnected(const Years& y, bool sourceToo, qsizetype errorsBefore)
    {
        EXPECT_TRUE(y.out.lines.contains(QStringLiteral("Destination DB is now successfully connected.")))
            << y.out.lines.join(QLatin1Char('\n')).toStdString();
        if (sourceToo) {
            EXPECT_TRUE(y.out.lines.contains(QStringLiteral("Source DB is now successfully connected.")));
        }
        for (const QString& e : y.out.errors.mid(errorsBefore))
            EXPECT_TRUE(e.contains(QStringLiteral(" DB: committing the pending work failed, it was rolled back"))) << e.toStdString();
        EXPECT_TRUE(y.session->db2.isAttached());
    }

    faults::PrivateServer server;
};

// ---------------------------------------------------------------------------
// "ZAL": last year's warehouse 10 with four goods in stock, this year's goods
// matched in the goods map; the command commits nothing itself.

void stockYear(Years& y)
{
    y.source({QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, 10, 'M1', 'Veleprodaja')"),
              QStringLiteral("insert into MAGACINI (MAG_BAZA, MAG_ID, MAG_TIP) values (0, 10, 1)"),
              QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                             "values (0, 60, 0, 1, 'd', '2021-06-01', 1)")});
    prepare::Maps& maps = prepare::maps(*y.session);
    for (int id = 1; id <= 4; ++id) {
        const QString code = QStringLiteral("R%1").arg(id);
        y.source({QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, %1, '%2', 'n')").arg(id).arg(code),
                  QStringLiteral("insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (0, %1, 'k', 'kom')").arg(id),
                  QStringLiteral("insert into PROMENEZALIHA values (0, %1, 0, 10, 0, 60, 0, %2, %3, null, 10, null)").arg(100 + id).arg(id).arg(id),
                  QStringLiteral("insert into ZALIHE values (0, %1, 0, 10, 0, %2, 999, 1, 1, 0, 60, null, null, null)").arg(200 + id).arg(id)});
        y.destination({QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (0, %1, '%2', 'n')").arg(5000 + id).arg(code),
                       QStringLiteral("insert into ROBA (ROB_BAZA, ROB_ID, ROB_KRATKI_NAZIV, ROB_JM) values (0, %1, 'k', 'kom')").arg(5000 + id)});
        maps.dodajRob(code, 5000 + id, id);
    }
    y.out.setText(QStringLiteral("Edit3"), QStringLiteral("0"));
    y.out.setText(QStringLiteral("Edit4"), QStringLiteral("345"));
    y.out.bar = QStringLiteral("ProgressBar1");
}

TEST_F(ServerOutage, StockOpeningStoppedHalfWayLeavesTheDestinationAsItWasAndRunsAgainAfterConnecting)
{
    const QString written = QStringLiteral("select count(*) from PROMENEZALIHA where PZL_DOK_ID = 345");
    const QString stockRows = QStringLiteral("select count(*) from ZALIHE");
    // The destination alone on the server (the first failure is a write), or both years (a read).
    for (const bool sourceOnServer : {false, true}) {
        SCOPED_TRACE(sourceOnServer ? "both years on the server" : "the destination on the server");
        Years y(server, sourceOnServer);
        stockYear(y);
        // After two of the four goods: their movements and stock rows are written, uncommitted.
        y.out.stopAt = 2;
        y.out.stop = [&] { server.kill(); };

        EXPECT_FALSE(y.click("Button17Click"));
        expectErrorBox(y);
        EXPECT_FALSE(y.out.lines.contains(QStringLiteral("Gotovo: zalihe robe.")));
        EXPECT_FALSE(y.out.checked(QStringLiteral("Panel10")));

        server.restart();
        EXPECT_EQ(y.committed(written), 0);
        EXPECT_EQ(y.committed(stockRows), 0);
        EXPECT_EQ(y.committed(QStringLiteral("select count(*) from ROBA")), 4);

        const qsizetype errors = y.out.errors.size();
        y.reconnect();
        expectReconnected(y, sourceOnServer, errors);

        // The same session, its definitions and maps, runs the command to its end.
        y.out.stop = nullptr;
        EXPECT_TRUE(y.click("Button17Click")) << y.out.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(y.click("BitBtn3Click"));
        EXPECT_EQ(y.committed(written), 4);
        EXPECT_EQ(y.committed(stockRows), 4);
    }
}

// ---------------------------------------------------------------------------
// The deletion run on a destination copied from last year, each kind of row
// once, with the step of Form4.prog whose beginning comes after the commit
// that makes its deletion last.

struct Row {
    const char* table;
    const char* key;
    int id;
    int goneFromStep; // 0: the run never commits its deletion
};
const Row Rows[] = {
    {"DNEVNIK", "DNE_ID", 400, 2},         {"DOKUMENTINANALOGU", "DNN_ID", 200, 2}, {"NALOZI", "NAL_ID", 100, 3},
    {"STOPEZASTK", "SZS_ID", 3009, 6},     {"STAVKEKALKULACIJE", "STK_ID", 3008, 6}, {"KALKULACIJE", "KAL_ID", 300, 6},
    {"STAVKEFAKTURE", "STF_ID", 3001, 8},  {"STAVKEFAKTURE", "STF_ID", 3061, 8},    {"FAKTURE", "FAK_ID", 300, 12},
    {"FAKTURE", "FAK_ID", 306, 12},        {"PROMENEZALIHA", "PZL_ID", 3007, 18},   {"KEPUUNOS", "KEP_ID", 800, 27},
    {"DOKUMENTI", "DOK_ID", 300, 0},       {"DOKUMENTI", "DOK_ID", 306, 0},         {"OTPREMNICE", "OTP_ID", 700, 0},
};
QString countOf(const Row& r) { return QStringLiteral("select count(*) from %1 where %2 = %3").arg(QLatin1String(r.table), QLatin1String(r.key)).arg(r.id); }

void copiedYear(Years& y)
{
    y.destination({
        QStringLiteral("insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS) values (0, 100, 1, '1', %1, 'o')").arg(Old),
        document(300, Old, 15), document(306, Old, 17), document(308, New, 15),
        QStringLiteral("insert into DOKUMENTINANALOGU (DNN_BAZA, DNN_ID, DNN_NALOG_BAZA, DNN_NALOG_ID, DNN_DOKUMENT_BAZA, DNN_DOKUMENT_ID) "
                       "values (0, 200, 0, 100, 0, 300)"),
        QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_DUGUJE, "
                       "DNE_OBRADJENO) values (0, 400, 0, 200, 0, 1, 10, 0)"),
        QStringLiteral("insert into KALKULACIJE (KAL_BAZA, KAL_ID) values (0, 300)"),
        QStringLiteral("insert into STAVKEKALKULACIJE (STK_BAZA, STK_ID, STK_KAL_BAZA, STK_KAL_ID) values (0, 3008, 0, 300)"),
        QStringLiteral("insert into STOPEZASTK (SZS_BAZA, SZS_ID, SZS_STK_BAZA, SZS_STK_ID) values (0, 3009, 0, 3008)"),
        invoice(300), invoice(306),
        detail(QStringLiteral("STAVKEFAKTURE"), QStringLiteral("STF"), 3001, 300),
        detail(QStringLiteral("STAVKEFAKTURE"), QStringLiteral("STF"), 3061, 306),
        QStringLiteral("insert into PROMENEZALIHA (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, PZL_ROBA_BAZA, "
                       "PZL_ROBA_ID, PZL_ULAZ, PZL_CENA) values (0, 3007, 0, 1, 0, 300, 0, 1, 1, 10)"),
        QStringLiteral("insert into ZALIHE (ZAL_BAZA, ZAL_ID, ZAL_MAG_BAZA, ZAL_MAG_ID, ZAL_ROBA_BAZA, ZAL_ROBA_ID, ZAL_KOLICINA, ZAL_COUNTER, "
                       "ZAL_CENA, ZAL_LAST_DOK_BAZA, ZAL_LAST_DOK_ID) values (0, 600, 0, 1, 0, 1, 5, 1, 10, 0, 300)"),
        QStringLiteral("insert into KEPUUNOS (KEP_BAZA, KEP_ID, KEP_DATUM) values (0, 800, %1)").arg(Old),
        QStringLiteral("insert into OTPREMNICE (OTP_BAZA, OTP_ID) values (0, 700)"),
    });
    y.out.bar = QStringLiteral("Form4.prog");
}

TEST_F(ServerOutage, DeletionRunStoppedAtAnyPhaseKeepsWhatItCommittedAndRunsAgainAfterConnecting)
{
    // Steps: 1 journal rows, 4 within the calculations (committed together
    // after the third), 7 invoice lines, 12 after the invoices, 27 the documents.
    for (const int step : {1, 4, 7, 12, 27}) {
        SCOPED_TRACE(QStringLiteral("stopped at step %1").arg(step).toStdString());
        Years y(server, false);
        copiedYear(y);
        y.out.stopAt = step;
        y.out.stop = [&] { server.kill(); };

        EXPECT_FALSE(y.click("Form4.Button4Click"));
        expectErrorBox(y);
        // No row passes for one the database refused.
        EXPECT_TRUE(y.out.memo().isEmpty()) << y.out.memo().join(QLatin1Char(',')).toStdString();

        server.restart();
        for (const Row& r : Rows)
            EXPECT_EQ(y.committed(countOf(r)), r.goneFromStep && step >= r.goneFromStep ? 0 : 1) << r.table << " " << r.id;
        // Committed before anything was deleted: the stock references, the triggers switched off.
        EXPECT_EQ(y.committed(QStringLiteral("select count(*) from ZALIHE where ZAL_LAST_DOK_ID is null")), 1);
        EXPECT_EQ(y.committed(Destination::inactiveTriggers()), 55);

        const qsizetype errors = y.out.errors.size();
        y.reconnect();
        expectReconnected(y, false, errors);

        y.out.stop = nullptr;
        EXPECT_TRUE(y.click("Form4.Button4Click")) << y.out.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(y.click("Form4.Button5Click"));
        for (const Row& r : Rows)
            EXPECT_EQ(y.committed(countOf(r)), 0) << r.table << " " << r.id;
        EXPECT_EQ(y.committed(QStringLiteral("select count(*) from DOKUMENTI where DOK_ID = 308")), 1);
        EXPECT_EQ(y.committed(Destination::inactiveTriggers()), 0);
    }
}


} // namespace
