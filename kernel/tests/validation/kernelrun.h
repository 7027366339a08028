// Runs v2dcore on a model described with the parameter-file writer and reads
// back the state of every material cell from the monitor files, which hold
// temperature and relative humidity with eight decimals.
#pragma once

#include "paramwriter.h"

#include <functional>
#include <string>
#include <vector>

namespace valid {

// One monitor file: per output step its step number and one value per
// monitor cell, in the order of the parameter file.
struct MonitorFile {
    std::vector<int> steps;
    std::vector<std::vector<double>> values;

    // Values of the record of step k; throws when there is none.
    const std::vector<double> &at(int k) const;
};

// Reads a monitor file of nmon cells: a record is the step number followed by
// the values, a line break after every hundred values.
MonitorFile readMonitorFile(const std::string &path, int nmon);

// A material cell of the kernel grid and the position of its node [m].
struct Node {
    int i = 0, j = 0;
    double x = 0.0, y = 0.0;
};

// The material cells of m, i outer and j inner, with their node positions:
// the midpoint of the cell, or the face towards a neighbour that presents a
// boundary in that direction (the west or south one first).
std::vector<Node> materialNodes(const ravotest::ParamModel &m);

// A material of constant conductivity and heat capacity that holds no water
// (its initial humidity is 0 and its storage function starts at 0).
ravotest::ParamMaterial dryMaterial(double lambda, double rho, double cap, double teini);

// Faces 0, l/n, ..., l.
std::vector<double> uniformFaces(double l, int n);

struct KernelResult {
    std::string dir;             // the run's folder (removed once its monitor files are read)
    std::vector<Node> nodes;     // the monitor cells
    MonitorFile te;              // temperature [°C]
    MonitorFile fi;              // relative humidity [-]
};

// Makes the material cells of m monitor cells (all of them, or those that
// monitored accepts; a parameter file holds at most 32767), writes m into a fresh
// folder, lets writeFiles add the files m names (climate, series, initial
// fields), runs v2dcore there with the given number of computing threads and
// reads the monitor files.  A run that fails is a test failure with the
// kernel's console output.
KernelResult runKernel(const std::string &tag, ravotest::ParamModel m,
                       const std::function<void(const std::string &dir)> &writeFiles, int threads = 1,
                       const std::function<bool(const Node &)> &monitored = nullptr);

// The largest error of a case on a grid of cell width h.
struct GridError {
    double h;                    // [m]
    double error;                // in the unit of the compared quantity
};

// Prints the errors and their orders of convergence, and checks that the
// error on the finest grid (the last) is below bound and that every
// refinement reduces the error at least with the order minOrder.
void expectConvergence(const std::vector<GridError> &e, double bound, double minOrder, const std::string &what);

// A model with nothing switched on: no equation solved, no vapour, liquid
// or latent-heat terms, air pressure 101300 Pa, convergence measured on the
// unscaled changes; the cases switch on what they check.
ravotest::ParamModel quietModel(const std::string &title);

// A boundary that carries no radiation and no rain.
ravotest::ParamBoundary calmBoundary(const std::string &climname, double alfa, double sd);

// A climate record of constant air temperature and humidity, without
// radiation and rain.
ravotest::ClimateRecord calmClimate(float te, float fi);

} // namespace valid
