#pragma once
// Runs a transfer function the way a click runs its command: an error ends
// it in the error box (t.out.errors), and what it wrote stays pending.

#include "support.h"

namespace transfertest {

using CommandFunction = void (*)(db::Session&, console::Console&);

inline bool run(TwoDatabases& t, CommandFunction f)
{
    return app::runCommand(app::Command{QString(), QString(), QString(), f}, *t.session, t.out);
}

inline std::string errorsOf(const TwoDatabases& t) { return t.out.errors.join(QLatin1Char('\n')).toStdString(); }

} // namespace transfertest
