// Where the library finds its configuration and its user database, the
// database key, and small path helpers.
//
// The configuration file is ravo.ini in the folder Ravo of the user's
// configuration folder ($XDG_CONFIG_HOME); the user database is user.db in
// Ravo/Database of the user's data folder ($XDG_DATA_HOME).  The ini file is
// read with inih: section DB_27 with DatabasePath (the shipped database) and
// DatabaseKey (the key of the encrypted databases), names compared exactly,
// the last occurrence winning.  The environment variable RAVODB_KEY, when
// set and not empty, takes the place of DatabaseKey.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ravodb {

// A secret text that is wiped from memory when it goes away.
class SecretText {
public:
    SecretText() = default;
    ~SecretText() { wipe(); }
    SecretText(SecretText &&other) noexcept : bytes_(std::move(other.bytes_)) { other.bytes_.clear(); }
    SecretText &operator=(SecretText &&other) noexcept;
    SecretText(const SecretText &) = delete;
    SecretText &operator=(const SecretText &) = delete;

    void assign(const char *text);
    bool empty() const { return bytes_.empty(); }
    const char *data() const { return bytes_.data(); }
    int size() const { return static_cast<int>(bytes_.size()); }

private:
    void wipe();
    std::vector<char> bytes_;
};

struct Config {
    std::optional<std::string> databasePath;
    SecretText key;
};

std::string getConfigPath();
// The file name in the user database folder.
std::string getUserDBPath(const std::string &fileName = "user.db");

// Reads the ini file; false when it is missing, unreadable or has a syntax
// error.
bool readConfigFile(const std::string &path, Config &config);

// The key of the encrypted databases: RAVODB_KEY, else DatabaseKey of the ini
// file; empty when neither is set.
SecretText databaseKey();

// Whether path is a regular file that this process may read.
bool fileReadable(const std::string &path);
// The folder part of path ("." for a bare file name).
std::string folderOf(const std::string &path);

// How a file is keyed when it is attached: an extension of exactly "dbe"
// marks the encrypted databases, any other extension an unencrypted one, and
// a file name without '.' takes the key of the connection's main database.
enum class KeyClause { inherited, none, shipped };
KeyClause keyClauseFor(const std::string &path);

} // namespace ravodb
