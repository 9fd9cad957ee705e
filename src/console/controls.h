#pragma once
// The controls the commands read and write, with their defaults: the one
// list that the main window, psbatch and the tests share. Secondary windows'
// controls are named "window.control".

#include <QString>
#include <vector>

namespace console {

enum class ControlKind {
    Edit,     // text
    MaskEdit, // text under an input mask
    Check,    // "1" / "0"
    Radio,    // "1" / "0"; one of its group is set
    Grid,     // the 1-based row its definition stands on
    Marker,   // a done marker: "1" once shown
};

struct ControlInfo {
    QString name;
    ControlKind kind;
    QString defaultText;
    QString group; // radio group, or the definition a grid shows
};

const std::vector<ControlInfo>& controls();
const ControlInfo* findControl(const QString& name);

} // namespace console
