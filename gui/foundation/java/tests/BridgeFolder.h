// A program folder of its own for a bridge scenario program: the program
// copied there, the stand-in components' jar in "lib/", an options file that
// makes the JVM check every JNI call, and the user's folders pointed at the
// test's temporary folder.
#pragma once

#include "runprocess.h"

#include <string>
#include <vector>

namespace ravotest {

struct Prepared {
    std::string root;     // temporary folder of the test
    std::string program;  // the program folder
    std::string exe;      // the copied scenario program
    std::vector<std::string> env;
};

// vmoptions: lines added to the options file after the JNI check.
Prepared prepare(const std::string &tag, const char *scenario, bool withStubs, const std::string &vmoptions = {});

// Runs the copied program (through `launcher` when given, as its last
// argument) in the test's folder with the prepared environment and more.
ProcessResult run(const Prepared &p, const std::vector<std::string> &args = {},
                  const std::vector<std::string> &extraEnv = {}, const std::string &launcher = {});

// Exit 0 and not a word from the JVM's JNI checks.
void expectClean(const ProcessResult &r);

} // namespace ravotest
