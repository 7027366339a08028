/*
 * Gathers what opening a workgroup database needs: the user name, the ".mda" path derived from the
 * database path and the password, which is looked up once at construction.
 */
#include "WorkgroupLogin.h"

#include "FileMoves.h"
#include "RegistryStore.h"

#include <cstdlib>

namespace ravo::accessdb {

namespace {

const char *const kDefaultPassword = "QXDlemoTKZV";

void wipe(std::string &secret)
{
    // Volatile keeps the compiler from dropping writes to memory that is not read again.
    volatile char *p = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i)
        p[i] = '\0';
    secret.clear();
}

} // namespace

std::string TWorkgroupLogin::PasswordSetting()
{
    // An empty setting counts as unset, here and in the registry, and the search goes on.
    if (const char *env = std::getenv("RAVO_WORKGROUP_PASSWORD"); env && *env)
        return env;
    using platform::RegistryStore;
    for (RegistryStore::Scope scope : {RegistryStore::Scope::User, RegistryStore::Scope::Machine})
        if (auto value = RegistryStore::readString(scope, "Software\\ZBP-Software\\Database", "WorkgroupPassword");
            value && !value->empty())
            return *value;
    return kDefaultPassword;
}

TWorkgroupLogin::TWorkgroupLogin(const std::string &Database, std::string User)
    : User_(std::move(User)), SystemDatabase_(ChangeFileExt(Database, ".mda")), Password_(PasswordSetting())
{
}

// Each copy owns its password and wipes it itself.
TWorkgroupLogin::TWorkgroupLogin(const TWorkgroupLogin &other)
    : User_(other.User_), SystemDatabase_(other.SystemDatabase_), Password_(other.Password_)
{
}

TWorkgroupLogin::~TWorkgroupLogin()
{
    wipe(Password_);
}

} // namespace ravo::accessdb
