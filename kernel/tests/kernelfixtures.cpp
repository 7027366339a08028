/*
 * Builds two parameter models in memory and writes each as an input.dat, followed by the climate,
 * series, source and initial-field files that the model names. Models and writers are tied only by
 * literal text: a file name, step count or grid face changed in a model function has to be changed
 * in the matching write function too. No state is shared, so the functions can be called in any
 * order. The solid brick record stands apart and is used by neither model.
 */
#include "kernelfixtures.h"

using namespace ravotest;

namespace kfix {

ParamModel heatOnlyModel()
{
    ParamModel m;
    m.title = "Heat only: brick wall, 3 cells";
    m.cal = {false, false, false, false, false, false, false, true, false};
    m.nsteps = 24;
    m.setGrid({0.0, 0.1, 0.2, 0.3}, {0.0, 1.0});
    m.setCells({"111"}, {.west = 1, .east = 2});
    m.boundaries = {climateBoundary("west.bcli", 25.0), closedBoundary()};
    // Monitor positions count the border position on each side of the kernel grid, so 3, 2 is the
    // middle one of the three cells, in the only row.
    m.monitors = {{3, 2}};
    m.lvapd = false;
    m.levap = false;
    m.materials = {ParamMaterial{}};
    return m;
}

ParamModel allBranchesModel()
{
    ParamModel m;
    m.title = "All branches: two materials, four boundaries, sources";
    m.outname = "allbranches";
    m.adi = {false, false, false, false, false, false, true, true, false};
    m.urf[6] = 0.3;
    m.nsteps = 5;
    m.maxit = 50;
    m.itermod = 5;
    m.atscSteps = 2;
    m.atscMaxstage = 3;
    m.dt = 600.0;
    m.conver = 1e-5;
    m.presname = "pressure.txt";
    m.dtname = "dt_mod.dat";
    m.cntname = "mdt_mod.dat";
    m.startdate = "15.1.2026_6.00";
    m.outsel = {true, true, true, true, true, true, true, false};

    // The faces give 4 x 3 cells of uneven size. writeAllBranches repeats them as text in the
    // heads of teini.dat and fiini.dat, and the sources below are placed on them.
    m.setGrid({0.0, 0.05, 0.1, 0.2, 0.3}, {0.0, 0.1, 0.2, 0.4});
    m.r0 = 0.5;
    // The side numbers count from 1 in the order of m.boundaries below, so the faces around the
    // void cell share closed boundary 3 with the south side.
    m.setCells({"2222",
                "11.1",
                "1111"},
               {.west = 1, .east = 2, .south = 3, .north = 4, .inner = 3});
    m.press = 95000.0;

    ParamBoundary west = climateBoundary("west.bcli", 17.0, 0.02);
    west.ser1 = 3;
    west.ser2 = 1;
    ParamBoundary east = climateBoundary("east.bcli", 8.0, -2e-8);
    east.lw45 = true;
    east.alfaclim = true;
    east.uset4 = true;
    east.surfacetype = 3;
    east.ser2 = 2;
    east.ser3 = 4;
    ParamBoundary south = closedBoundary();
    south.alfa = 5.0;      // replaced by 0: a closed boundary takes no climate
    south.rabs = 0.5;
    ParamBoundary north = mirroredBoundary();
    m.boundaries = {west, east, south, north};
    // With the border positions counted, these are the cells in two opposite corners of the 4 x 3
    // grid.
    m.monitors = {{2, 2}, {5, 4}};
    // More named series than boundaries.
    m.series = {"airflow_x.txt", "airflow_y.txt", "pressure.txt", "wind.txt", "zone.txt"};

    m.lcap = true;
    m.lfus = true;
    m.levap = false;
    m.teininame = "teini.dat";
    m.fiininame = "fiini.dat";
    m.fiinitype = 1;

    ParamMaterial brick;
    brick.name = "Brick, old";
    brick.lambdax = {{0.0, 0.6}, {200.0, 1.2}};
    brick.lambday = {{0.0, 0.7}};
    brick.suctionx = {{0.0, 1e-9}, {200.0, 5e-7}};
    brick.suctiony = brick.suctionx;
    brick.redistx = {{0.0, 1e-10}, {200.0, 5e-8}};
    brick.redisty = brick.redistx;

    ParamMaterial wool;
    wool.name = " Mineral wool ";
    wool.color = {240, 220, 60};
    wool.teini = -5.0;
    wool.fiini = 2.5;
    wool.lwini = true;
    wool.por = 0.95;
    wool.rho = 60.0;
    wool.cap = 1000.0;
    wool.nofiy = true;
    wool.lambdax = {{0.0, 0.04}};
    wool.lambday = {{0.0, 0.035}};
    wool.lambdatx = {{-10.0, 0.035}, {30.0, 0.045}};
    wool.lambdaty = {{-10.0, 0.03}, {30.0, 0.04}};
    wool.mux = {{0.0, 1.5}, {1.0, 1.2}};
    wool.muy = {{0.0, 1.3}};
    wool.sorption = {{0.0, 0.0}, {0.5, 0.3}, {0.8, 1.0}, {1.0, 30.0}};
    wool.enthalpy = {{-20.0, 0.0}, {0.0, 20000.0}, {20.0, 40000.0}}; // the writer floors values at 0
    m.materials = {brick, wool};

    // Taking x and y as the lower corner, each of the three source rectangles fits exactly one
    // grid cell: the lamp spans x 0.05 to 0.1 and y 0.1 to 0.2, the second column of the middle
    // row, beside the void.
    const ParamSource lamp{.type = 0, .boundary = 1, .x = 0.05, .y = 0.1, .width = 0.05, .height = 0.1,
                           .name = "Heat lamp", .value = 0.5};
    const ParamSource leak{.type = 1, .x = 0.1, .y = 0.0, .width = 0.1, .height = 0.1, .name = "'leak, wet'",
                           .constant = false, .file = "leak.src.tmp"};
    const ParamSource air{.type = 2, .boundary = 2, .x = 0.2, .y = 0.2, .width = 0.1, .height = 0.2,
                          .name = "Ventilation", .value = 0.5};
    m.sources = {lamp, leak, air};
    return m;
}

namespace {

// Returns n records in which te rises by 1 and rads by 100 from one to the next, rads starting at
// 0, while fi stays constant. climate(-5, 0.8, 24) thus ends at te = 18 and rads = 2300.
std::vector<ClimateRecord> climate(float te, float fi, int n)
{
    std::vector<ClimateRecord> r;
    for (int k = 0; k < n; ++k) {
        ClimateRecord c;
        c.te = te + static_cast<float>(k);
        c.fi = fi;
        c.rads = 100.0f * static_cast<float>(k);
        r.push_back(c);
    }
    return r;
}

} // namespace

void writeHeatOnly(const std::string &dir)
{
    writeParamFile(dir + "/input.dat", heatOnlyModel());
    // As many records as the model has steps (nsteps = 24).
    writeClimateFile(dir + "/west.bcli", climate(-5.0f, 0.8f, 24));
}

void writeAllBranches(const std::string &dir)
{
    writeParamFile(dir + "/input.dat", allBranchesModel());
    // The climate and series files of this model all hold fewer entries than its five steps, so a
    // run cannot take a new entry at every step.
    writeClimateFile(dir + "/west.bcli", climate(0.0f, 0.8f, 3));
    writeClimateFile(dir + "/east.bcli", climate(20.0f, 0.5f, 3));
    // Named twice in the model, as presname and in m.series, so a change of these values reaches
    // both uses.
    writeTextLines(dir + "/pressure.txt", {"98000", "97000.5", "99000"});
    writeTextLines(dir + "/airflow_x.txt", {"0.0", "0.5", "1.0"});
    writeTextLines(dir + "/airflow_y.txt", {"-0.5"});
    writeTextLines(dir + "/wind.txt", {"2.5", "3.5"});
    writeTextLines(dir + "/zone.txt", {"21.0", "22.0", "20.5", "19.0"});
    writeTextLines(dir + "/dt_mod.dat", {"600", "1200", "900"});
    writeTextLines(dir + "/mdt_mod.dat", {"1", "3", "1"});
    writeTextLines(dir + "/leak.src.tmp", {"3 1e-6", "5 2e-6"});
    // Initial fields on the model grid: 4 x 3 stored cells, the values of one
    // column together.
    const std::vector<std::string> head = {"4 3", "0.0 0.05 0.1 0.2 0.3", "0.0 0.1 0.2 0.4"};
    std::vector<std::string> te = head, w = head;
    // Twelve values, void cell included: 10 11 12 belong to the first column, 13 14 15 to the
    // second.
    te.push_back("10 11 12 13 14 15 16 17 18 19 20 21");
    // The repeat count stands for twelve equal values, one for each stored cell.
    w.push_back("12*20.5");
    writeTextLines(dir + "/teini.dat", te);
    writeTextLines(dir + "/fiini.dat", w);
}

ParamMaterial solidBrick()
{
    ParamMaterial brick;
    brick.name = "Solid brick";
    brick.teini = 15.0;
    brick.fiini = 0.7;
    brick.por = 0.31;
    brick.lambdax = brick.lambday = {{0.0, 0.6}, {250.0, 1.2}};
    brick.mux = brick.muy = {{0.0, 10.0}};
    // The redistribution values below are a tenth of these at each point. Both tables end at 250,
    // the last sorption value, so they reach up to saturation.
    brick.suctionx = brick.suctiony = {{0.0, 1e-12}, {10.0, 1e-10}, {100.0, 4e-9}, {250.0, 4e-8}};
    brick.redistx = brick.redisty = {{0.0, 1e-13}, {10.0, 1e-11}, {100.0, 4e-10}, {250.0, 4e-9}};
    brick.sorption = {{0.0, 0.0}, {0.5, 3.0}, {0.8, 6.0}, {0.95, 15.0}, {1.0, 250.0}};
    return brick;
}

} // namespace kfix
