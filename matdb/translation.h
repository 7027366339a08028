// Translations: the in-memory table translation.kvps that every name and
// info text of the shipped database goes through, the names of materials and
// constructions in every language, and the language codes.
#pragma once

#include "MdbInstance.h"

#include <string>

namespace ravodb {

// Builds translation.kvps on the instance's main connection: the texts of
// the shipped database, overlaid with the language file of languageId (the
// English one when that has none), and attaches materialNames.dbe as transN.
void attachTranslationTable(MdbInstance &instance, int32_t languageId);

// The translation of key, or defaultText when there is none; in either, every
// backslash-n becomes a line break.
std::string getTranslation(sqlite3 *conn, const std::string &key, const std::string &defaultText);

// The translation of key with stored as the default; stored itself when the
// translation is the key text.
std::string translateKeepingStored(sqlite3 *conn, const std::string &key, const std::string &stored);

} // namespace ravodb
