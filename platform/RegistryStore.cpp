/*
 * Keeps registry-like values in one ini file per scope, with no state between calls. A read loads
 * the file afresh; a write loads the user's file, applies the changes in memory and saves it once.
 * writeUserString is writeUserValues with a single change.
 */
#include "RegistryStore.h"

#include "IniFile.h"
#include "SpecialFolders.h"

#include <stdexcept>

namespace ravo::platform {

namespace {
constexpr const char *kStoreFile = "/ZBP-Software/registry.ini";
}

std::string RegistryStore::storePath(Scope scope)
{
    return (scope == Scope::Machine ? commonAppDataDir() : appDataDir()) + kStoreFile;
}

std::optional<std::string> RegistryStore::readString(Scope scope, std::string_view keyPath,
                                                     std::string_view valueName)
{
    IniFile ini;
    if (!ini.load(storePath(scope)))
        return std::nullopt;
    return ini.value(keyPath, valueName);
}

void RegistryStore::writeUserString(std::string_view keyPath, std::string_view valueName,
                                    std::string_view value)
{
    writeUserValues(keyPath, {{std::string(valueName), std::string(value)}});
}

void RegistryStore::writeUserValues(std::string_view keyPath, const std::vector<ValueChange> &changes)
{
    std::string path = storePath(Scope::User);
    std::string folder = path.substr(0, path.rfind('/'));
    if (!makeDirectories(folder))
        throw std::runtime_error("Cannot create the folder \"" + folder + "\"");
    IniFile ini;
    // The result is not needed: a missing file leaves the ini empty and save creates it. Loading
    // first keeps the entries that are not being changed.
    ini.load(path);
    for (const ValueChange &c : changes) {
        if (c.second)
            ini.writeString(keyPath, c.first, *c.second);
        else
            ini.deleteKey(keyPath, c.first);
    }
    ini.save(path);
}

} // namespace ravo::platform
