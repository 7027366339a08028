// Ravo2D-4: the main program.  The project's main window installs its
// factory here (SetMainFormFactory) before the program body runs; until then
// the program shows the shell's empty main window.
#include "ProgramBody.h"

int main(int argc, char **argv)
{
    return ravo::RunRavo2D(argc, argv);
}
