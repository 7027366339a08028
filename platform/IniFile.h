// Ini files with the semantics of the Windows profile functions.
//
// Section and key names compare without regard to ASCII case; where a file
// holds a section or a key twice, the first one wins for reading and
// writing.  Values are read with blanks around them removed and one pair of
// enclosing quotes stripped.  Writing changes only the line of the key (or
// appends it at the end of its section, or a new section at the end of the
// file); every other line, comments and unknown entries included, is kept in
// its order.  save() writes a temporary file and renames it over the old one.
//
// Text is UTF-8; a file read from Windows may be UTF-16 with a byte-order mark
// or CP1252 and is converted.  Every line end (LF, CR LF, CR) is accepted; the
// file's first line end is kept for writing (LF for a new file).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravo::platform {

class IniFile {
public:
    IniFile() = default;
    // Reads path when it exists; a missing file gives an empty ini.
    explicit IniFile(std::string path);

    // Replaces the content with the file's; false when the file does not
    // exist (the content is then empty).  Throws std::runtime_error when the
    // file exists but cannot be read.
    bool load(const std::string &path);
    void loadFromText(std::string_view text);
    // Writes to path (default: the path given at load) through a temporary
    // file.  Throws std::runtime_error naming the file and the cause.
    void save(const std::string &path = {}) const;
    std::string toText() const;

    const std::string &path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // The class library's integer reading: decimal, "$" or "0x" hexadecimal;
    // the default when the key is missing or no integer.
    std::int32_t readInteger(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) const;
    // readInteger(..., default ? 1 : 0) != 0
    bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;

    bool sectionExists(std::string_view section) const;
    bool valueExists(std::string_view section, std::string_view key) const;
    // Key names of the (first) section, in file order, each once.
    std::vector<std::string> sectionKeys(std::string_view section) const;
    std::vector<std::string> sections() const;

    // Throws std::invalid_argument for a section, key or value that holds a
    // line break, or a key with "=" or an empty key.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, std::int32_t value);
    void writeBool(std::string_view section, std::string_view key, bool value);  // "1" / "0"
    void deleteKey(std::string_view section, std::string_view key);
    void eraseSection(std::string_view section);

private:
    struct Parsed {
        enum Kind { Other, Section, Key } kind = Other;
        std::string name;   // section or key name
        std::string value;  // key value, trimmed and unquoted
    };
    static Parsed parse(const std::string &line);
    std::size_t findSection(std::string_view section) const;  // header line or npos
    std::size_t sectionEnd(std::size_t header) const;          // next header or size
    std::size_t findKey(std::size_t header, std::string_view key) const;

    std::string path_;
    std::vector<std::string> lines_;
    std::string lineEnd_ = "\n";
    bool bom_ = false;
};

// ASCII case-insensitive equality, as the profile functions compare names.
bool sameTextAscii(std::string_view a, std::string_view b);

} // namespace ravo::platform
