// The kernel's main program.
#pragma once

#include <string>
#include <vector>

namespace v2d {

// Runs the kernel with the command-line arguments (without the program name)
// and returns the process exit code.
int MAIN__(const std::vector<std::string> &args);

} // namespace v2d
