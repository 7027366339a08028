// Starts a program that outlives its caller and is never waited for.
#pragma once

#include <string>
#include <vector>

namespace helpbridge {

// The executable that program names: itself when it holds a '/', else the
// first executable file of that name in the folders of PATH; empty when
// there is none.
std::string findExecutable(const std::string &program);

// Starts program (a path) with args by argument vector, no shell, in a
// session of its own and with standard input from /dev/null.  An
// intermediate child that ends at once hands it to the system, so no zombie
// is left with the caller.  True when the program was started (its exec
// succeeded).
bool startDetached(const std::string &program, const std::vector<std::string> &args);

} // namespace helpbridge
