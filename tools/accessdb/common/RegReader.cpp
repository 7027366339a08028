/*
 * Resolves a database section to a file path in two steps: the ini file gives the registry key and
 * value name, and the machine's store gives the path kept under them. The constructor loads both
 * and notes which sections lead to an existing value, and the path lookups rely on that work.
 */
#include "RegReader.h"

#include "MatPumpExceptions.h"
#include "RegistryStore.h"
#include "SpecialFolders.h"

#include <algorithm>

namespace ravo::accessdb {

namespace {
const char *const kPrefix = "Software\\ZBP-Software\\";
const char *const kDefaultValue = "@";
} // namespace

TRegReader::TRegReader(const std::string &IniPath)
{
    Ini.load(IniPath);
    Registry.load(platform::RegistryStore::storePath(platform::RegistryStore::Scope::Machine));
    AllSections = Ini.sections();
    for (const std::string &section : AllSections) {
        const std::string key = KeyPath(section, "");
        // Only existence counts: an empty value still makes its section valid.
        if (Registry.sectionExists(key) && Registry.valueExists(key, ValueName(section)))
            Valid.push_back(section);
    }
}

std::string TRegReader::KeyPath(const std::string &Section, const char *Missing) const
{
    // With Key "A\B" the result is "Software\ZBP-Software\A\B". Without a Key entry the
    // constructor tests the bare prefix, while ReadPath looks for a key ending in "XXX".
    return kPrefix + Ini.value(Section, "Key").value_or(Missing);
}

std::string TRegReader::ValueName(const std::string &Section) const
{
    const std::string name = Ini.readString(Section, "Value", "");
    return name.empty() ? kDefaultValue : name;
}

std::string TRegReader::FirstValidPath() const
{
    for (const std::string &section : AllSections)
        if (std::find(Valid.begin(), Valid.end(), section) != Valid.end())
            return ReadPath(section);
    return {};
}

std::string TRegReader::ReadPath(const std::string &Section) const
{
    const std::string key = KeyPath(Section, "XXX");
    if (!Registry.sectionExists(key))
        throw EFailed(QStringLiteral("Key didn`t exist"));
    return Registry.readString(key, ValueName(Section), "");
}

std::string TRegReader::ProgramIniPath()
{
    return platform::programDir() + "/matmover.ini";
}

} // namespace ravo::accessdb
