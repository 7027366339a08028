/*
 * Works out from a file name which format a climate file has. The last three letters decide it,
 * except for DAT and TRY, where the third line of the content is read as well. The type code then
 * selects both the reader in createReader and the number list in parameterNumbersOf, so a new type
 * needs an entry in each. For EPW the list also depends on the reader, which must therefore be
 * created first.
 */
#include "filetypes.h"

#include "ClimateFile.h"
#include "EPWClimate.h"
#include "IWECClimate.h"
#include "RAClimate.h"
#include "RBClimate.h"
#include "RavoClimate.h"
#include "TRY2011Climate.h"
#include "ZBPClimate.h"
#include "textutil.h"

#include <string_view>
#include <utility>

namespace ravoclimate {

// Without the length test, size() - 3 would wrap around for a name such as "ab". No dot is looked
// for: "a.epw" and "myepw" both give "EPW".
std::string typeLetters(const std::string &fileName)
{
    if (fileName.size() < 3)
        return {};
    return upperCase(std::string_view(fileName).substr(fileName.size() - 3));
}

int referenceYear(const std::string &fileName)
{
    std::optional<ClimateFile> file = ClimateFile::open(fileName);
    if (!file)
        return 0;
    std::string line;
    // A failed read clears the line, so a file shorter than three lines gives an empty third line,
    // which holds neither word and ends as 2004.
    for (int i = 0; i < 3; ++i)
        if (!file->readLine(line))
            line.clear();
    const std::string third = upperCase(line);
    const bool meter = third.find("METER") != std::string::npos;
    const bool grad = third.find("GRAD") != std::string::npos;
    // Both words must be tested first; otherwise a line with METER and GRAD would count as 1991.
    if (meter && grad)
        return 1990;
    if (grad)
        return 1991;
    if (meter)
        return 2011;
    return 2004;
}

int climateTypeOf(const std::string &fileName)
{
    // Types that the last three letters of the name decide alone.
    static const std::pair<std::string_view, int> kTypeOfLetters[] = {
        {"RBC", kTypeRBC}, {"RAC", kTypeRAC}, {"KLI", kTypeKLI},
        {"WET", kTypeWET}, {"EPW", kTypeEPW}, {"IWC", kTypeIWC},
    };
    const std::string letters = typeLetters(fileName);
    for (auto [suffix, type] : kTypeOfLetters)
        if (letters == suffix)
            return type;
    if (letters == "DAT" || letters == "TRY") {
        switch (referenceYear(fileName)) {
        case 1990:
        case 1991: return kTypeTRY1990;
        case 2004: return kTypeTRY2004;
        case 2011: return kTypeTRY2011;
        default: return kTypeUnknown;
        }
    }
    return kTypeUnknown;
}

std::vector<int> parameterNumbersOf(int type, const Outer *reader)
{
    switch (type) {
    case kTypeRBC:
    case kTypeRAC:
    case kTypeIWC:
        return {0, 1, 2, 3, 4, 5};
    case kTypeKLI:
        return {5, 33};
    case kTypeWET:
        return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    case kTypeTRY1990:
    case kTypeTRY2004:
    case kTypeTRY2011:
        return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    case kTypeEPW: {
        // 35 asks for the ground-temperature depths when the file has some.
        const auto *header = dynamic_cast<const EPWClimate *>(reader);
        // The cast gives null for a null reader or one of another class, which then takes the
        // shorter list.
        if (header && header->groundDepthCount() > 0)
            return {0, 1, 2, 3, 4, 5, 34, 35};
        return {0, 1, 2, 3, 4, 5, 34};
    }
    default:
        return {-1, -1, -1, -1, -1, -1};
    }
}

std::vector<int> parameterNumbersOf(const std::string &fileName)
{
    const int type = climateTypeOf(fileName);
    // The temporary reader lives until the end of this statement, long enough for the list to be
    // chosen.
    return parameterNumbersOf(type, createReader(type, fileName).get());
}

std::unique_ptr<Outer> createReader(int type, const std::string &fileName)
{
    switch (type) {
    case kTypeRBC: return std::make_unique<RBClimate>(fileName);
    case kTypeRAC: return std::make_unique<RAClimate>(fileName);
    case kTypeKLI: return std::make_unique<RavoClimate>(fileName);
    case kTypeWET: return std::make_unique<ZBPClimate>(fileName);
    case kTypeEPW: return std::make_unique<EPWClimate>(fileName);
    case kTypeIWC: return std::make_unique<IWECClimate>(fileName);
    case kTypeTRY1990: return std::make_unique<TRYClimate>(fileName);
    case kTypeTRY2004: return std::make_unique<TRY2004Climate>(fileName);
    case kTypeTRY2011: return std::make_unique<TRY2011Climate>(fileName);
    default: return nullptr;
    }
}

// A list must not exceed seven numbers, the room that callers of getParamInfoDerivated are told to
// give. Type 1 reaches seven because its repeated 22, 23 and 24 count.
std::vector<int> derivedParameterNumbers(int type)
{
    switch (type) {
    case 0: return {15, 16, 17, 18, 19, 20, 21};
    case 1: return {15, 22, 23, 24, 22, 23, 24};
    case 2: return {25, 26, 22, 23, 24};
    case 3: return {27, 28, 29, 30, 31, 32};
    default: return {};
    }
}

} // namespace ravoclimate
