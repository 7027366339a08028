// Analytic solutions of heat conduction and moisture transport that the
// kernel's results are checked against.  Everything here is closed-form or a
// converged series; nothing depends on the kernel.
#pragma once

#include <vector>

namespace valid {

// The first count positive roots of zeta tan(zeta) = bi (bi > 0): root n
// (1-based) lies in ((n-1) pi, (n-1) pi + pi/2).
std::vector<double> biotRoots(double bi, int count);

// Plane wall of thickness l, initially at temperature t0, whose face x = 0
// meets fluid at tinf with the Biot number bi = alpha l / lambda while the face
// x = l is adiabatic.  Temperature at depth x after the Fourier number
// fo = a t / l^2 (fo > 0).
double planeWallTemperature(double x, double l, double fo, double bi, double t0, double tinf);

// Steady conduction in the rectangle 0 <= x <= a, 0 <= y <= b whose side
// y = b is held at t1 and whose three other sides are held at 0: the Fourier
// series at an inner point.
double rectangleTemperature(double x, double y, double a, double b, double t1);

// Steady one-dimensional heat flow through layers in series between two
// fluids: the temperatures of the inner surface, of every interface and of
// the outer surface, in the order of the layers.
struct Layer {
    double thickness;            // [m]
    double lambda;               // [W/(m K)]
};
std::vector<double> seriesTemperatures(double tin, double alphain, const std::vector<Layer> &layers,
                                       double alphaout, double tout);

// Diffusion into a slab of thickness l, sealed at x = l, initially at u0,
// whose face x = 0 is held at u1 from time 0: the value at depth x after the
// Fourier number fo = d t / l^2 (fo > 0).
double slabUptakeValue(double x, double l, double fo, double u0, double u1);
// The fraction of the final uptake taken up after fo.
double slabUptakeFraction(double fo);

// Diffusion in a closed slab of thickness l whose initial profile is ua for
// x < xs and ub for x > xs: the value at x after the Fourier number
// fo = d t / l^2 (fo > 0).
double closedSlabStepValue(double x, double l, double xs, double fo, double ua, double ub);

// Steady conduction through the wall of a hollow cylinder whose inner surface
// (radius ri) is held at ti and whose outer surface (radius ro) is held at to:
// the temperature at radius r.
double cylinderTemperature(double r, double ri, double ro, double ti, double to);

// Order of convergence between two grids: log(e1/e2) / log(h1/h2).
double convergenceOrder(double e1, double h1, double e2, double h2);

} // namespace valid
