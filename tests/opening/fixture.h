#pragma once
// Two fresh databases for the opening commands, numbers shown with the C
// locale's separators, fixture rows given as SQL, and reading back what the
// commands wrote.

#include "console/format.h"
#include "prepare/maps.h"
#include "support/recordingconsole.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>

// Texts in failure messages as text, not as UTF-16 units.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }

namespace opentest {

// A console that also keeps what the progress bars were told.
class ProgressConsole : public testdb::RecordingConsole {
public:
    QStringList progress;
    void progressReset(const QString& bar) override { progress << bar + QStringLiteral(" reset"); }
    void progressMaximum(const QString& bar, int maximum) override { progress << bar + QStringLiteral(" max %1").arg(maximum); }
    void progressStep(const QString& bar, const QString& counter, int row, int count) override
    {
        progress << QStringLiteral("%1 %2 %3/%4").arg(bar, counter).arg(row).arg(count);
    }
};

struct Databases {
    testdb::TwoDatabases t;
    db::Session& s = *t.session;
    testdb::RecordingConsole& out = t.out;

    Databases() { format::setLocale(QLocale::c()); }

    void source(std::initializer_list<QString> sql)
    {
        for (const QString& q : sql)
            t.source(q);
    }
    void destination(std::initializer_list<QString> sql)
    {
        for (const QString& q : sql)
            t.destination(q);
    }
    db::Value scalar(const QString& sql) { return t.destinationScalar(sql); }
    std::int64_t count(const QString& sql) { return scalar(sql).toInt(); }
    // The columns of the destination rows of a select, "|"-separated, null as "-", one text per row.
    QStringList rows(const QString& sql)
    {
        db::Query q(QStringLiteral("check"), s.db2, s.tr2);
        q.setSelectSql(sql);
        q.open();
        q.fetchAll();
        QStringList texts;
        for (int r = 0; r < q.recordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < q.fieldCount(); ++c) {
                const db::Value& v = q.cell(r, c);
                cells << (v.isNull() ? QStringLiteral("-") : v.toString());
            }
            texts << cells.join(QLatin1Char('|'));
        }
        return texts;
    }
    prepare::Maps& maps() { return prepare::maps(s); }
};

struct Fixture : ::testing::Test, Databases {};

} // namespace opentest
