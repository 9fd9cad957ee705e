// The deletion run on two sizes of a copied year: N documents of last year,
// each with its order, link, journal rows, invoice details, stock, calculation,
// bank statement, levelling and inventory rows, beside a quarter as many of
// the new year's that survive. Prints the rows deleted and the time of each
// size and, as its last line, the growth of the time over the growth of the
// rows deleted: about 1 when the run's cost follows the rows it deletes.
//
//   bench_deletion TEMPLATE.fdb [DOCUMENTS] [FACTOR]
//   bench_deletion --year COPIED.fdb KEPT_ORDER
//
// With --year it runs on a copy of an opened copied year instead (the demo's
// copied.fdb after the opening) and prints the time of each phase, the
// longest first, to see where a real year's run spends it.

#include "cleanup/cleanup.h"
#include "console/batchconsole.h"
#include "db/error.h"
#include "db/session.h"
#include "harness.h"

#include <QFile>
#include <algorithm>
#include <memory>
#include <vector>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>
#include <ibase.h>

namespace {

const char* const Tables[] = {
    "DOKUMENTI", "FAKTURE", "STAVKEFAKTURE", "PODACINAFAKTURI", "UPLATEPOFAKTURI", "OTPREMNICEZAFAKTURU", "STAVKEOBRACUNAKAMATE",
    "OBRACUNKAMATE", "PROMENESALDA", "NALOZI", "DOKUMENTINANALOGU", "DNEVNIK", "PROMENEZALIHA", "KALKULACIJE",
    "STAVKEKALKULACIJE", "STOPEZASTK", "ZADUZENJEMAGACINA", "STAVKEZADUZENJA", "RAZDUZENJE", "STAVKERAZDUZENJA", "IZVODI",
    "STAVKEIZVODA", "UPLATE", "KEPUUNOS", "NIVELACIJE", "STAVKENIVELACIJE", "POPISI", "STAVKEPOPISA", "OTPREMNICE"};

// The PSQL block names its variables with ":", which our statements would
// take for parameters: it goes to the server as it is.
void execImmediate(db::Session& s, const QString& sql)
{
    ISC_STATUS_ARRAY st;
    const QByteArray text = sql.toUtf8();
    isc_dsql_execute_immediate(st, s.db2.handle(), s.tr2.handle(), 0, text.constData(), 3, nullptr);
    bench::check(st);
}

std::int64_t rows(db::Session& s)
{
    std::int64_t n = 0;
    for (const char* t : Tables) {
        db::Query q(QStringLiteral("count"), s.db2, s.tr2);
        q.setSelectSql(QStringLiteral("select count(*) from %1").arg(QLatin1String(t)));
        q.open();
        n += q.cell(0, 0).toInt();
    }
    return n;
}

// Last year's documents 1..n (keys i*100 + k) and the new year's (keys 100000000 + i*100 + k).
void build(db::Session& s, int n)
{
    cleanup::switchTriggers(s, true); // keys are given; nothing to draw or register
    s.tr2.commitRetaining();
    execImmediate(s, QStringLiteral(R"(execute block as
declare i integer = 1;
declare d integer;
declare dt timestamp;
begin
  while (:i <= %1) do
  begin
    d = :i * 100;
    dt = dateadd(mod(:i, 360) day to timestamp '2021-01-01 00:00:00');
    insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) values (0, :d, 0, 15, 'F', :dt, 0);
    insert into FAKTURE (FAK_BAZA, FAK_ID, FAK_KOM_BAZA, FAK_KOM_ID, FAK_IZNOS_FAKTURE, FAK_IZJAVA) values (0, :d, 0, 1, 10, 0);
    insert into STAVKEFAKTURE (STF_BAZA, STF_ID, STF_FAK_BAZA, STF_FAK_ID) values (0, :d + 1, 0, :d);
    insert into STAVKEFAKTURE (STF_BAZA, STF_ID, STF_FAK_BAZA, STF_FAK_ID) values (0, :d + 2, 0, :d);
    insert into PODACINAFAKTURI (PNF_BAZA, PNF_ID, PNF_FAK_BAZA, PNF_FAK_ID) values (0, :d + 3, 0, :d);
    insert into UPLATEPOFAKTURI (UPF_BAZA, UPF_ID, UPF_FAK_BAZA, UPF_FAK_ID) values (0, :d + 4, 0, :d);
    insert into OTPREMNICEZAFAKTURU (OZF_BAZA, OZF_ID, OZF_FAK_BAZA, OZF_FAK_ID) values (0, :d + 5, 0, :d);
    insert into STAVKEOBRACUNAKAMATE (SOK_BAZA, SOK_ID, SOK_FAK_BAZA, SOK_FAK_ID) values (0, :d + 6, 0, :d);
    insert into OBRACUNKAMATE (OBK_BAZA, OBK_ID) values (0, :d);
    insert into PROMENESALDA (PRS_BAZA, PRS_ID, PRS_DOK_BAZA, PRS_DOK_ID) values (0, :d + 7, 0, :d);
    insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS) values (0, :d + 8, 1, 'N', :dt, 'n');
    insert into DOKUMENTINANALOGU (DNN_BAZA, DNN_ID, DNN_NALOG_BAZA, DNN_NALOG_ID, DNN_DOKUMENT_BAZA, DNN_DOKUMENT_ID) values (0, :d + 9, 0, :d + 8, 0, :d);
    insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_DUGUJE, DNE_OBRADJENO) values (0, :d + 10, 0, :d + 9, 0, 1, 10, 0);
    insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_POTRAZUJE, DNE_OBRADJENO) values (0, :d + 11, 0, :d + 9, 0, 2, 10, 0);
    insert into PROMENEZALIHA (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, PZL_ROBA_BAZA, PZL_ROBA_ID, PZL_IZLAZ, PZL_CENA) values (0, :d + 12, 0, 1, 0, :d, 0, :i, 1, 10);
    insert into PROMENEZALIHA (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, PZL_ROBA_BAZA, PZL_ROBA_ID, PZL_IZLAZ, PZL_CENA) values (0, :d + 13, 0, 1, 0, :d, 0, :i + 1, 1, 10);
    insert into KALKULACIJE (KAL_BAZA, KAL_ID) values (0, :d);
    insert into STAVKEKALKULACIJE (STK_BAZA, STK_ID, STK_KAL_BAZA, STK_KAL_ID) values (0, :d + 14, 0, :d);
    insert into STOPEZASTK (SZS_BAZA, SZS_ID, SZS_STK_BAZA, SZS_STK_ID) values (0, :d + 15, 0, :d + 14);
    insert into ZADUZENJEMAGACINA (ZAD_BAZA, ZAD_ID) values (0, :d);
    insert into STAVKEZADUZENJA (STZ_BAZA, STZ_ID, STZ_ZAD_BAZA, STZ_ZAD_ID) values (0, :d + 16, 0, :d);
    insert into RAZDUZENJE (RAZ_BAZA, RAZ_ID) values (0, :d);
    insert into STAVKERAZDUZENJA (STR_BAZA, STR_ID, STR_RAZ_BAZA, STR_RAZ_ID) values (0, :d + 17, 0, :d);
    insert into IZVODI (IZV_BAZA, IZV_ID) values (0, :d);
    insert into STAVKEIZVODA (STI_BAZA, STI_ID, STI_IZV_BAZA, STI_IZV_ID) values (0, :d + 18, 0, :d);
    insert into UPLATE (UPL_BAZA, UPL_ID, UPL_STI_BAZA, UPL_STI_ID) values (0, :d + 19, 0, :d + 18);
    insert into KEPUUNOS (KEP_BAZA, KEP_ID, KEP_DATUM) values (0, :d + 20, :dt);
    insert into NIVELACIJE (NIV_BAZA, NIV_ID) values (0, :d);
    insert into STAVKENIVELACIJE (STN_BAZA, STN_ID, STN_NIV_BAZA, STN_NIV_ID) values (0, :d + 21, 0, :d);
    insert into POPISI (POP_BAZA, POP_ID) values (0, :d);
    insert into STAVKEPOPISA (SPO_BAZA, SPO_ID, SPO_POP_BAZA, SPO_POP_ID) values (0, :d + 22, 0, :d);
    insert into ZALIHE (ZAL_BAZA, ZAL_ID, ZAL_MAG_BAZA, ZAL_MAG_ID, ZAL_ROBA_BAZA, ZAL_ROBA_ID, ZAL_KOLICINA, ZAL_COUNTER, ZAL_CENA, ZAL_LAST_DOK_BAZA, ZAL_LAST_DOK_ID) values (0, :d + 23, 0, 1, 0, :i, 1, 1, 10, 0, :d);
    insert into OTPREMNICE (OTP_BAZA, OTP_ID) values (0, :d + 24);
    if (mod(:i, 4) = 0) then
    begin
      d = 100000000 + :i * 100;
      dt = dateadd(mod(:i, 300) day to timestamp '2022-01-01 00:00:00');
      insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) values (0, :d, 0, 15, 'F', :dt, 0);
      insert into FAKTURE (FAK_BAZA, FAK_ID, FAK_KOM_BAZA, FAK_KOM_ID, FAK_IZNOS_FAKTURE, FAK_IZJAVA) values (0, :d, 0, 1, 10, 0);
      insert into STAVKEFAKTURE (STF_BAZA, STF_ID, STF_FAK_BAZA, STF_FAK_ID) values (0, :d + 1, 0, :d);
      insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS) values (0, :d + 8, 1, 'N', :dt, 'n');
      insert into DOKUMENTINANALOGU (DNN_BAZA, DNN_ID, DNN_NALOG_BAZA, DNN_NALOG_ID, DNN_DOKUMENT_BAZA, DNN_DOKUMENT_ID) values (0, :d + 9, 0, :d + 8, 0, :d);
      insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, DNE_DUGUJE, DNE_OBRADJENO) values (0, :d + 10, 0, :d + 9, 0, 1, 10, 0);
      insert into PROMENEZALIHA (PZL_BAZA, PZL_ID, PZL_MAG_BAZA, PZL_MAG_ID, PZL_DOK_BAZA, PZL_DOK_ID, PZL_ROBA_BAZA, PZL_ROBA_ID, PZL_ULAZ, PZL_CENA) values (0, :d + 12, 0, 1, 0, :d, 0, :i, 1, 10);
      insert into KEPUUNOS (KEP_BAZA, KEP_ID, KEP_DATUM) values (0, :d + 20, :dt);
    end
    i = :i + 1;
  end
end)")
                  .arg(n));
    s.tr2.commitRetaining();
    cleanup::switchTriggers(s, false);
    s.tr2.commitRetaining();
}

struct Result {
    std::int64_t deleted;
    double seconds;
};

// A session with `path` as its destination, attached, tr2 started.
std::unique_ptr<db::Session> destination(const QString& path)
{
    db::ConnectionSettings settings;
    settings.user = QStringLiteral("SYSDBA");
    auto s = std::make_unique<db::Session>(settings);
    s->db2.setDatabaseName(path);
    s->db2.attach();
    s->tr2.start();
    return s;
}

Result measure(const QString& templ, int n)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copied.fdb"));
    bench::copyFile(templ, path, QStringLiteral("cannot copy the template"));
    const std::unique_ptr<db::Session> session = destination(path);
    db::Session& s = *session;
    build(s, n);
    const std::int64_t before = rows(s);

    console::BatchConsole out(bench::devnull(), nullptr);
    const auto t0 = bench::Clock::now();
    cleanup::deletePreviousYear(s, out);
    const double seconds = bench::secondsSince(t0);
    const Result r{before - rows(s), seconds};
    s.db2.detach();
    return r;
}

// Times the phases as Label5 names them; the time before the first is "start".
struct PhaseClock : console::BatchConsole {
    using BatchConsole::BatchConsole;
    std::vector<std::pair<QString, double>> phases{{QStringLiteral("start"), 0}};
    bench::Clock::time_point t0 = bench::Clock::now();
    void setText(const QString& control, const QString& value) override
    {
        if (control == QLatin1String("Form4.Label5"))
            lap(value);
        BatchConsole::setText(control, value);
    }
    void lap(const QString& next)
    {
        phases.back().second += bench::secondsSince(t0);
        t0 = bench::Clock::now();
        phases.emplace_back(next, 0);
    }
};

int year(const QString& copied, const QString& keptOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copied.fdb"));
    bench::copyFile(copied, path);
    // Forced writes stay as the copy has them (the demo's are on), unless asked.
    if (qEnvironmentVariableIsSet("BENCH_ASYNC"))
        bench::writeAsync(path);
    const std::unique_ptr<db::Session> session = destination(path);
    db::Session& s = *session;
    const std::int64_t before = rows(s);
    PhaseClock out(bench::devnull(), nullptr);
    out.setText(QStringLiteral("Form4.Edit1"), keptOrder);
    const auto t0 = bench::Clock::now();
    cleanup::deletePreviousYear(s, out);
    out.lap(QString());
    const double seconds = bench::secondsSince(t0);
    std::printf("%lld rows deleted in %.3f s\n", static_cast<long long>(before - rows(s)), seconds);
    out.phases.pop_back();
    std::sort(out.phases.begin(), out.phases.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [phase, t] : out.phases)
        std::printf("%8.3f s  %s\n", t, phase.toUtf8().constData());
    // The last phase holds the switch-on of the triggers, one transaction each: alone, again.
    cleanup::switchTriggers(s, true);
    s.tr2.commitRetaining();
    const auto t1 = bench::Clock::now();
    cleanup::switchTriggersOn(s, nullptr);
    std::printf("%8.3f s  (of it the switch-on of the triggers, timed again alone)\n", bench::secondsSince(t1));
    s.db2.detach();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::run(
        argc, "bench_deletion TEMPLATE.fdb [DOCUMENTS] [FACTOR] | --year COPIED.fdb KEPT_ORDER",
        [&] {
            if (argc > 3 && QByteArray(argv[1]) == "--year")
                return year(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
            const QString templ = QString::fromLocal8Bit(argv[1]);
            const int small = bench::intArg(argc, argv, 2, 2000);
            const int factor = bench::intArg(argc, argv, 3, 4);
            const Result a = measure(templ, small);
            std::printf("%7d documents: %8lld rows deleted in %7.3f s\n", small, static_cast<long long>(a.deleted), a.seconds);
            const Result b = measure(templ, small * factor);
            std::printf("%7d documents: %8lld rows deleted in %7.3f s\n", small * factor, static_cast<long long>(b.deleted), b.seconds);
            const double rowsGrowth = double(b.deleted) / double(a.deleted);
            const double timeGrowth = b.seconds / a.seconds;
            std::printf("growth of time over growth of rows deleted: %.2f (time x%.2f, rows x%.2f)\n", timeGrowth / rowsGrowth, timeGrowth,
                        rowsGrowth);
            return 0;
        },
        "bench_deletion: ");
}
