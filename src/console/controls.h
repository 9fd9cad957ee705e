#pragma once
// The controls the commands read and write, with their defaults: the one
// list that the main window, psbatch and the tests share. Secondary windows'
// controls are named "window.control".

#include "db/value.h"

#include <QString>
#include <vector>

namespace console {

class Console;

enum class ControlKind {
    Edit,     // text
    MaskEdit, // text under an input mask
    Check,    // "1" / "0"
    Radio,    // "1" / "0"; one of its group is set
    Grid,     // the 1-based row its definition stands on
    Marker,   // a done marker: "1" once shown
};

// An edit mask in Qt's notation ("00.00.9999;_": 0 a digit that must be
// there, 9 one that may be left out, anything else kept as typed) and the
// form it stands for, as the operator is told it.
struct Mask {
    QString input;
    QString form;
};

struct ControlInfo {
    QString name;
    ControlKind kind;
    QString defaultText;
    QString group; // radio group, or the definition a grid shows
    Mask mask = {}; // masked edits only
};

const std::vector<ControlInfo>& controls();
const ControlInfo* findControl(const QString& name);

// Whether `text` is what the masked edit could hold: every position of the
// mask filled as it allows, nothing before or after.
bool fitsMask(const Mask& mask, const QString& text);

// Why `text` cannot stand in the masked date edit `c` ("MaskEdit2 does not
// take 31.02.2021: there is no such day"), or nothing when it can: its mask's
// form, and a day that exists (a year left out is taken as a leap year).
QString dateMisfit(const ControlInfo& c, const QString& text);

// The period the commands work on, as the two period fields hold it.
struct Period {
    db::DateTime first, last;
};
// Read from MaskEdit1 and MaskEdit2, the one place that does: each text with
// the time of day its command binds appended (" 00:00:00", " 23:59:59", or
// none), converted as every date is, so a field that holds no day fails with
// the command's own conversion error; a first day after the last is refused
// naming both fields.
Period period(const Console& c, const QString& firstTime = QStringLiteral(" 00:00:00"),
              const QString& lastTime = QStringLiteral(" 23:59:59"));

// A field's text as a 32-bit integer (" 12 " reads as 12); a conversion
// error naming the text when it is not a number or out of range, and one
// naming the steps that fill it when a hand-over field (Edit3..Edit8) is empty.
std::int32_t integerField(const Console& c, const QString& control);

} // namespace console
