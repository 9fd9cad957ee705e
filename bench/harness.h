#pragma once
// What the benchmarks share: fresh copies of the databases with forced writes
// off, a bare isc connection, the rounds that run the bare and the layer side
// alternately keeping the best time of each, and the closing lines.

#include "db/error.h"
#include "db/session.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <ibase.h>
#include <string>
#include <utility>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

inline void check(const ISC_STATUS* st)
{
    if (st[0] == 1 && st[1])
        throw db::DbError(st, db::statusText(st));
}

// A copy the benchmark may write to, over whatever stood at `to`. The error
// names the file unless told otherwise.
inline void copyFile(const QString& from, const QString& to, const QString& failure = {})
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw db::AppError(failure.isEmpty() ? QStringLiteral("cannot copy %1").arg(from) : failure);
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

// The demo year's source.fdb and destination.fdb copied once, with forced
// writes off, and a fresh copy of both for every run.
class DemoYear {
public:
    struct Copy {
        QString source, destination;
    };

    DemoYear(const QDir& demo, const QTemporaryDir& dir);

    const QString& source() const { return prepared_.source; }
    const QString& destination() const { return prepared_.destination; }
    // Where a run's copies go.
    Copy names(int round, int which) const
    {
        return {dir_.filePath(QStringLiteral("s%1_%2.fdb").arg(round).arg(which)),
                dir_.filePath(QStringLiteral("d%1_%2.fdb").arg(round).arg(which))};
    }
    Copy fresh(int round, int which) const
    {
        const Copy c = names(round, which);
        copyFile(prepared_.source, c.source);
        copyFile(prepared_.destination, c.destination);
        return c;
    }
    void remove(int round, int which) const
    {
        const Copy c = names(round, which);
        QFile::remove(c.source);
        QFile::remove(c.destination);
    }

private:
    const QTemporaryDir& dir_;
    Copy prepared_;
};

// Forced writes off on a benchmark copy, so the disk's timing of the commits
// does not drown the difference being measured: through gfix when it is on
// the path, and silently not at all when it is not.
inline void gfixWriteAsync(const QStringList& files)
{
    const QString gfix = QStandardPaths::findExecutable(QStringLiteral("gfix"));
    if (!gfix.isEmpty())
        for (const QString& f : files)
            QProcess::execute(gfix, {QStringLiteral("-write"), QStringLiteral("async"), f});
}

inline DemoYear::DemoYear(const QDir& demo, const QTemporaryDir& dir)
    : dir_(dir), prepared_{dir.filePath(QStringLiteral("source.fdb")), dir.filePath(QStringLiteral("destination.fdb"))}
{
    copyFile(demo.filePath(QStringLiteral("source.fdb")), prepared_.source);
    copyFile(demo.filePath(QStringLiteral("destination.fdb")), prepared_.destination);
    gfixWriteAsync({prepared_.source, prepared_.destination});
}

// The same through an attachment of our own, which needs no gfix.
inline void writeAsync(const QString& path)
{
    ISC_STATUS_ARRAY st;
    const QByteArray file = path.toUtf8();
    const char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A', isc_dpb_force_write, 1, 0};
    isc_db_handle db = 0;
    isc_attach_database(st, short(file.size()), file.constData(), &db, sizeof dpb, dpb);
    check(st);
    isc_detach_database(st, &db);
    check(st);
}

// A bare attachment as SYSDBA, UTF8, dialect 3.
inline isc_db_handle attach(const QString& path)
{
    ISC_STATUS_ARRAY st;
    isc_db_handle h = 0;
    const QByteArray file = path.toUtf8();
    const char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A',
                        isc_dpb_lc_ctype, 4, 'U', 'T', 'F', '8', isc_dpb_sql_dialect, 1, 3};
    isc_attach_database(st, short(file.size()), file.constData(), &h, sizeof dpb, dpb);
    check(st);
    return h;
}

// A read-committed write transaction that does not wait, as the layer starts them.
inline isc_tr_handle start(isc_db_handle* db)
{
    ISC_STATUS_ARRAY st;
    isc_tr_handle h = 0;
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    isc_start_transaction(st, &h, 1, db, (unsigned short)sizeof tpb, tpb);
    check(st);
    return h;
}

// The layer's settings for a source and a destination, as SYSDBA.
inline db::ConnectionSettings settingsFor(const QString& sourcePath, const QString& destinationPath)
{
    db::ConnectionSettings settings;
    settings.sourceName = sourcePath;
    settings.destinationName = destinationPath;
    settings.user = QStringLiteral("SYSDBA");
    return settings;
}

// Both databases of a session attached, or an error.
inline void attachBoth(db::Session& s, const db::ConnectionSettings& settings)
{
    s.attachDefaults(settings);
    if (!s.db1.isAttached() || !s.db2.isAttached())
        throw db::AppError(QStringLiteral("cannot attach the demo databases"));
}

// Where the layer's console output goes while it is timed.
inline std::FILE* devnull()
{
    static std::FILE* f = std::fopen("/dev/null", "w");
    return f;
}

// The argument at `i` as a number, or `fallback` when there is none.
inline int intArg(int argc, char** argv, int i, int fallback) { return argc > i ? std::atoi(argv[i]) : fallback; }

// A benchmark's main: the usage line and status 2 without the first
// argument; otherwise `body()`'s status, or an error's message (after
// `prefix`) on stderr and status 1.
template <class Body>
int run(int argc, const char* usage, Body body, const char* prefix = "")
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return 2;
    }
    try {
        return body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s%s\n", prefix, e.what());
        return 1;
    }
}

constexpr int Bare = 0, Layer = 1;

inline const char* sideName(int which) { return which == Bare ? "bare" : "layer"; }

// One side's run: its time, and what its round line says before the time.
struct Timing {
    Timing(double s, std::string n = {}) : seconds(s), note(std::move(n)) {}
    double seconds;
    std::string note;
};

struct Best {
    double bare = 1e100, layer = 1e100;
};

struct Rounds {
    int count = 3;
    // Each side goes first in every other round, rather than the bare one always.
    bool alternateFirst = false;
    // BENCH_ONLY=bare or layer runs one side alone, for profiling.
    bool honourOnly = true;
};

// Runs `run(round, which)` for both sides in every round, prints its round
// line and then calls `after(round, which)`; keeps the best time of each side.
template <class Run, class After>
Best runRounds(const Rounds& rounds, Run run, After after)
{
    Best best;
    for (int r = 0; r < rounds.count; ++r) {
        for (int k = 0; k < 2; ++k) {
            const int which = rounds.alternateFirst && r % 2 != 0 ? 1 - k : k;
            if (rounds.honourOnly) {
                const QByteArray only = qgetenv("BENCH_ONLY");
                if (!only.isEmpty() && only != sideName(which))
                    continue;
            }
            const Timing t = run(r, which);
            std::printf("round %d %-6s %s%.3f s\n", r + 1, sideName(which), t.note.c_str(), t.seconds);
            std::fflush(stdout);
            double& b = which == Bare ? best.bare : best.layer;
            b = std::min(b, t.seconds);
            after(r, which);
        }
    }
    return best;
}

template <class Run>
Best runRounds(const Rounds& rounds, Run run)
{
    return runRounds(rounds, run, [](int, int) {});
}

// The closing lines: both best times, then our time over the bare one.
inline void printBest(const Best& best)
{
    std::printf("best bare %.3f s, best layer %.3f s\n", best.bare, best.layer);
    std::printf("ratio %.3f\n", best.layer / best.bare);
}

// What each side left in the destination in its first round, to see that
// both did the same.
struct Written {
    std::string side[2];

    template <class Summary>
    void keep(int which, Summary summary)
    {
        if (side[which].empty())
            side[which] = summary();
    }
    bool ran(int which) const { return !side[which].empty(); }
    // A line for each side that ran; false, with a word on stderr, when both
    // ran and wrote different rows.
    bool report() const
    {
        for (int which = 0; which < 2; ++which)
            if (ran(which))
                std::printf("%-6s wrote %s\n", sideName(which), side[which].c_str());
        if (ran(Bare) && ran(Layer) && side[Bare] != side[Layer]) {
            std::fprintf(stderr, "the two sides wrote different rows\n");
            return false;
        }
        return true;
    }
};

} // namespace bench
