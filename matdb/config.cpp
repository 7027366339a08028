/*
 * Finds the configuration, the database key and the way a file is keyed. databaseKey asks the
 * environment first and parses the ini file only when that gives nothing; the key is moved from
 * holder to holder, so SecretText leaves no second copy behind.
 */
#include "config.h"

#include "SpecialFolders.h"

#include <ini.h>
#include <openssl/crypto.h>

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace ravodb {

SecretText &SecretText::operator=(SecretText &&other) noexcept
{
    if (this != &other) {
        wipe();
        bytes_ = std::move(other.bytes_);
        other.bytes_.clear();
    }
    return *this;
}

void SecretText::assign(const char *text)
{
    wipe();
    const std::size_t n = std::strlen(text);
    // Room for the text and its final zero is reserved up front, so push_back cannot reallocate
    // and leave an unwiped copy in freed memory. "abc" reserves 4 bytes and ends with size 3.
    bytes_.reserve(n + 1);
    bytes_.assign(text, text + n);
    bytes_.push_back('\0');  // keeps data() a C text
    bytes_.pop_back();
}

void SecretText::wipe()
{
    // Covers the capacity, not the size, since bytes beyond the current end may still hold older
    // text.
    if (bytes_.capacity())
        OPENSSL_cleanse(bytes_.data(), bytes_.capacity());
    bytes_.clear();
}

std::string getConfigPath()
{
    return ravo::platform::appDataDir() + "/Ravo/ravo.ini";
}

std::string getUserDBPath(const std::string &fileName)
{
    return ravo::platform::localAppDataDir() + "/Ravo/Database/" + fileName;
}

namespace {

int iniHandler(void *user, const char *section, const char *name, const char *value)
{
    auto *config = static_cast<Config *>(user);
    // Returning 1 tells inih to go on, so foreign sections and unknown names are skipped.
    if (std::strcmp(section, "DB_27") != 0)
        return 1;
    if (std::strcmp(name, "DatabasePath") == 0)
        config->databasePath = value;
    else if (std::strcmp(name, "DatabaseKey") == 0)
        config->key.assign(value);
    return 1;
}

} // namespace

bool readConfigFile(const std::string &path, Config &config)
{
    if (!fileReadable(path))
        return false;
    // Parsed into a local object, so config stays untouched when the file has an error.
    Config read;
    if (ini_parse(path.c_str(), iniHandler, &read) != 0)
        return false;
    config = std::move(read);
    return true;
}

SecretText databaseKey()
{
    SecretText key;
    if (const char *env = std::getenv("RAVODB_KEY"); env && *env) {
        key.assign(env);
        return key;
    }
    Config config;
    if (readConfigFile(getConfigPath(), config))
        key = std::move(config.key);
    return key;
}

bool fileReadable(const std::string &path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

KeyClause keyClauseFor(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    // Only the name after the last slash counts: "/x.dbe/data" is inherited, "/x/a.dbe" shipped
    // and "/x/a.DBE" none. ":memory:" has no dot and is inherited.
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return KeyClause::inherited;
    return name.compare(dot + 1, std::string::npos, "dbe") == 0 ? KeyClause::shipped : KeyClause::none;
}

} // namespace ravodb
