#pragma once
// Two fresh databases for the preparation commands, numbers shown with the
// C locale's separators ("1,234.50"), and fixture rows given as SQL.

#include "console/format.h"
#include "prepare/maps.h"
#include "support/recordingconsole.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>

// Texts in failure messages as text, not as UTF-16 units.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace preptest {

struct Preparation : ::testing::Test {
    testdb::TwoDatabases t;
    db::Session& s = *t.session;
    testdb::RecordingConsole& out = t.out;

    Preparation() { format::setLocale(QLocale::c()); }

    void source(std::initializer_list<const char*> sql)
    {
        for (const char* q : sql)
            t.source(QString::fromUtf8(q));
    }
    void destination(std::initializer_list<const char*> sql)
    {
        for (const char* q : sql)
            t.destination(QString::fromUtf8(q));
    }
    db::Value scalar(const QString& sql) { return t.destinationScalar(sql); }
    std::int64_t count(const QString& sql) { return scalar(sql).toInt(); }
    prepare::Maps& maps() { return prepare::maps(s); }
    QStringList takeLines()
    {
        QStringList l = out.lines;
        out.lines.clear();
        return l;
    }
};

inline QString stars(int n) { return QString(n, QLatin1Char('*')); }
inline const QString& endLine()
{
    static const QString l = stars(46) + QStringLiteral("END.");
    return l;
}

} // namespace preptest
