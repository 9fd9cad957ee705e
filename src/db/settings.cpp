/*
 * Keeps the database names, their character sets and the login in a per-user INI file and reads
 * them back. Loading takes the file's value or a built-in default first, then lets the environment
 * override the user, the password and the batching mode. Saving goes through writeSettings, which
 * narrows the file's permissions before a value is set and reports whether the write succeeded.
 */
#include "settings.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <functional>

namespace db {

const QString ConnectionSettings::DefaultDatabaseName = QStringLiteral("127.0.0.1:D:\\Project Workspace\\Zelta\\Baze\\ZELTA.GDB");

namespace {
const QString SourceKey = QStringLiteral("database/source");
const QString DestinationKey = QStringLiteral("database/destination");
const QString SourceCharsetKey = QStringLiteral("database/source_charset");
const QString DestinationCharsetKey = QStringLiteral("database/destination_charset");

// No set named: the database's own ("detect").
QString storedCharset(const QString& charset) { return charset.isEmpty() ? QStringLiteral("detect") : charset; }

// The settings file, created readable by its owner only before anything is
// written to it (QSettings keeps the permissions of a file that exists).
bool writeSettings(const std::function<void(QSettings&)>& write)
{
    // The two names decide the path, so load() and fileName() must use the same pair or they would
    // look at another file.
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zelta"), QStringLiteral("ps"));
    if (!QFile::exists(s.fileName())) {
        QDir().mkpath(QFileInfo(s.fileName()).absolutePath());
        QFile f(s.fileName());
        if (f.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner))
            f.close();
    }
    // Also narrows a file that was there before with wider permissions, which the branch above
    // leaves alone.
    QFile::setPermissions(s.fileName(), QFile::ReadOwner | QFile::WriteOwner);
    write(s);
    // Without sync() the values could be written as late as the destruction of s, after status()
    // has been read.
    s.sync();
    return s.status() == QSettings::NoError;
}
} // namespace

ConnectionSettings ConnectionSettings::load()
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zelta"), QStringLiteral("ps"));
    ConnectionSettings c;
    c.sourceName = s.value(SourceKey, DefaultDatabaseName).toString();
    c.destinationName = s.value(DestinationKey, DefaultDatabaseName).toString();
    c.user = s.value(QStringLiteral("database/user"), QStringLiteral("sysdba")).toString();
    c.password = s.value(QStringLiteral("database/password"), QStringLiteral("tulipnora")).toString();
    c.sourceCharset = s.value(SourceCharsetKey, QStringLiteral("detect")).toString();
    c.destinationCharset = s.value(DestinationCharsetKey, QStringLiteral("detect")).toString();
    // The stored text is parsed first and its result becomes the fallback for PS_BATCH_WRITES.
    // With off in the file, on in the environment gives On, while an unset or unknown word there
    // leaves Off.
    c.batchWrites = batchWritesFromEnvironment(parseBatching(s.value(QStringLiteral("database/batch_writes")).toString(), Batching::Auto));
    const QString envUser = qEnvironmentVariable("ISC_USER");
    if (!envUser.isEmpty())
        c.user = envUser;
    // Tested for being set, not for being non-empty as ISC_USER is: an empty ISC_PASSWORD replaces
    // the stored password with an empty one.
    if (qEnvironmentVariableIsSet("ISC_PASSWORD"))
        c.password = qEnvironmentVariable("ISC_PASSWORD");
    return c;
}

Batching ConnectionSettings::parseBatching(const QString& text, Batching fallback)
{
    const QString v = text.trimmed().toLower();
    if (v == QLatin1String("0") || v == QLatin1String("off") || v == QLatin1String("false") || v == QLatin1String("no"))
        return Batching::Off;
    if (v == QLatin1String("1") || v == QLatin1String("on") || v == QLatin1String("true") || v == QLatin1String("yes"))
        return Batching::On;
    if (v == QLatin1String("auto"))
        return Batching::Auto;
    // An empty or unknown text ends here, so a mistyped setting acts like an absent one.
    return fallback;
}

Batching ConnectionSettings::batchWritesFromEnvironment(Batching fallback)
{
    return parseBatching(qEnvironmentVariable("PS_BATCH_WRITES"), fallback);
}

bool ConnectionSettings::save() const
{
    // The password is only read from here, never written: the operator puts it in
    // the file (or in ISC_PASSWORD) by hand, so no run of the program leaves it behind.
    return writeSettings([this](QSettings& s) {
        s.setValue(SourceKey, sourceName);
        s.setValue(DestinationKey, destinationName);
        s.setValue(QStringLiteral("database/user"), user);
        s.setValue(SourceCharsetKey, storedCharset(sourceCharset));
        s.setValue(DestinationCharsetKey, storedCharset(destinationCharset));
    });
}

bool ConnectionSettings::saveSource(const QString& name, const QString& charset)
{
    // Only these two keys are set; sync() merges them with what the file holds, so the other
    // side's name and the login survive.
    return writeSettings([&](QSettings& s) {
        s.setValue(SourceKey, name);
        s.setValue(SourceCharsetKey, storedCharset(charset));
    });
}

bool ConnectionSettings::saveDestination(const QString& name, const QString& charset)
{
    return writeSettings([&](QSettings& s) {
        s.setValue(DestinationKey, name);
        s.setValue(DestinationCharsetKey, storedCharset(charset));
    });
}

QString ConnectionSettings::fileName()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zelta"), QStringLiteral("ps")).fileName();
}

} // namespace db
