// The construction editor's texts in the user's language.
#pragma once

#include "Translator.h"

#include <QString>

namespace ravo {

// A text of the editor's sources (UTF-8) through the translation engine.
inline QString tx(const char *text) { return TranslateText(QString::fromUtf8(text)); }

} // namespace ravo
