#pragma once
// What the deletion window's commands share: its control names, its
// statements (Del, work, TrigINACT), which live as long as the session, and
// the way a phase shows its progress.

#include "console/console.h"
#include "db/session.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace cleanup::window {

inline const QString Name = QStringLiteral("Form4");
inline const QString CutOff = QStringLiteral("Form4.MaskEdit1");
inline const QString KeptOrder = QStringLiteral("Form4.Edit1");
inline const QString KeptOrderBase = QStringLiteral("Form4.Edit4"); // its database number
inline const QString SwitchOff = QStringLiteral("Form4.CheckBox1");
inline const QString Uf = QStringLiteral("Form4.RadioButton1");
inline const QString FirstId = QStringLiteral("Form4.Edit2");
inline const QString LastId = QStringLiteral("Form4.Edit3");
inline const QString PhaseLabel = QStringLiteral("Form4.Label5");
inline const QString Percent = QStringLiteral("Form4.Label3");
inline const QString PhaseBar = QStringLiteral("Form4.progin");
inline const QString RunBar = QStringLiteral("Form4.prog");
inline constexpr int RunBarMaximum = 28;

// The statements of the window, made on first use on db2/tr2.
struct Statements {
    std::unique_ptr<db::Statement> del, work, trigInact;
    int runBarPosition = 0; // prog is never reset: it counts every step since the start
    bool triggersOff = false; // a run switched them off and they are not on again yet
    bool runCompleted = false; // a run went to its end since the window last closed
};
db::Statement& del(db::Session& s);
db::Statement& work(db::Session& s);
db::Statement& trigInact(db::Session& s);

// Runs `sql` through `st` with at most one bound parameter.
void execute(db::Statement& st, const QString& sql);
void execute(db::Statement& st, const QString& sql, const QString& param, const db::Value& value);
// The same for a row's whole key pair: `param` takes its id and :baza its
// base, so a row of another database number never takes one of base 0 with it.
inline const QString Baza = QStringLiteral("baza");
void execute(db::Statement& st, const QString& sql, const QString& param, std::int64_t id, std::int64_t base);

// The cut-off date: MaskEdit1 as day.month.year, midnight; a time of day is
// refused, lest the rows of the cut-off day itself go.
db::DateTime cutOffDate(console::Console& c);

// A phase begins: its text in Label5, `steps` steps of prog, a repaint.
void beginPhase(db::Session& s, console::Console& c, const QString& text, int steps = 1);
// Label5 changes within a command; the window repaints.
void showStep(console::Console& c, const QString& text);
// prog advances by one.
void stepRunBar(db::Session& s, console::Console& c);

// The whole number nearest to position * 100 / count, halves to the even one.
int percent(std::int64_t position, std::int64_t count);

// Walks every row of `q` from the first with progin over 0..N and the
// percentage in Label3, calling `each` for every row.
template <class F> void walkWithProgress(console::Console& c, db::Query& q, F&& each)
{
    const int n = q.recordCount();
    c.progressMaximum(PhaseBar, n);
    c.progressReset(PhaseBar);
    q.first();
    while (!q.atEnd()) {
        each(q);
        q.next();
        c.setText(Percent, QString::number(percent(q.recNo(), n)));
        c.progressStep(PhaseBar, QString(), q.recNo(), n);
    }
}

} // namespace cleanup::window
