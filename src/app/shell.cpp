#include "shell.h"
#include "db/error.h"
#include "db/generator.h"
#include "cleanup/cleanup.h"

namespace app {

namespace {
struct Row {
    QString server, path, mark, connected, failed;
    db::Side side;
};
const Row SourceRow{QStringLiteral("Edit13"), QStringLiteral("Edit1"), QStringLiteral("P1"),
                    QStringLiteral("Source DB is now successfully connected."),
                    QStringLiteral("Source DB is not successfully connected!"), db::Side::Source};
const Row DestinationRow{QStringLiteral("Edit12"), QStringLiteral("Edit2"), QStringLiteral("P2"),
                         QStringLiteral("Destination DB is now successfully connected."),
                         QStringLiteral("Destination DB is not successfully connected!"), db::Side::Destination};

void browse(const Row& row, console::Console& c)
{
    const QString file = c.chooseDatabaseFile();
    if (!file.isEmpty())
        c.setText(row.path, file);
}

// A server's message, often several lines, as one log line.
QString oneLine(const QString& text) { return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QStringLiteral("; ")); }

void showConnected(const Row& row, console::Console& c)
{
    c.connectionMark(row.mark, true);
    c.log(row.connected);
}

void connectRow(const Row& row, db::Session& s, console::Console& c)
{
    c.connectionMark(row.mark, false);
    db::Connection& conn = s.connection(row.side);
    try {
        // Detaching commits this connection's pending work first.
        try {
            conn.detach();
        } catch (const db::Error& e) {
            // The pending work could not be committed and is gone: say so, not
            // only in a tooltip. The old attachment is gone as well (detach
            // leaves nothing behind), so the row connects all the same: after a
            // server went away one click must bring the connection back.
            c.error(e.message());
        }
        s.attach(row.side, databaseName(c.text(row.server), c.text(row.path)));
    } catch (const db::Error& e) {
        c.connectionMark(row.mark, false, e.message());
        c.log(row.failed);
        c.log(oneLine(e.message())); // the server's reason; it never holds the password
        return;
    }
    showConnected(row, c);
    c.rememberDatabase(row.mark, conn.databaseName());
}

db::Query& maxID(db::Session& s) { return s.definition(QStringLiteral("maxID"), db::Side::Destination, db::declareMaxId); }
} // namespace

QString databaseName(const QString& server, const QString& path)
{
    return server.isEmpty() ? path : server + QLatin1Char(':') + path;
}

std::pair<QString, QString> splitDatabaseName(const QString& name)
{
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    const QString server = name.left(colon);
    // No colon, a drive letter ("C:\...") or a path that holds a colon later on.
    const bool bare = colon <= 0 || (colon == 1 && server.at(0).isLetter()) || server.contains(QLatin1Char('\\'))
                      || server.startsWith(QLatin1Char('/')) || server.startsWith(QLatin1Char('.'));
    if (bare)
        return {QString(), name};
    return {server, name.mid(colon + 1)};
}

void attachAtStart(db::Session& s, console::Console& c, const db::ConnectionSettings& settings)
{
    const std::pair<const Row&, QString> rows[] = {{SourceRow, settings.sourceName}, {DestinationRow, settings.destinationName}};
    for (const auto& [row, name] : rows) {
        try {
            s.attach(row.side, name);
        } catch (const db::Error& e) {
            c.connectionMark(row.mark, false, e.message());
            // The attach's message names the database ("Database: ...").
            c.log(QStringLiteral("%1 (%2)").arg(row.failed, oneLine(e.message())));
            continue;
        }
        const auto [server, path] = splitDatabaseName(name);
        c.setText(row.server, server);
        c.setText(row.path, path);
        showConnected(row, c);
    }
}

void browseSource(db::Session&, console::Console& c) { browse(SourceRow, c); }
void browseDestination(db::Session&, console::Console& c) { browse(DestinationRow, c); }
void connectSource(db::Session& s, console::Console& c) { connectRow(SourceRow, s, c); }
void connectDestination(db::Session& s, console::Console& c) { connectRow(DestinationRow, s, c); }

void commitWork(db::Session& s, console::Console&) { db::commitAndResyncGenerator(s.tr2, maxID(s), s.work2); }

void setGenerator(db::Session& s, console::Console& c)
{
    db::commitAndResyncGenerator(s.tr2, maxID(s), s.work2);
    c.showDone(QStringLiteral("Panel8"));
}

void rollbackWork(db::Session& s, console::Console&) { s.tr2.rollbackRetaining(); }

void openIdentifierTable(db::Session&, console::Console& c) { c.log(QStringLiteral("otvaram tabelu identifikatora>")); }

void openDeletionWindow(db::Session& s, console::Console& c)
{
    // The years are separated only by a run that went to its end, not by closing the window.
    const bool ok = c.showModal(QStringLiteral("Form4")) == console::ModalResult::Ok;
    if (cleanup::takeCompletedRun(s) && ok)
        c.message(QStringLiteral("Godine su uspesno razdvojene u destination DB."));
}

void closeProgram(db::Session&, console::Console& c) { c.requestClose(); }

void endSession(db::Session& s)
{
    QString failures;
    // A deletion run that could not switch the triggers back on: now or never.
    try {
        cleanup::restoreInsertTriggers(s, nullptr);
    } catch (const db::Error& e) {
        failures = e.message();
    }
    for (db::Connection* conn : {&s.db2, &s.db1}) {
        try {
            conn->detach();
        } catch (const db::Error& e) {
            failures += (failures.isEmpty() ? QString() : QStringLiteral("\n")) + e.message();
        }
    }
    if (!failures.isEmpty())
        throw db::AppError(failures);
}

} // namespace app
