/*
 * Keeps one scratch folder per process and gives the entries helpers to write, read and copy whole
 * files. The folder is made by the first call of scratch() and removed by an exit handler, so a
 * process that ends through fault(), which aborts, leaves it behind. A failed write ends in
 * fault(), while a file that cannot be opened for reading just gives an empty string.
 */
#include "FuzzSupport.h"

#include "FuzzEntries.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace ravofuzz {

namespace fs = std::filesystem;

namespace {

std::string makeroot()
{
    const char *tmp = std::getenv("TMPDIR");
    // An unset and an empty TMPDIR both lead to /tmp. mkdtemp replaces the six X in place, so
    // pattern holds the real folder name afterwards.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ravofuzz-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        fault("cannot make the scratch folder " + pattern);
    return pattern;
}

// Made on first use and never destroyed: the exit handler that removes the
// folder runs after the static objects are gone.
const std::string &root()
{
    static const std::string *r = [] {
        const std::string *made = new std::string(makeroot());
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(root(), ec);
        });
        return made;
    }();
    return *r;
}

} // namespace

std::string scratch(const std::string &sub)
{
    if (sub.empty())
        return root();
    const std::string dir = root() + "/" + sub;
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

void writefile(const std::string &path, const std::uint8_t *data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    if (!out)
        fault("cannot write " + path);
}

void writefile(const std::string &path, const std::string &bytes)
{
    writefile(path, reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
}

std::string readfile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void copyfiles(const std::string &from, const std::string &to)
{
    std::error_code ec;
    fs::create_directories(to, ec);
    // Only regular files directly in the folder are copied, not subfolders; the iterator throws
    // when from cannot be opened.
    for (const fs::directory_entry &e : fs::directory_iterator(from))
        if (e.is_regular_file())
            fs::copy_file(e.path(), fs::path(to) / e.path().filename(), fs::copy_options::overwrite_existing);
}

std::string testdata(const std::string &sub) { return std::string(RAVO_TESTDATA_DIR) + "/" + sub; }

} // namespace ravofuzz
