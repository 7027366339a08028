// A layered wall built through the library's C entries, for the tests and
// the benchmark of the time step.
#pragma once

#include "libravo1dkernel.h"

#include <vector>

namespace ravo1dtest {

struct Layer {
    double thickness = 0.1; // [m]
    int elements = 10;
    double lambda = 1.0;    // [W/(m K)]
    double rho = 2000.0;    // [kg/m³]
    double cap = 1000.0;    // [J/(kg K)]
    double mu = 10.0;       // vapour diffusion resistance factor
    // Storage function points (fi, w); none for a wall without moisture.
    std::vector<double> sorfi, sorw;
    double liquid = 0.0;    // liquid transport coefficient [m²/s], 0 = none
    double por = 0.3;
    // Tables in place of the constants above where given: conductivity over
    // water content (lambda is then its dry value), diffusion resistance over
    // relative humidity, liquid transport over water content.
    std::vector<double> lamw{}, lamv{}, mufi{}, muv{}, liqw{}, liqd{};
};

struct Climate {
    double alfaw = 8.0, alfae = 25.0; // [W/(m² K)]
    double sdw = -0.01, sde = -0.01;  // surface vapour resistance [m], negative = exactly |sd|
    double tew = 20.0, tee = 0.0;     // [°C]
    double fiw = 0.5, fie = 0.8;
    double rainw = 0.0;               // rain on the w side [kg/(m² h)]
    double press = 101325.0;
};

struct Settings {
    bool calte = true, calfi = false, caldw = false;
    double conver = 1.0e-10;
    int itmax = 100;
    int itstop = 10;
    bool atsc = false;
    int atn = 2, atm = 2;
    int resmode = 1;
    double rainabsorption = 0.0; // rain absorption factor of the w side
    bool zetazero = false;       // no vapour stored in the pore air
    double adjdt = 0.0;          // adjustment of the moisture sub-step
};

// Heat and moisture with liquid transport, rain absorbed at 0.7 on the w
// side, the given convergence criterion and iteration limit (0: the default).
Settings rainSettings(double conver, int itmax = 0);

// A brick layer with liquid transport and an insulation layer.
Layer brickLayer(double thickness, int elements);
Layer insulationLayer(double thickness, int elements);

// The w climate of hour h of a synthetic year: a yearly and a daily wave of
// the temperature and humidity, rain of 2 kg/(m² h) for five hours every
// 97 hours; the e side at 20 °C and 50 %.
Climate syntheticYear(int h);

// The entries a wall calls: those of the library linked in, or of another
// build of it (the benchmark compares two).
struct Api {
    decltype(&ravoCreateContext) createContext = ravoCreateContext;
    decltype(&ravoDeleteContext) deleteContext = ravoDeleteContext;
    decltype(&ravoSetGrid) setGrid = ravoSetGrid;
    decltype(&ravoSetParameterExt) setParameterExt = ravoSetParameterExt;
    decltype(&ravoSetSurfaceCondition) setSurfaceCondition = ravoSetSurfaceCondition;
    decltype(&ravoSetMaterial) setMaterial = ravoSetMaterial;
    decltype(&ravoSetMaterialFunction) setMaterialFunction = ravoSetMaterialFunction;
    decltype(&ravoTransBound) transBound = ravoTransBound;
    decltype(&ravoStep) step = ravoStep;
    decltype(&setNumThreads) numThreads = setNumThreads;
};

// Builds an instance of the layers; id() is 0 when a set-up entry failed.
class Wall {
public:
    Wall(const std::vector<Layer> &layers, const Settings &s, const Api &api = Api{});
    // Element boundaries x given; element e has the material of
    // layers[material[e] - 1] (its thickness and element count unused).
    Wall(const std::vector<Layer> &layers, const std::vector<double> &x,
         const std::vector<int> &material, const Settings &s, const Api &api = Api{});
    ~Wall();
    Wall(const Wall &) = delete;
    Wall &operator=(const Wall &) = delete;

    int id() const { return id_; }
    int ni() const { return static_cast<int>(x_.size()) + 1; }
    // Element boundaries [m].
    const std::vector<double> &x() const { return x_; }
    // Node positions: node 1 at x(1), node ni at the last boundary, the
    // interior nodes at the element centres.
    std::vector<double> nodes() const;

    // Sets the climate and runs one step; returns ravoStep's result.
    int step(const Climate &c, double dt, std::vector<double> &te, std::vector<double> &fi,
             std::vector<double> &w, int *flag = nullptr, pcb cb = nullptr, void *pd = nullptr);

    int it = 0;
    double resfi = 0.0, reste = 0.0;

private:
    void build(const std::vector<Layer> &layers, std::vector<int> ks, const Settings &s);

    Api api_;
    int id_ = 0;
    std::vector<double> x_;
};

} // namespace ravo1dtest
