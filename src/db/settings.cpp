#include "settings.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace db {

const QString ConnectionSettings::DefaultDatabaseName = QStringLiteral("127.0.0.1:D:\\Project Workspace\\Zelta\\Baze\\ZELTA.GDB");


ConnectionSettings ConnectionSettings::load()
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zelta"), QStringLiteral("ps"));
    ConnectionSettings c;
    c.sourceName = s.value(QStringLiteral("database/source"), DefaultDatabaseName).toString();
    c.destinationName = s.value(QStringLiteral("database/destination"), DefaultDatabaseName).toString();
    c.user = s.value(QStringLiteral("database/user"), QStringLiteral("sysdba")).toString();
    c.password = s.value(QStringLiteral("database/password"), QStringLiteral("tulipnora")).toString();
    c.sourceCharset = s.value(QStringLiteral("database/source_charset"), QStringLiteral("detect")).toString();
    c.destinationCharset = s.value(QStringLiteral("database/destination_charset"), QStringLiteral("detect")).toString();
    const QString envUser = qEnvironmentVariable("ISC_USER");
    if (!envUser.isEmpty())
        c.user = envUser;
    if (qEnvironmentVariableIsSet("ISC_PASSWORD"))
        c.password = qEnvironmentVariable("ISC_PASSWORD");
    return c;
}

void ConnectionSettings::save() const
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zelta"), QStringLiteral("ps"));
    s.setValue(QStringLiteral("database/source"), sourceName);
    s.setValue(QStringLiteral("database/destination"), destinationName);
    s.setValue(QStringLiteral("database/user"), user);
    s.setValue(QStringLiteral("database/source_charset"), sourceCharset.isEmpty() ? QStringLiteral("detect") : sourceCharset);
    s.setValue(QStringLiteral("database/destination_charset"), destinationCharset.isEmpty() ? QStringLiteral("detect") : destinationCharset);
    // The password is only read from here, never written: the operator puts it in
    // the file (or in ISC_PASSWORD) by hand, so no run of the program leaves it behind.
    if (!QFile::exists(s.fileName())) {
        QDir().mkpath(QFileInfo(s.fileName()).absolutePath());
        QFile f(s.fileName());
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    QFile::setPermissions(s.fileName(), QFile::ReadOwner | QFile::WriteOwner);
    s.sync();
}

} // namespace db
