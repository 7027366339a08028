// Ravo2D-4: the main program.  A batch run (-c, -e, -h) is the project
// controller's work and opens no window; otherwise the program shows the
// project's main window with its dialog modules.
#include "ProgramBody.h"
#include "ProjectController.h"
#include "Ravo2DModules.h"
#include "TfrmMain.h"

int main(int argc, char **argv)
{
    ravo::SetBatchRun([](ravo::TRavo2DCommandLineParser &parser) {
        ravo::TProjectController controller;
        return controller.RunBatch(parser);
    });
    ravo::RegisterRavo2DModules();
    ravo::RegisterMainForm();
    return ravo::RunRavo2D(argc, argv);
}
