// Writes the kernel's parameter-file fixtures into <folder>/heatonly and
// <folder>/allbranches (the folders must exist).
#include "kernelfixtures.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kernel_fixture_writer <testdata/kernel folder>\n");
        return 2;
    }
    try {
        const std::string dir = argv[1];
        kfix::writeHeatOnly(dir + "/heatonly");
        kfix::writeAllBranches(dir + "/allbranches");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
