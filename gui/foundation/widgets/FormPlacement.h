// The size, position and window state of a form, kept as integer options of
// the configuration (ReadOption / WriteOption) in a section named after the
// form's class: "Width", "Height", "Left", "Top" and "WindowState" (0
// normal, 1 minimised, 2 maximised).  Left and Top are the position of the
// form's client area; a form that is not in the normal state keeps the
// bounds it returns to.  A form that was never placed and has no stored
// place is only resized, so that it opens where new windows open.
#pragma once

#include <QString>

class QWidget;

namespace ravo {

// The class name without its namespace ("ravo::TfrmSettings" -> "TfrmSettings").
QString FormSectionName(const QWidget *form);

// Reads the placement (the form's current values as defaults) and applies
// it, put right where it would leave the form out of reach: Width + Left
// below 30 or Left beyond the screen's width gives Left 0, Top below -4 or
// beyond the screen's height gives Top 0, a negative Height or Width the
// screen's less 20, a state outside 0..2 the normal state.  Nothing without
// a configuration.
void RestorePlacement(QWidget *form);
// Writes the placement; nothing without a configuration.
void StorePlacement(QWidget *form);

} // namespace ravo
