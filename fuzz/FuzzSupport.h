// Files of the fuzz entries: a scratch folder of the process, and the inputs
// and fixtures written into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ravofuzz {

// A folder of this process under $TMPDIR (or /tmp), made on first use and
// removed at exit; sub, when given, is a folder inside it, made as well.
std::string scratch(const std::string &sub = {});

// Writes size bytes to path, replacing the file.
void writefile(const std::string &path, const std::uint8_t *data, std::size_t size);
void writefile(const std::string &path, const std::string &bytes);
// The whole file; empty when it cannot be read.
std::string readfile(const std::string &path);
// Copies every file of the folder from into the folder to.
void copyfiles(const std::string &from, const std::string &to);

// The project's test data (testdata/).
std::string testdata(const std::string &sub);

} // namespace ravofuzz
