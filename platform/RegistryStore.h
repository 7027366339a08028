// Named values of the machine and of the user, in place of the registry.
//
// Each scope is one ini file "ZBP-Software/registry.ini": the machine's in the
// all-users configuration folder (read-only to the programs), the user's in
// the user's configuration folder.  A registry key is a section named by the
// key path as the programs give it ("SOFTWARE\ZBP-Software\Database"), a value
// is a key of that section ("ZBP_27").  Key paths and value names compare
// without regard to case, as in the registry.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ravo::platform {

class RegistryStore {
public:
    enum class Scope { Machine, User };

    static std::string storePath(Scope scope);

    // The value, or nothing when the file, the key or the value is missing.
    static std::optional<std::string> readString(Scope scope, std::string_view keyPath,
                                                 std::string_view valueName);
    // Only the user scope is written.  Throws std::runtime_error on failure.
    static void writeUserString(std::string_view keyPath, std::string_view valueName,
                                std::string_view value);
    // Sets the values that carry a text and deletes those that carry none,
    // all in one write of the user's store.  Throws std::runtime_error on
    // failure (the store is then as it was).
    using ValueChange = std::pair<std::string, std::optional<std::string>>;
    static void writeUserValues(std::string_view keyPath, const std::vector<ValueChange> &changes);
};

} // namespace ravo::platform
