#pragma once
// Where the program finds its databases and how it logs in. Kept with
// QSettings; ISC_USER and ISC_PASSWORD, as the Firebird tools use them,
// override the stored user and password. The password is never shown or logged.

#include "connection.h"

#include <QString>

namespace db {

struct ConnectionSettings {
    static const QString DefaultDatabaseName;

    QString sourceName;
    QString destinationName;
    QString user;
    QString password;
    // The set of each database's NONE texts (WIN1250, ...); empty: go by the database.
    QString sourceCharset;
    QString destinationCharset;
    // Rows sent many to a statement and keys drawn in blocks (batch.h):
    // through a server (auto, the default), always (on) or never (off):
    // "batch_writes" under [database], PS_BATCH_WRITES in the environment.
    Batching batchWrites = batchWritesFromEnvironment(Batching::Auto);
    // PS_BATCH_WRITES=0|off|false|no, =1|on|true|yes, =auto, or `fallback` when not set.
    static Batching batchWritesFromEnvironment(Batching fallback);
    static Batching parseBatching(const QString& text, Batching fallback);

    ConnectionParams params() const { return {user, password}; }

    // The stored settings with their defaults, then the environment.
    static ConnectionSettings load();
    // Writes the database names, their character sets and the user to the
    // settings file, readable by its owner only. The password is never
    // written. False when the file could not be written.
    bool save() const;
    // Stores one row's database name and character set as its default for
    // the next start, in the same file; the other values stay as they are.
    static bool saveSource(const QString& name, const QString& charset);
    static bool saveDestination(const QString& name, const QString& charset);
    // Where the settings file is ($XDG_CONFIG_HOME/Zelta/ps.ini).
    static QString fileName();
};

} // namespace db
