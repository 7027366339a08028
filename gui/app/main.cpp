// Ravo2D-4: the main program.  A batch run (-c, -e, -h) is the project
// controller's work and opens no window; otherwise the program shows the
// shell's main window.
#include "ProgramBody.h"
#include "ProjectController.h"

int main(int argc, char **argv)
{
    ravo::SetBatchRun([](ravo::TRavo2DCommandLineParser &parser) {
        ravo::TProjectController controller;
        return controller.RunBatch(parser);
    });
    return ravo::RunRavo2D(argc, argv);
}
