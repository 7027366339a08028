// The colour dialog of the editor's dialogs, replaceable (tests answer it).
#pragma once

#include "TPT.h"

#include <functional>

class QWidget;

namespace ravo {

// Preset with the colour; true and the chosen colour on OK.
using TChooseColor = std::function<bool(QWidget *parent, TColor &color)>;

// The system's colour dialog.
bool ChooseColorDialog(QWidget *parent, TColor &color);

} // namespace ravo
