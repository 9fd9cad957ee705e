#pragma once
// Helpers of the transfer tests: commands run as a click runs them, and the
// destination's rows (pending ones included) as text.

#include "app/commands.h"
#include "support/recordingconsole.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>

namespace transfertest {

using testdb::TwoDatabases;

// True when the command ran to its end; otherwise its error box is in t.out.errors.
inline bool click(TwoDatabases& t, const char* handler)
{
    const app::Command* c = app::findCommand(QString::fromLatin1(handler));
    if (!c) {
        ADD_FAILURE() << "no command " << handler;
        return false;
    }
    return app::runCommand(*c, *t.session, t.out);
}

inline void source(TwoDatabases& t, std::initializer_list<const char*> sql)
{
    for (const char* s : sql)
        t.source(QString::fromUtf8(s));
}

inline void destination(TwoDatabases& t, std::initializer_list<const char*> sql)
{
    for (const char* s : sql)
        t.destination(QString::fromUtf8(s));
}

// Every row of a destination select, its columns joined by "|", null as "<null>".
inline QStringList rows(TwoDatabases& t, const QString& sql)
{
    db::Query q(QStringLiteral("check"), t.session->db2, t.session->tr2);
    q.setSelectSql(sql);
    q.open();
    q.fetchAll();
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < q.fieldCount(); ++f)
            cells << (q.cell(r, f).isNull() ? QStringLiteral("<null>") : q.cell(r, f).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
inline QStringList rows(TwoDatabases& t, const char* sql) { return rows(t, QString::fromUtf8(sql)); }

inline std::int64_t scalar(TwoDatabases& t, const char* sql) { return t.destinationScalar(QString::fromUtf8(sql)).toInt(); }

} // namespace transfertest
