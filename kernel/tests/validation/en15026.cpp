#include "en15026.h"

#include <algorithm>
#include <cmath>

namespace valid::en15026 {

namespace {

constexpr double kRv = 462.0;         // gas constant of water vapour [J/(kg K)]
constexpr double kWaterDensity = 1000.0;
constexpr double kKelvin = 273.15;
constexpr double kSaturation = 146.0; // water content at zero suction [kg/m³]
constexpr double kDepth = 20.0;       // [m]
constexpr double kFirstCell = 5e-4;   // [m]

// Viscosity factor of liquid water as the kernel applies it to its liquid
// transport coefficients (1 at 20 °C).
double viscosityFactor(double t) { return 1.002397093 / (0.153282 * std::exp(206.635 / (80.7423 + t)) - 0.189622); }
// Vapour permeability of still air as the kernel computes it [kg/(m s Pa)].
double stillAir(double t, double p) { return 1.968e-7 * std::pow(kKelvin + t, 0.81) / p; }

// dw/ds of the storage function [kg/(m³ Pa)].
double dwds(double s)
{
    const double a = std::pow(8e-8 * s, 1.6);
    return -kSaturation * 0.375 * std::pow(1.0 + a, -1.375) * 1.6 * a / s;
}

double humidityOf(double s, double te) { return std::exp(-s / (kWaterDensity * kRv * (te + kKelvin))); }

} // namespace

double suction(double fi, double te) { return -kWaterDensity * kRv * (te + kKelvin) * std::log(fi); }

double waterContent(double s) { return kSaturation / std::pow(1.0 + std::pow(8e-8 * s, 1.6), 0.375); }

double liquidConductivity(double w)
{
    const double d = w - 73.0;
    return std::exp(-39.2619 + 0.0704 * d - 1.7420e-4 * d * d - 2.7953e-6 * d * d * d - 1.1566e-7 * d * d * d * d +
                    2.5969e-9 * d * d * d * d * d);
}

double vapourPermeability(double w, double te)
{
    const double r = 1.0 - w / kSaturation;
    return 1.0 / (kRv * (te + kKelvin)) * 26.1e-6 / 5.6 * r / (0.503 * r * r + 0.497);
}

double thermalConductivity(double w) { return 1.5 + 15.8e-3 * w; }

double heatCapacity(double w) { return 1.824e6 + 4180.0 * w; }

double saturationPressure(double te) { return 610.78 * std::exp(17.08 * te / (234.18 + te)); }

double initialWaterContent() { return waterContent(suction(kInitialHumidity, kInitialTemperature)); }

std::vector<double> faces(int cells)
{
    // Growth factor r of the widths kFirstCell r^k that fill kDepth, by bisection.
    auto depth = [&](double r) { return kFirstCell * (std::pow(r, cells) - 1.0) / (r - 1.0); };
    double lo = 1.0 + 1e-9, hi = 2.0;
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (lo + hi);
        (depth(mid) < kDepth ? lo : hi) = mid;
    }
    std::vector<double> f{0.0};
    double h = kFirstCell;
    for (int k = 0; k < cells; ++k, h *= lo)
        f.push_back(f.back() + h);
    f.back() = kDepth;
    return f;
}

ravotest::ParamModel model(int cells, double urf9)
{
    constexpr double t = kAirTemperature;
    ravotest::ParamModel m;
    m.title = "EN 15026 moisture uptake of a semi-infinite wall";
    m.setGrid(faces(cells), {0.0, 1.0});
    m.setCells({std::string(static_cast<std::size_t>(cells), '1')}, {.west = 1, .east = 2});
    ravotest::ParamBoundary air = ravotest::climateBoundary("air.bcli", kHeatTransfer, -kVapourTransfer);
    air.rabs = 0.0;
    air.remis = 0.0;
    air.rainf = 0.0;
    m.boundaries = {air, ravotest::closedBoundary()};
    m.press = kAirPressure;
    m.parm[8] = kAirPressure;

    ravotest::ParamMaterial mat;
    mat.name = "EN 15026 benchmark material";
    mat.teini = kInitialTemperature;
    mat.fiini = initialWaterContent();
    mat.lwini = true;
    mat.por = kSaturation / kWaterDensity;
    mat.rho = 1824.0;
    mat.cap = 1000.0;
    mat.lambdax = {{0.0, thermalConductivity(0.0)}, {kSaturation, thermalConductivity(kSaturation)}};
    mat.lambday = mat.lambdax;
    mat.lambdatx = {{0.0, thermalConductivity(0.0)}}; // the water-content table adds the rest
    mat.lambdaty = mat.lambdatx;

    // Storage function at 30 °C, the suction from 1e4 to 1e9 Pa in 120
    // logarithmic steps, and the dry and the saturated end.
    mat.sorption = {{0.0, 0.0}};
    for (int k = 120; k >= 0; --k) {
        const double s = 1e4 * std::pow(10.0, k / 24.0);
        mat.sorption.emplace_back(humidityOf(s, t), waterContent(s));
    }
    mat.sorption.emplace_back(1.0, kSaturation);

    // Liquid transport coefficient D_w = K_l ds/dw [m²/s] over the water
    // content, divided by the kernel's viscosity factor at 30 °C; every
    // 2 kg/m³ and closer near saturation.
    auto liquid = [&](double w) {
        double slo = 0.0, shi = 1e12; // suction of w by bisection
        for (int k = 0; k < 200; ++k) {
            const double mid = 0.5 * (slo + shi);
            (waterContent(mid) > w ? slo : shi) = mid;
        }
        const double s = 0.5 * (slo + shi);
        return liquidConductivity(w) / -dwds(s) / viscosityFactor(t);
    };
    for (double w = 2.0; w < kSaturation - 1.0; w += 2.0)
        mat.redistx.emplace_back(w, liquid(w));
    for (double w : {145.0, 145.5, 145.9})
        mat.redistx.emplace_back(w, liquid(w));
    mat.redisty = mat.redistx;
    mat.suctionx = mat.redistx;
    mat.suctiony = mat.redistx;

    // Vapour diffusion resistance over the humidity: still air as the kernel
    // computes it against the material's permeability, at 30 °C.
    std::vector<double> fis;
    for (int k = 0; k <= 18; ++k)
        fis.push_back(0.05 * k);
    for (int k = 91; k <= 99; ++k)
        fis.push_back(0.01 * k);
    for (double f : {0.995, 0.999})
        fis.push_back(f);
    mat.mux.clear();
    for (double f : fis) {
        const double w = f > 0.0 ? waterContent(suction(f, t)) : 0.0;
        mat.mux.emplace_back(f, stillAir(t, kAirPressure) / vapourPermeability(w, t));
    }
    mat.muy = mat.mux;
    m.materials = {mat};

    m.lcap = true;
    m.lvapd = true;
    m.levap = true;
    m.lfus = false;
    // The default numerical parameters of a new project.
    m.maxit = 1500;
    m.conver = 1e-6;
    m.urf[8] = urf9;
    m.itermod = 1000;
    m.dt = 3600.0;
    m.nsteps = 365 * 24;
    m.nout = 24;
    return m;
}

void writeClimate(const std::string &dir)
{
    ravotest::ClimateRecord c;
    c.te = static_cast<float>(kAirTemperature);
    c.fi = static_cast<float>(kAirHumidity);
    c.rads = 0.0f;
    c.rain = 0.0f;
    c.lwrad = 0.0f;
    c.alfas = static_cast<float>(kHeatTransfer);
    c.pa = static_cast<float>(kAirPressure);
    ravotest::writeClimateFile(dir + "/air.bcli", {c});
}

} // namespace valid::en15026
