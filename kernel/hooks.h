// Call-out points of the time loop, the climate and the sources.
//
// A series name containing "dll" names an outside routine in a loadable
// library that would supply a source's values, and the other hooks are the
// places where such routines could see or change the climate and the step.
// This kernel never loads or runs code named by its input: a parameter file
// or a series name must not be able to make the kernel execute anything.  So
// the hooks stay empty; the calls remain where the time loop, the climate
// update and the sources make them, so that the flow reads as designed.
#pragma once

#include <span>
#include <string>

namespace v2d {

// Start of every step, before the climate is advanced: step length [s] and
// simulated time [s].  Changes nothing.
void stephook(double &dt, double &time);

// After a boundary's climate record is stored: boundary number, air pressure
// [Pa], temperature [°C], relative humidity [-], short-wave radiation [W/m²],
// long-wave radiation [W/m²], rain [kg/(m²h)], heat transfer coefficient
// [W/(m²K)] and the boundary's vapour resistance value as read.  Changes
// nothing.
void climatehook(int b, double &pa, double &te, double &fi, double &rads, double &lwrad, double &rain,
                 double &alfas, double &sd0);

// For a series-driven source whose series name contains "dll", in place of
// opening that file: source number, name, the nx+1 and ny+1 grid lines of its
// rectangle [m] and the width of the name.  Does nothing.
void sourcehook(int src, const std::string &name, int nxp, int nyp, std::span<const double> xlines,
                std::span<const double> ylines, int namewidth);

// The value of such a source from the state of its cells: sets result to 0.
void sourcevaluehook(int src, double dt, double time, int nx, int ny, std::span<const double> te,
                     std::span<const double> fi, std::span<const double> w, double &result);

} // namespace v2d
