// Writes kernel parameter files (and the climate files they name) from a
// small description of a model, laid out as the main program writes them:
// CR LF line ends, one blank between items, run-length cell fields, and the
// main program's '#' comments where it puts them.
//
// A model is described on the kernel's grid: faces x_0..x_nx and y_0..y_ny
// of nx x ny cells [m]; the kernel grid has ni = nx+2 and nj = ny+2 positions,
// its row i = 1 and i = ni and columns j = 1 and j = nj being boundary cells.
// Cell fields are held in kernel numbering, element (i-1)*nj + j-1 for cell
// (i, j), with the values the kernel reads (boundary numbers 1..nb, 0 none;
// material numbers 1..nmat, 0 void).
//
//     ravotest::ParamModel m;
//     m.setGrid({0, 0.1, 0.2, 0.3}, {0, 1});          // 3 x 1 cells
//     m.setCells({"111"}, {.west = 1, .east = 2});     // one material, sides
//     m.boundaries = {ravotest::climateBoundary("west.bcli"), ravotest::closedBoundary()};
//     m.materials = {ravotest::ParamMaterial{}};
//     ravotest::writeParamFile(dir + "/input.dat", m);
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace ravotest {

using Points = std::vector<std::pair<double, double>>; // (x, y) of a material table

struct ParamBoundary {
    double sd = 0.0;             // equivalent air layer [m]; < 0: minus a transfer coefficient
    double alfa = 8.0;           // heat transfer coefficient [W/(m²K)]
    bool lw45 = false;           // long-wave share 4.5 (T) or 6.5 (F)
    bool alfaclim = false;       // coefficient from the climate file
    double rainf = 0.0, rabs = 0.0, remis = 0.0; // written with four decimals
    int surfacetype = 0;
    int bctype = 0;              // 0 climate, 1 closed, 2 mirrored
    bool uset4 = false;
    bool htclw = true;           // alfa contains the long-wave part
    std::string climname;        // climate file (bctype 0 only)
    int ser1 = 0, ser2 = 0, ser3 = 0; // positions in the series-file list, 0 none
};

ParamBoundary climateBoundary(const std::string &climname, double alfa = 8.0, double sd = 0.0);
ParamBoundary closedBoundary();
ParamBoundary mirroredBoundary();

struct ParamMaterial {
    std::string name = "Brick";
    std::array<int, 3> color{200, 120, 40};
    double teini = 20.0, fiini = 0.8; // written "%5.2f %8.6f"
    bool lwini = false;
    double por = 0.3, rho = 1800.0, cap = 850.0; // written with six significant digits
    bool nofix = false, nofiy = false;
    // Tables in the order of the file; written as 5 (moisture storage: 9 in x)
    // and 7 significant digits, so give values that survive that.
    Points lambdax{{0.0, 0.8}}, lambday{{0.0, 0.8}};       // conductivity against water content
    Points lambdatx, lambdaty;                             // conductivity against temperature
    Points mux{{0.0, 10.0}}, muy{{0.0, 10.0}};             // diffusion resistance against fi
    Points suctionx, suctiony, redistx, redisty;           // liquid transport against water content
    Points sorption{{0.0, 0.0}, {0.8, 5.0}, {1.0, 150.0}}; // storage function (fi, w)
    Points enthalpy;                                       // specific enthalpy against temperature
};

struct ParamSource {
    int type = 0;                // 0 heat, 1 moisture, 2 air exchange
    int boundary = 0;            // associated boundary 1..nb, 0 none
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0; // [m], written with four decimals
    std::string name = "source";
    bool constant = true;
    double value = 0.0;          // constant value as the kernel reads it
    std::string file{};          // series file (not constant)
};

struct ParamModel {
    std::string title = "KVD - TRANSIENT HEAT & FLUID TRANSPORT";
    std::string outname = "ravo2dresult";

    // Control values in the kernel's variable slots 1..9 (index 0 is slot 1):
    // slot 7 sorption, 8 temperature, 9 moisture.
    std::array<bool, 9> cal{false, false, false, false, false, false, true, true, true};
    int nsteps = 10, maxit = 100;
    int iref1 = 2, jref1 = 2, iref2 = 2, jref2 = 2, nout = 1, itermod = 10;
    int atscSteps = 0, atscMaxstage = 0; // adaptive time-step control (0 0: off)
    bool lharm = false;
    double dt = 3600.0, conver = 1e-6, resdiv = 1e5; // "%8.3f %8.2e" and "1E5"
    std::array<double, 9> gds{};
    std::array<double, 9> urf{0.75, 0.75, 0.25, 0.0, 0.0, 0.0, 0.95, 0.80, 0.30};
    std::array<double, 9> sor{0.2, 0.2, 0.15, 0.0, 0.0, 0.0, 0.0, 0.15, 0.15};
    std::array<double, 9> snor{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.02, 1.0};
    std::array<int, 9> nsw{1, 1, 4, 1, 1, 1, 1, 20, 20};
    std::array<bool, 9> adi{};
    std::array<double, 14> parm{1.0, 0.00025, 0.7, 0.5, 0.0, 0.05, 0.0,
                                0.0, 93300.0, 0.0, 0.0, 0.0, 20.0, 0.8};

    std::string presname;        // air-pressure series; empty: none
    std::string dtname;          // step-length series; empty: constant step
    std::string cntname;         // repeat-count series; empty: none
    std::string startdate = "1.10.2025_0.00";
    std::array<bool, 8> outsel{true, true, true, true, false, false, false, false};

    // Grid: faces [m] and the axis radius.
    std::vector<double> x, y;
    double r0 = 0.0;
    // Cell fields, ni*nj each (see setCells).
    std::vector<int> bfx, bfy, bvx, bvy, ks;

    double press = 93300.0;      // written as "%g"
    std::vector<ParamBoundary> boundaries;
    std::vector<std::pair<int, int>> monitors; // (i, j) kernel cells
    std::vector<std::string> series;          // named series files

    bool lcalc = true;           // false: the file ends after the series names
    bool lcap = false, lvapd = true;
    std::string teininame, fiininame; // initial-field files; empty: none
    int fiinitype = 0;
    bool lfus = false, levap = true;
    std::vector<ParamMaterial> materials;
    std::vector<ParamSource> sources;

    int nx() const { return static_cast<int>(x.size()) - 1; }
    int ny() const { return static_cast<int>(y.size()) - 1; }
    int ni() const { return nx() + 2; }
    int nj() const { return ny() + 2; }
    // Element of a cell field for kernel cell (i, j).
    int &cell(std::vector<int> &field, int i, int j) { return field[static_cast<std::size_t>((i - 1) * nj() + j - 1)]; }
    int cell(const std::vector<int> &field, int i, int j) const
    {
        return field[static_cast<std::size_t>((i - 1) * nj() + j - 1)];
    }

    // Sets the faces and clears the cell fields.
    void setGrid(std::vector<double> xfaces, std::vector<double> yfaces);

    struct Sides {
        int west = 0, east = 0, south = 0, north = 0; // boundary on each outer side, 0 none
        int inner = 0;           // boundary between material and a void cell inside the grid
    };
    // Fills ks and the four boundary fields from a material map: one string
    // per row of cells, the top row (j = ny) first, one character per cell
    // (i = 1..nx): '1'..'9' a material number, '.' or '0' no material.  A face
    // between a material cell and a void one (or the outside of the grid)
    // carries the boundary of its side, or inner inside the grid.
    void setCells(const std::vector<std::string> &rows, Sides sides);

    // The model's text, CR LF line ends.
    std::string text() const;
};

// Writes the model's text to path.
void writeParamFile(const std::string &path, const ParamModel &m);

// One record of a per-surface climate file: seven 4-byte reals.
struct ClimateRecord {
    float fi = 0.5f;             // relative humidity [-]
    float te = 10.0f;            // air temperature [°C]
    float rads = 0.0f;           // radiation on the surface [W/m²]
    float rain = 0.0f;           // rain [kg/(m²h)]
    float alfas = 8.0f;          // heat transfer coefficient [W/(m²K)]
    float pa = 101300.0f;        // air pressure [Pa]
    float lwrad = 300.0f;        // atmospheric long-wave radiation [W/m²]
};

// Writes the records back to back, little-endian, without a header.
void writeClimateFile(const std::string &path, const std::vector<ClimateRecord> &records);

// Writes the lines with CR LF line ends (series files, initial fields).
void writeTextLines(const std::string &path, const std::vector<std::string> &lines);

// Number forms of the main program's writer (locale-independent).
std::string fmtFixed(double v, int width, int decimals);   // "%w.df"
std::string fmtSci(double v, int width, int digits);       // "%w.pe": p significant digits, E±ddd
std::string fmtG(double v);                                // "%g": at most 15 significant digits

} // namespace ravotest
