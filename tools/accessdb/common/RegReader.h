// The known material databases: matmover.ini names them, one section per
// database (the section name is its display name) with "Key", a registry
// key below "Software\ZBP-Software\" of the machine, and "Value", the name
// of the value there that holds the path of the database file.
//
// The machine's registry values are the machine scope of the registry
// store.  The default value of a key (a section without "Value") is stored
// under the value name "@".
#pragma once

#include "IniFile.h"

#include <string>
#include <vector>

namespace ravo::accessdb {

class TRegReader {
public:
    // Reads the sections of the ini file and keeps those whose key and
    // value exist.
    explicit TRegReader(const std::string &IniPath);

    // The path of the first valid section in file order; empty when there
    // is none.
    std::string FirstValidPath() const;
    // The path that the section names; raises EFailed "Key didn`t exist"
    // when its key does not exist.  A missing value reads as empty.
    std::string ReadPath(const std::string &Section) const;

    const std::vector<std::string> &Sections() const { return AllSections; }
    const std::vector<std::string> &ValidSections() const { return Valid; }

    // matmover.ini in the folder of the running program.
    static std::string ProgramIniPath();

private:
    std::string KeyPath(const std::string &Section, const char *Missing) const;
    std::string ValueName(const std::string &Section) const;

    platform::IniFile Ini;
    platform::IniFile Registry;
    std::vector<std::string> AllSections;
    std::vector<std::string> Valid;
};

} // namespace ravo::accessdb
