/*
 * Shared helpers for the clean-up commands: they supply reusable statements, run SQL with bound
 * values, and report progress on the console. The statements and the run bar's position live in
 * the session's state, so they carry over from one command to the next.
 */
#include "window.h"

#include "console/format.h"

#include <algorithm>
#include <cstdlib>

namespace cleanup::window {

namespace {
// Creates the statement on first use, bound to db2 and tr2; later calls return the same object, so
// its work belongs to whatever tr2 holds.
db::Statement& make(db::Session& s, std::unique_ptr<db::Statement>& slot, const char* name)
{
    if (!slot)
        slot = std::make_unique<db::Statement>(QString::fromLatin1(name), s.db2, s.tr2);
    return *slot;
}
} // namespace

db::Statement& del(db::Session& s) { return make(s, s.state<Statements>().del, "Del"); }
db::Statement& work(db::Session& s) { return make(s, s.state<Statements>().work, "work"); }
db::Statement& trigInact(db::Session& s) { return make(s, s.state<Statements>().trigInact, "TrigINACT"); }

void execute(db::Statement& st, const QString& sql)
{
    st.setText(sql);
    st.execute();
}

void execute(db::Statement& st, const QString& sql, const QString& param, const db::Value& value)
{
    st.setText(sql);
    st.setParam(param, value);
    st.execute();
}

void execute(db::Statement& st, const QString& sql, const QString& param, std::int64_t id, std::int64_t base)
{
    st.setText(sql);
    st.setParam(param, id);
    st.setParam(Baza, base);
    st.execute();
}

// Parsed anew on each call, so an edited date counts from the next command that asks for it.
db::DateTime cutOffDate(console::Console& c) { return format::parseDate(c.text(CutOff)); }

void stepRunBar(db::Session& s, console::Console& c)
{
    // Never reset, but never past its end: a second run leaves it full.
    int& position = s.state<Statements>().runBarPosition;
    position = std::min(position + 1, RunBarMaximum);
    c.progressStep(RunBar, QString(), position, RunBarMaximum);
}

void beginPhase(db::Session& s, console::Console& c, const QString& text, int steps)
{
    c.setText(PhaseLabel, text);
    for (int i = 0; i < steps; ++i)
        stepRunBar(s, c);
    c.processEvents();
}

void showStep(console::Console& c, const QString& text)
{
    c.setText(PhaseLabel, text);
    c.processEvents();
}

int percent(std::int64_t position, std::int64_t count)
{
    if (count <= 0)
        return 0;
    const std::int64_t num = position * 100;
    std::int64_t q = num / count;
    // Comparing twice the remainder with the count rounds without fractions, exact halves going to
    // the even number: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38.
    const std::int64_t twice = 2 * (num % count);
    if (twice > count || (twice == count && q % 2 != 0))
        ++q;
    return int(q);
}

} // namespace cleanup::window
