// From a file name to its climate type, its parameter numbers and its reader.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ravoclimate {

class Outer;

// Type codes of getClimateType.
enum ClimateType : int {
    kTypeUnknown = 0,
    kTypeRBC = 1,
    kTypeRAC = 2,
    kTypeTRY1990 = 3,
    kTypeTRY2004 = 4,
    kTypeTRY2011 = 5,
    kTypeEPW = 6,
    kTypeIWC = 7,
    kTypeWET = 8,
    kTypeKLI = 9,
};

// The last three characters of the name, upper-cased; empty when shorter.
std::string typeLetters(const std::string &fileName);
// Reference year of a .DAT/.TRY file from its third line: 1990, 1991, 2004 or 2011; 0 when it cannot be read.
int referenceYear(const std::string &fileName);
int climateTypeOf(const std::string &fileName);
// The parameter numbers that setClimateFile takes for a file of the type, in
// order; reader (made by createReader for the type) tells whether an EPW file
// has ground depths.
std::vector<int> parameterNumbersOf(int type, const Outer *reader);
// The same for a file, its type and reader found from its name.
std::vector<int> parameterNumbersOf(const std::string &fileName);
// A new reader for a file of the type, or none when the type cannot be read.
std::unique_ptr<Outer> createReader(int type, const std::string &fileName);
// The parameter numbers of an indoor model type; empty for an unknown type.
std::vector<int> derivedParameterNumbers(int type);

} // namespace ravoclimate
