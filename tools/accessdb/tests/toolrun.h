// Running the built tools as a user would: a copy of the program in a
// folder of its own (where it looks for matmover.ini), the machine's
// registry values and the user's folders below a temporary folder, and no
// display.
#pragma once

#include "runprocess.h"
#include "standin.h"

#include <string>
#include <vector>

namespace accessdbtest {

class ToolSetup {
public:
    explicit ToolSetup(const std::string &tag);

    const std::string &root() const { return root_.path(); }
    std::string operator/(const std::string &name) const { return root_ / name; }

    // Puts a built program into the folder bin (a hard link or a copy); its
    // path there.
    std::string install(const std::string &builtProgram);
    // bin/matmover.ini
    void writeIni(const std::string &text);
    // The machine's registry values.
    void writeRegistry(const std::string &text);
    // The registry and matmover.ini naming one database (section "ZBP 25",
    // key "Database", value "ZBP_25").
    void nameDatabase(const std::string &path);

    ravotest::ProcessResult run(const std::string &program, const std::vector<std::string> &args) const;
    // The same with a deadline and further environment entries.
    ravotest::ProcessResult run(const std::string &program, const std::vector<std::string> &args,
                                const std::vector<std::string> &env, int seconds) const;
    // The environment entries of a run without a display (added to the
    // test's own).
    std::vector<std::string> environment(const std::vector<std::string> &env = {}) const;
    // The same on the display of the test (DISPLAY as the test has it), with
    // further environment entries.
    ravotest::ProcessResult runOnDisplay(const std::string &program, const std::vector<std::string> &args,
                                         const std::vector<std::string> &env) const;

private:
    TempFolder root_;
};

// Whether mdbconvert's staged database ("ravo.user.db.new-XXXXXX") is in the
// folder.
bool hasStagedDatabase(const std::string &folder);

} // namespace accessdbtest
