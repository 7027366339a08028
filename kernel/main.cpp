#include "teamwait.h"
#include "v2dmain.h"

#include <string>
#include <vector>

int main(int argc, char **argv)
{
    // Before anything else: the process may be started again here.
    v2d::startwithwaitpolicy(argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    return v2d::MAIN__(args);
}
