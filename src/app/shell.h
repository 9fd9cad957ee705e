#pragma once
// The main window's own commands: connection rows, the end of work
// ("commit", "rollback", "Set generator", "&Close"), "del IDE" and the start
// of the deletion window.

#include "console/console.h"
#include "db/session.h"

#include <utility>

namespace app {

void browseSource(db::Session& s, console::Console& c);
void browseDestination(db::Session& s, console::Console& c);
void connectSource(db::Session& s, console::Console& c);
void connectDestination(db::Session& s, console::Console& c);
void commitWork(db::Session& s, console::Console& c);
void setGenerator(db::Session& s, console::Console& c);
void rollbackWork(db::Session& s, console::Console& c);
void openIdentifierTable(db::Session& s, console::Console& c);
void openDeletionWindow(db::Session& s, console::Console& c);
void closeProgram(db::Session& s, console::Console& c);

// The database name of a connection row: server, ":", path; the path alone
// (opened without a server) when the server field is empty.
QString databaseName(const QString& server, const QString& path);
// The server and path fields that give `name` back: "127.0.0.1:/data/y.fdb"
// is server "127.0.0.1" and path "/data/y.fdb"; a bare path ("/data/y.fdb",
// "C:\data\y.gdb") has no server part.
std::pair<QString, QString> splitDatabaseName(const QString& name);

// The start-up attach of both rows under their stored names. A row that
// attaches looks as after its Connect (fields, mark, log line); one that does
// not logs why in one line and stays detached.
void attachAtStart(db::Session& s, console::Console& c, const db::ConnectionSettings& settings);

// Ends the work of both connections as closing the main window does: pending
// work committed. Throws if a commit failed (that work was rolled back).
void endSession(db::Session& s);

} // namespace app
