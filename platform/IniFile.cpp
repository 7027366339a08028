/*
 * Reads and edits ini files while keeping the lines it does not touch, comments included. Loading
 * decodes the text and splits it into lines_, which is the only copy of the content; lookups parse
 * those lines anew on each call, and writes change single lines in place. toText() joins them
 * again with the remembered byte order mark and line end, and save() replaces the file through
 * AtomicFile. Edits stay in memory until save() is called.
 */
#include "IniFile.h"

#include "AtomicFile.h"
#include "NumberText.h"
#include "TextCodec.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace ravo::platform {

namespace {

constexpr std::size_t npos = std::string::npos;

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Folds A to Z only, so the result does not depend on the locale and bytes of UTF-8 characters
// stay as they are.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A break inside an entry would turn it into two lines at the next load.
bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    return toUtf8(bytes, bigEndian ? "UTF-16BE" : "UTF-16LE");
}

// Adds a name unless the list holds it already (ASCII case ignored).
void addOnce(std::vector<std::string> &names, const std::string &name)
{
    for (const std::string &n : names)
        if (sameTextAscii(n, name))
            return;
    names.push_back(name);
}

} // namespace

bool sameTextAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

// The result of load() is not looked at: a missing file gives an empty object that still knows its
// path, so save() can create it.
IniFile::IniFile(std::string path)
{
    load(path);
}

// False means that stat() did not find the file; one that is found but cannot be read throws. The
// old content is dropped in either case.
bool IniFile::load(const std::string &path)
{
    path_ = path;
    lines_.clear();
    bom_ = false;
    lineEnd_ = "\n";
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot read \"" + path + "\": " + std::strerror(errno));
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad())
        throw std::runtime_error("Cannot read \"" + path + "\"");
    loadFromText(ss.str());
    return true;
}

// Replaces the content but leaves path_ alone, so a later save() without a path still goes to the
// earlier file.
void IniFile::loadFromText(std::string_view raw)
{
    lines_.clear();
    bom_ = false;
    lineEnd_ = "\n";
    std::string text;
    if (raw.size() >= 2 && static_cast<unsigned char>(raw[0]) == 0xFF &&
        static_cast<unsigned char>(raw[1]) == 0xFE) {
        // bom_ stays false here, so a UTF-16 file is saved as UTF-8 without a mark.
        text = utf16ToUtf8(raw.substr(2), false);
    } else if (raw.size() >= 2 && static_cast<unsigned char>(raw[0]) == 0xFE &&
               static_cast<unsigned char>(raw[1]) == 0xFF) {
        text = utf16ToUtf8(raw.substr(2), true);
    } else if (raw.size() >= 3 && raw.substr(0, 3) == "\xEF\xBB\xBF") {
        bom_ = true;
        text = utf8OrCp1252(raw.substr(3));
    } else {
        text = utf8OrCp1252(raw);
    }
    bool endSeen = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        // The line is stored without its end: "a\r\nb" gives "a" and "b".
        lines_.emplace_back(text.substr(start, i - start));
        std::string end = "\n";
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            end = "\r\n";
            ++i;
        } else if (c == '\r') {
            end = "\r";
        }
        // The first line end found is used for the whole file on saving, so mixed ends become
        // uniform.
        if (!endSeen) {
            lineEnd_ = end;
            endSeen = true;
        }
        start = i + 1;
    }
    // Only text after the last break makes another line; "a\n" is one line, not two.
    if (start < text.size())
        lines_.emplace_back(text.substr(start));
}

std::string IniFile::toText() const
{
    std::string out;
    if (bom_)
        out = "\xEF\xBB\xBF";
    // Each line gets an end, so a file whose last line had none gains one.
    for (const std::string &l : lines_) {
        out += l;
        out += lineEnd_;
    }
    return out;
}

void IniFile::save(const std::string &path) const
{
    const std::string &target = path.empty() ? path_ : path;
    if (target.empty())
        throw std::runtime_error("Cannot write the ini file: no file name");
    AtomicFile::writeFile(target, toText());
}

// Sorts one line into section, key or neither; blank lines, lines starting with ';' and lines
// without '=' keep the default kind.
IniFile::Parsed IniFile::parse(const std::string &line)
{
    Parsed p;
    std::string_view t = trim(line);
    if (t.empty())
        return p;
    if (t.front() == '[') {
        std::size_t close = t.find(']');
        // A header without ']' takes the rest of the line as its name; text after the bracket is
        // ignored.
        std::string_view name = close == std::string_view::npos ? t.substr(1) : t.substr(1, close - 1);
        p.kind = Parsed::Section;
        p.name = std::string(trim(name));
        return p;
    }
    if (t.front() == ';')
        return p;
    // The first '=' separates, so "a=b=c" is key "a" with value "b=c".
    std::size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return p;
    p.kind = Parsed::Key;
    p.name = std::string(trim(t.substr(0, eq)));
    std::string_view v = trim(t.substr(eq + 1));
    // Removes one matching pair of quotes after trimming, which lets a value keep outer blanks. A
    // lone quote mark is shorter than 2 and stays.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    p.value = std::string(v);
    return p;
}

// The first section of that name wins; the other lookups and the edits build on this index.
std::size_t IniFile::findSection(std::string_view section) const
{
    std::string_view want = trim(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Parsed p = parse(lines_[i]);
        if (p.kind == Parsed::Section && sameTextAscii(p.name, want))
            return i;
    }
    return npos;
}

// The index one past the section: the next header, or the number of lines for the last section.
std::size_t IniFile::sectionEnd(std::size_t header) const
{
    for (std::size_t i = header + 1; i < lines_.size(); ++i)
        if (parse(lines_[i]).kind == Parsed::Section)
            return i;
    return lines_.size();
}

std::size_t IniFile::findKey(std::size_t header, std::string_view key) const
{
    std::string_view want = trim(key);
    std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        Parsed p = parse(lines_[i]);
        if (p.kind == Parsed::Key && sameTextAscii(p.name, want))
            return i;
    }
    return npos;
}

// An entry "k=" gives an empty string, while a missing section or key gives no value.
std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const
{
    std::size_t h = findSection(section);
    if (h == npos)
        return std::nullopt;
    std::size_t k = findKey(h, key);
    if (k == npos)
        return std::nullopt;
    return parse(lines_[k]).value;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const
{
    std::optional<std::string> v = value(section, key);
    return v ? *v : std::string(defaultValue);
}

std::int32_t IniFile::readInteger(std::string_view section, std::string_view key,
                                  std::int32_t defaultValue) const
{
    std::optional<std::string> v = value(section, key);
    std::int32_t out = defaultValue;
    // The default covers both a missing entry and text that does not parse.
    if (v && tryParseInt32(*v, out))
        return out;
    return defaultValue;
}

// Any nonzero number is true; text that is not an integer gives the default.
bool IniFile::readBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::sectionExists(std::string_view section) const
{
    return findSection(section) != npos;
}

bool IniFile::valueExists(std::string_view section, std::string_view key) const
{
    return value(section, key).has_value();
}

// Lists names in file order, each once and in its first spelling.
std::vector<std::string> IniFile::sectionKeys(std::string_view section) const
{
    std::vector<std::string> keys;
    std::size_t h = findSection(section);
    if (h == npos)
        return keys;
    std::size_t end = sectionEnd(h);
    for (std::size_t i = h + 1; i < end; ++i) {
        Parsed p = parse(lines_[i]);
        if (p.kind == Parsed::Key)
            addOnce(keys, p.name);
    }
    return keys;
}

std::vector<std::string> IniFile::sections() const
{
    std::vector<std::string> out;
    for (const std::string &l : lines_) {
        Parsed p = parse(l);
        if (p.kind == Parsed::Section)
            addOnce(out, p.name);
    }
    return out;
}

// All checks come before the first change, so a rejected entry leaves the lines as they were.
void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        throw std::invalid_argument("ini entries cannot hold line breaks: [" + std::string(section) +
                                    "] " + std::string(key));
    std::string_view k = trim(key);
    // parse() would read such a line back as a header, a comment or a shorter key.
    if (k.empty() || k.find('=') != std::string_view::npos || k.front() == '[' || k.front() == ';')
        throw std::invalid_argument("invalid ini key \"" + std::string(key) + "\"");
    std::size_t h = findSection(section);
    if (h == npos) {
        // Puts one blank line before the new section unless the file is empty or already ends with
        // one.
        if (!lines_.empty() && !trim(lines_.back()).empty())
            lines_.emplace_back();
        lines_.push_back("[" + std::string(trim(section)) + "]");
        lines_.push_back(std::string(k) + "=" + std::string(value));
        return;
    }
    std::size_t at = findKey(h, k);
    if (at != npos) {
        // Keep the key's own spelling.
        lines_[at] = parse(lines_[at]).name + "=" + std::string(value);
        return;
    }
    // After the last non-blank line of the section.
    std::size_t end = sectionEnd(h);
    // Steps back over blank lines so that they stay in front of the next header. With "[A]",
    // "x=1", "", "[B]" the end is 3 and the new key goes in at 2. The bound h + 1 keeps it below
    // the header.
    std::size_t insert = end;
    while (insert > h + 1 && trim(lines_[insert - 1]).empty())
        --insert;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert),
                  std::string(k) + "=" + std::string(value));
}

void IniFile::writeInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    writeString(section, key, std::to_string(value));
}

// Written as 1 or 0 because readBool() goes through readInteger().
void IniFile::writeBool(std::string_view section, std::string_view key, bool value)
{
    writeString(section, key, value ? "1" : "0");
}

// Removes the first matching line only; a missing section or key is no error.
void IniFile::deleteKey(std::string_view section, std::string_view key)
{
    std::size_t h = findSection(section);
    if (h == npos)
        return;
    std::size_t k = findKey(h, key);
    if (k != npos)
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(k));
}

// Takes out the header and all lines up to the next one, including comments and blank lines in
// between.
void IniFile::eraseSection(std::string_view section)
{
    std::size_t h = findSection(section);
    if (h == npos)
        return;
    std::size_t end = sectionEnd(h);
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(h),
                 lines_.begin() + static_cast<std::ptrdiff_t>(end));
}

} // namespace ravo::platform
