// Initial fields from files.
#pragma once

#include "state.h"

#include <string>

namespace v2d {

// What an initial-field file holds, in the units of its field.
enum class InitialQuantity {
    Temperature,      // [°C]
    RelativeHumidity, // [-]
    WaterContent,     // [kg/m³]
};

// Reads the initial-field file ctl.inputdir + name and sets the interior
// cells (i = 2..ni-1, j = 2..nj-1) of field by a bilinear interpolation
// between the centres of the stored cells, in which ks decides which stored
// cells contribute; on the model's own grid every cell takes its stored value.
// Prints one line on standard error when the stored grid is not the model's.
// A file that cannot be read, counts below 1, faces that are missing or do
// not increase, or a value that is not a number are an InputError naming the
// file, and field is left unchanged.  So is a value outside the range of the
// quantity: a temperature from -273.15 to 10000 °C and a relative humidity
// from 0 to 10.1 (the bounds the solver holds them within), a water content
// from 0 to 1000 kg/m³ (a cell full of water); the message names the value,
// its position and its line.  Values missing at the end count as 0.  The
// caller limits a relative humidity afterwards (at most 1.01) or derives it
// from a water content.
void readinitfield(KernelState &s, const std::string &name, InitialQuantity quantity, Array1<double> &field);

} // namespace v2d
