// Calls displayTopic(product, language, topic) from the command line and
// prints its result.
#include "helpbridge.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s product language topic\n", argv[0]);
        return 2;
    }
    const int32_t result = displayTopic(std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]));
    std::printf("%d\n", static_cast<int>(result));
    return 0;
}
