#pragma once
// The command table: every command once, under its handler name, with the
// control that starts it, its caption and its tooltip. The main window
// connects its buttons through it and psbatch looks handlers up in it.

#include "console/console.h"
#include "db/session.h"

#include <QString>
#include <exception>
#include <functional>
#include <vector>

namespace app {

struct Command {
    QString handler;  // "Button7Click", "Form4.Button4Click"
    QString control;  // "Button7", "Form4.Button4"
    QString caption;  // as stored: "&&" for a literal ampersand
    std::function<void(db::Session&, console::Console&)> run;
    // What it does, what it needs first, whether it commits and its place in a
    // year opening: the button's tooltip, and what psbatch lists.
    QString tooltip = {};
};

const std::vector<Command>& commands();
// A caption as the button shows it: "&&" a literal ampersand, a single "&"
// the accelerator's mark ("ANA && SIN" shows "ANA & SIN").
QString shownCaption(const QString& stored);
const Command* findCommand(const QString& handler);

// Runs a command as a click does: an error ends it with the error box, and
// whatever it already wrote stays pending. True when it ran to its end.
// `cause`, when given, may put a first line of its own before the error's text.
bool runCommand(const Command& c, db::Session& s, console::Console& out,
                const std::function<QString(const std::exception&)>& cause = {});

} // namespace app
