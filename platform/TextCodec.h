// Text encodings: UTF-8 checks and conversion of Windows code-page text.
//
// Everything inside the programs is UTF-8.  Files written on Windows may hold
// code-page bytes (old binary records, language files without a byte-order
// mark); those are converted through iconv.
#pragma once

#include <string>
#include <string_view>

namespace ravo::platform {

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// Converts text in the named code page ("CP1252", "CP1250", "CP932", ...,
// any name iconv knows, or "UTF-16LE"/"UTF-16BE") to UTF-8.  Bytes that have
// no character in the code page become U+FFFD.  Throws std::runtime_error
// when iconv does not know the code page.
std::string toUtf8(std::string_view bytes, const char *codePage);

// UTF-8 as it stands when it is valid, otherwise the bytes read as CP1252.
std::string utf8OrCp1252(std::string_view bytes);

// The Windows ANSI code page of a language code ("de", "pl", "ja", ...):
// CP1250 for Polish and Czech, CP932 Japanese, CP936 Chinese, CP949 Korean,
// CP1252 for the others.
const char *codePageOfLanguage(std::string_view languageCode);

} // namespace ravo::platform
