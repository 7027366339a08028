// The C entry points of libravoclimate.so. No exception leaves them: integer
// codes raised inside come back as results, anything else as -99.
#define RAVOCLIMATE_BUILDING 1
#include "ravoclimate.h"

#include "Ashrae160P.h"
#include "CEN.h"
#include "ClimateException.h"
#include "EPWClimate.h"
#include "TC89.h"
#include "WTA.h"
#include "ClimateRegistry.h"
#include "DebugLog.h"
#include "Outer.h"
#include "codes.h"
#include "filetypes.h"
#include "runningmean.h"
#include "timescale.h"

#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

using namespace ravoclimate;

namespace {

// Callers of getParamInfo must supply room for this many numbers, whatever the file type, because
// the unused tail is filled with -1.
constexpr int kParamInfoSize = kParamNumberCount;   // entries of the caller's number list
// Both texts are literals, so the pointers that getStationName and getFileName return to them stay
// valid for the life of the library and must not be freed.
constexpr const char *kIdNotValid = "ID NOT VALID";
constexpr const char *kNotSet = "NOT SET";
// Days between 1899-12-30 and 1970-01-01.
constexpr double kUnixEpochDays = 25569.0;
// Tolerance when day numbers are turned back into whole seconds [s].
constexpr double kSecondTolerance = 1e-3;

DebugLog &debugLog()
{
    return DebugLog::instance();
}

ClimateRegistry &registry()
{
    return ClimateRegistry::instance();
}

long long climateCount()
{
    return (long long)registry().size();
}

// Gives the climate of an id, or null, which the entry points turn into kUnknownId or kIdNotValid.
// The registry keeps ownership, so the pointer must not be kept beyond a removal of the climate.
Climate *lookup(int id)
{
    DebugLog &log = debugLog();
    // Listing the entries walks the whole registry on every lookup, so it is done only while
    // tracing is on.
    if (log.trace()) {
        log.print("validClimate ", id, "\n");
        log.print("getClimate: number of climates=", climateCount(), "\n");
        for (const auto &[entryId, climate] : registry().climates())
            log.print("getClimate: ", id, " ", entryId, " ", (const void *)climate.get(), "\n");
    }
    return registry().find(id);
}

// Maps 20 to -20 and leaves -96 and 0 as they are, so a raised code can be told from a positive
// result that an operation returns normally.
int negativeOf(int code)
{
    return code <= 0 ? code : -code;
}

// Runs an object operation; a raised integer comes back as minus its absolute value.
template <typename F>
int guarded(F &&operation)
{
    // A normal return passes through unchanged, even when it is positive; only a raised code is
    // made negative. Operations that have no status of their own therefore end with kOk inside
    // their lambda.
    try {
        return operation();
    } catch (const ClimateException &e) {
        return negativeOf(e.code);
    } catch (...) {
        return kUnspecified;
    }
}

// The parameter values in the trace of the debug log, on one line.
void traceParameters(DebugLog &log, const double *params, int count)
{
    // A null list or a count below 1 writes only the line end, so callers may trace their
    // arguments before checking them.
    for (int i = 0; params && i < count; ++i)
        log.write(3, params[i], " ");
    log.write(3, "\n");
}

// Enters a new climate in the registry and gives its id: kOk, or
// kUnspecified with the id -1 when it cannot be entered. With logCount the
// debug log also gets the number of climates at level 2.
int enterClimate(std::unique_ptr<Climate> climate, int *id, bool logCount)
{
    DebugLog &log = debugLog();
    // The low 32 bits of the object's address, read as a signed number, identify the climate in
    // the log. It has to be taken before the move below, which leaves the pointer null.
    const long long ownNumber = (long long)std::int32_t(std::uintptr_t(climate.get()));
    log.write(1, "insertClimate ", ownNumber, "\n");
    // Ownership goes to the registry here, so from this line on the climate may be reached only
    // through its id.
    const int newId = registry().insert(std::move(climate), ownNumber);
    // A negative id marks a refused entry. The caller's id is set to -1 so that it cannot be
    // mistaken for an existing climate.
    if (newId < 0) {
        log.write(1, "insertClimate failed ", ownNumber, "\n");
        if (id)
            *id = -1;
        return kUnspecified;
    }
    log.write(3, "insertedClimate ", newId, "\n");
    if (logCount)
        log.write(2, "number of climates=", climateCount(), "\n");
    log.print("insertedClimate ", newId, "; \tnumber of climates=", climateCount(), "\n");
    if (id)
        *id = newId;
    return kOk;
}

// Reads the value of a code through the guard: kOk, the raised status, or
// kUndefinedValue when the climate does not define the code.
int valueOf(Climate *climate, int code, double &value)
{
    // Stays false when getValue raises, but the status is tested first, so a raised error is
    // reported as itself and not as kUndefinedValue. The argument value works in both directions:
    // what the caller puts in is visible to getValue.
    bool defined = false;
    const int status = guarded([&] {
        defined = climate->getValue(code, value);
        return kOk;
    });
    if (status != kOk)
        return status;
    return defined ? kOk : kUndefinedValue;
}

// Starts the calculation and then makes a step of zero hours without averaging. The step runs even
// after a failed start, and its own result is dropped: the caller sees only the status of
// startCalc.
int startOne(Climate *climate, int year, int month, int day, double hour)
{
    int result = guarded([&] { return climate->startCalc(year, month, day, hour); });
    guarded([&] { return climate->nextTimeStep(0.0, false); });
    return result;
}

// Replaces the model coefficients of a climate for one call.
class CoefficientSwap {
public:
    // The old coefficients are copied in the initialiser list, before the body overwrites them.
    CoefficientSwap(Climate *climate, const std::array<double, 4> &coefficients)
        : climate_(climate), saved_(climate->getModelCoefficients())
    {
        climate_->setModelCoefficients(coefficients);
    }
    // Restoring in the destructor covers every way out of the request, early error returns and
    // exceptions included. The climate must still exist at that point.
    ~CoefficientSwap() { climate_->setModelCoefficients(saved_); }
    // A copy would restore the saved values a second time, possibly over coefficients set in
    // between, so copying is ruled out.
    CoefficientSwap(const CoefficientSwap &) = delete;
    CoefficientSwap &operator=(const CoefficientSwap &) = delete;

private:
    Climate *climate_;
    // Held by value, so that setting the new coefficients cannot change what is restored.
    std::array<double, 4> saved_;
};

// Runs a request for an oriented surface on the climate of id, with the model
// coefficients replaced for the call when coefficients are given. The debug
// log names the request by whether it brings coefficients.
template <typename F>
int orientedRequest(int id, double azimuth, double inclination, double rain1, double rain2,
                    const std::array<double, 4> *coefficients, F &&request)
{
    if (coefficients) {
        const std::array<double, 4> &c = *coefficients;
        debugLog().write(2, "getOrientedClimateDataExt ", id, " ", azimuth, " ", inclination, " ", rain1, " ", rain2,
                         " ", c[0], " ", c[1], " ", c[2], " ", c[3], "\n");
    } else {
        debugLog().write(2, "getOrientedClimateData ", id, " ", azimuth, " ", inclination, " ", rain1, " ", rain2,
                         "\n");
    }
    // The request is logged before the lookup, so calls with an unknown id leave a trace too.
    Climate *climate = lookup(id);
    if (!climate)
        return kUnknownId;
    if (!coefficients)
        return request(climate);
    // Must be a named object that lives to the end of the function: the request is evaluated first
    // and the old coefficients return afterwards. An unnamed temporary would restore them before
    // the request ran.
    CoefficientSwap swap(climate, *coefficients);
    return request(climate);
}

// Works on a private copy of the value list and hands it back only on success, so a failing call
// leaves the caller's values as they were. With no value list the request still runs, on zeros,
// and only its status is of use.
int climateDataExt(Climate *climate, int mode, double azimuth, double inclination, double rain1, double rain2,
                   int count, const int *numbers, double *values)
{
    // Tested before the empty case, so that a null number list is an error only when there is
    // something to read from it. A count of zero or less is a success that does not touch the
    // climate.
    if (count > 0 && !numbers)
        return kInvalidParameter;
    if (count <= 0)
        return kOk;
    std::vector<double> local(std::size_t(count), 0.0);
    // The caller's values are loaded first because the climate gets them as input as well as
    // writing its results there.
    if (values)
        local.assign(values, values + count);
    int status = guarded([&] {
        climate->getClimateDataExt(mode, azimuth, inclination, rain1, rain2, count, numbers, local.data());
        return kOk;
    });
    if (status == kOk && values)
        std::copy(local.begin(), local.end(), values);
    return status;
}

// Computes all values into a local set and distributes them only after success. Each of the 12
// output pointers may be null when the caller does not need that value.
int orientedData(Climate *climate, int mode, double azimuth, double inclination, double rain1, double rain2,
                 double *const outputs[12])
{
    OrientedOutputs out{};
    int status = guarded([&] {
        climate->getOrientedClimateData(mode, azimuth, inclination, rain1, rain2, out);
        return kOk;
    });
    if (status != kOk)
        return status;
    // The results start at entry 1, the pointers at 0: outputs[0] receives out[1] and outputs[11]
    // receives out[12].
    for (int i = 0; i < 12; ++i)
        if (outputs[i])
            *outputs[i] = out[std::size_t(i + 1)];
    return kOk;
}

void printTime(const char *label, const std::tm &t)
{
    char text[64];
    // The tm fields count years from 1900 and months from 0, so tm_year 124 with tm_mon 0 prints
    // as 2024-01.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    std::string line = label;
    line += text;
    line += '\n';
    std::fputs(line.c_str(), stdout);
}

// Seconds by which local time is ahead of universal time at t.
long localOffset(std::time_t t)
{
    std::tm local{}, utc{};
    localtime_r(&t, &local);
    gmtime_r(&t, &utc);
    // mktime reads both broken-down times as local time, so their difference is the offset.
    // Without the same daylight saving flag the universal time would be shifted by the saving
    // hour. For 14:00 local and 12:00 universal time in summer, the result is 7200.
    utc.tm_isdst = local.tm_isdst;
    return long(std::difftime(std::mktime(&local), std::mktime(&utc)));
}

// Prints a day number and a Unix time in several forms and returns the Unix time as a day number
// in local time. With an offset of zero, cTime 86400 returns 25570. The day number dateTime does
// not enter the result.
double printConversions(double dateTime, long cTime)
{
    std::string line;
    line = "TDateTime: ";
    DebugLog::append(line, dateTime);
    line += '\n';
    std::fputs(line.c_str(), stdout);
    const double unixSeconds = (dateTime - kUnixEpochDays) * 86400.0;
    // Converting an infinite or undefined number to an integer has no defined result in C++, so
    // such input is shown as time 0.
    std::time_t ux = std::isfinite(unixSeconds) ? std::time_t(unixSeconds) : 0;
    // The day number is taken as local clock time, so the offset is removed to reach universal
    // time. For 25569.5 the seconds are 43200; with local time one hour ahead, ux becomes 39600.
    ux -= localOffset(ux);
    line = "C uxTime: ";
    DebugLog::append(line, (long long)ux);
    line += '\n';
    std::fputs(line.c_str(), stdout);
    std::time_t given = cTime;
    std::tm t{};
    gmtime_r(&given, &t);
    printTime("C time: ", t);
    localtime_r(&ux, &t);
    printTime("localtime: ", t);
    gmtime_r(&ux, &t);
    printTime("gmtime: ", t);
    std::time_t now = std::time(nullptr);
    line = "now: ";
    DebugLog::append(line, (long long)now);
    line += '\n';
    std::fputs(line.c_str(), stdout);
    // Goes to local time and back through mktime, so the printed pair shows whether the conversion
    // returns the second it started from. localtime_r also sets the daylight saving flag that
    // mktime needs.
    localtime_r(&given, &t);
    std::time_t back = std::mktime(&t);
    line = "mktime(";
    DebugLog::append(line, (long long)given);
    line += ") = ";
    DebugLog::append(line, (long long)back);
    line += '\n';
    std::fputs(line.c_str(), stdout);
    // Pushes the text out before returning, since stdout may be buffered when it is not a
    // terminal.
    std::fflush(stdout);
    return double(given + localOffset(given)) / 86400.0 + kUnixEpochDays;
}

// Whether a parameter count read from a double is usable: 1 point or more and
// not so many that the table cannot fit into count values.
bool pointCount(double value, long long &n)
{
    // The condition is negated as a whole so that an undefined number, for which every comparison
    // is false, is rejected too.
    if (!(value >= 0.5 && value < 1e9))
        return false;
    n = roundHalfUpLL(value);
    return true;
}

// Reads n pairs stored one after the other, x before y: values[0] and values[1] form the first
// point. It reads 2n numbers without a check, so the caller must have compared n with the length
// of the list first.
std::vector<std::pair<double, double>> points(const double *values, long long n)
{
    std::vector<std::pair<double, double>> out;
    for (long long i = 0; i < n; ++i)
        out.emplace_back(values[2 * i], values[2 * i + 1]);
    return out;
}

// The indoor model of a type over its parent, with the parameter layouts of
// setClimateDerivated; 0 or an error code.
int createIndoor(int parentId, int type, int count, const double *params, std::unique_ptr<Climate> &climate)
{
    // Needs at least one parameter, which setClimateDerivated ensures before it calls this.
    const int modelClass = roundHalfUp(params[0], -1);
    Climate *found = lookup(parentId);
    // Null for an unknown id, for a climate that is not outdoor and for one that is not an Outer.
    // Type 0 passes the null on to its model; types 1 to 3 answer with kInvalidParent. The models
    // get a plain pointer, while the registry goes on owning the parent.
    Outer *parent = found && found->isOutdoor() ? dynamic_cast<Outer *>(found) : nullptr;
    switch (type) {
    case 0: {
        auto model = std::make_unique<WTA>(parent, modelClass);
        if (modelClass == WTA::kUserClass) {
            // The user class reads its values from params[1] onwards and asks for at least seven
            // parameters: the class and six values.
            if (count <= 6)
                return kInvalidParameter;
            model->setUserValues(params + 1);
        }
        climate = std::move(model);
        return kOk;
    }
    case 1: {
        if (!parent)
            return kInvalidParent;
        auto model = std::make_unique<TC89>(parent, modelClass);
        if (modelClass == TC89::kUserClass) {
            long long n1 = 0, n2 = 0;
            // The layout is class, n1, n1 pairs, n2, n2 pairs. The order of the tests matters, as
            // each one makes the next read valid. With n1 = 2 and n2 = 3, n2 stands at params[6],
            // the second table fills params[7] to params[12], and at least 13 parameters are
            // needed.
            if (count <= 1 || !pointCount(params[1], n1) || count <= 2 * (n1 + 1) ||
                !pointCount(params[2 * n1 + 2], n2) || count <= 2 * (n1 + 1 + n2))
                return kInvalidParameter;
            model->setCurves(points(params + 2, n1), points(params + 2 * n1 + 3, n2));
        }
        climate = std::move(model);
        return kOk;
    }
    case 2: {
        if (!parent)
            return kInvalidParent;
        // params[1] is read for every class, so a second parameter is required even when no curve
        // is given.
        if (count == 1)
            return kInvalidParameter;
        auto model = std::make_unique<CEN>(parent, modelClass, params[1]);
        if (modelClass == TC89::kUserClass) {
            long long n = 0;
            // The layout is class, one value, n, n pairs. With n = 2 the pairs fill params[3] to
            // params[6], so at least 7 parameters are needed. A count of 2 is excluded first
            // because params[2] would not exist.
            if (count == 2 || !pointCount(params[2], n) || 2 * n + 2 >= count)
                return kInvalidParameter;
            model->setExcessCurve(points(params + 3, n));
        }
        climate = std::move(model);
        return kOk;
    }
    case 3:
        if (!parent)
            return kInvalidParent;
        // All six values, params[0] to params[5], are used; further ones are ignored.
        if (count < 6)
            return kInvalidParameter;
        climate = std::make_unique<Ashrae160P>(parent, modelClass, params[1], params[2], params[3], params[4],
                                               params[5]);
        return kOk;
    default:
        return kNotImplemented;
    }
}

} // namespace

extern "C" {

// Any failure while the type is being determined counts as an unknown type, so the caller has a
// single value to test and supports can build on it.
int getClimateType(const char *fileName)
{
    if (!fileName)
        return kTypeUnknown;
    debugLog().write(1, "_getClimateType for '", fileName, "'\n");
    debugLog().print("getClimateType: ", fileName, "\n");
    try {
        return climateTypeOf(fileName);
    } catch (...) {
        return kTypeUnknown;
    }
}

int supports(const char *fileName)
{
    debugLog().write(3, "supports ", fileName, " ?\n");
    return getClimateType(fileName) != kTypeUnknown ? 1 : 0;
}

// The list gives the parameter numbers in the order in which setClimateFile expects the values.
// Either output may be null, which lets a caller ask for the count alone.
void getParamInfo(const char *fileName, int *count, int *numbers)
{
    debugLog().write(3, "getParamInfo ", fileName, "\n");
    std::vector<int> list;
    try {
        list = parameterNumbersOf(fileName ? fileName : "");
    } catch (...) {
        // After an exception the caller sees a count of 6 whose numbers are all -1.
        list.assign(6, -1);
    }
    if (count)
        *count = int(list.size());
    if (numbers)
        for (int i = 0; i < kParamInfoSize; ++i)
            numbers[i] = std::size_t(i) < list.size() ? list[std::size_t(i)] : -1;
}

// Takes the count from getParamInfo, so the two cannot disagree, even after an error.
int getParamNumber(char *fileName)
{
    int count = 0;
    getParamInfo(fileName, &count, nullptr);
    return count;
}

// Unlike getParamInfo, it writes only as many numbers as the type has and adds no -1 entries.
void getParamInfoDerivated(int type, int *count, int *numbers)
{
    debugLog().write(3, "getParamInfo ", type, " ?\n");
    const std::vector<int> list = derivedParameterNumbers(type);
    // A type without parameters leaves both outputs untouched, so the caller has to preset the
    // count to recognise this case.
    if (list.empty())
        return;
    if (count)
        *count = int(list.size());
    if (numbers)
        for (std::size_t i = 0; i < list.size(); ++i)
            numbers[i] = list[i];
}

// Supports a call in two steps. If *count is too small, it is set to the needed size and
// kUnspecified comes back; a second call with that size fills the values. For three depths, a
// first call with *count = 0 sets it to 3.
int getInfoToParam(const char *fileName, int paramNumber, int *count, double *values)
{
    constexpr int kGroundDepthsParameter = 35;
    if (!fileName || paramNumber != kGroundDepthsParameter || typeLetters(fileName) != "EPW")
        return kNoParamInfo;
    try {
        // A temporary climate of the file, released on every path.
        EPWClimate climate(fileName);
        double n = 0.0;
        // The negated comparison also turns away an undefined number.
        if (!climate.getValue(kValueGroundDepthCount, n) || !(n > 0.0))
            return kNoParamInfo;
        const int depths = roundHalfUp(n, 0);
        if (!count || *count < depths) {
            if (count)
                *count = depths;
            return kUnspecified;
        }
        *count = depths;
        // The variable depth carries the index into getValue and the depth out of it, so it has to
        // be set anew in each pass. An entry that the climate does not define is returned as 0.0.
        for (int i = 0; i < depths; ++i) {
            double depth = i;
            if (!climate.getValue(kValueGroundDepth, depth))
                depth = 0.0;
            if (values)
                values[i] = depth;
        }
        return kOk;
    } catch (...) {
        return kUnspecified;
    }
}

// Builds a reader from a file, gives it the parameters and enters it in the registry. The id is
// written only by that last step, so after an earlier failure it keeps its old content.
int setClimateFile(int *id, const char *fileName, int nparams, const double *params)
{
    if (!fileName || (nparams > 0 && !params))
        return kInvalidParameter;
    DebugLog &log = debugLog();
    if (log.trace()) {
        log.write(3, "setClimateFile ", fileName, " nparams=", nparams, "\n");
        traceParameters(log, params, nparams);
    }
    try {
        // The type and the reader are made once: both may read the file.
        const int type = climateTypeOf(fileName);
        std::unique_ptr<Outer> reader = createReader(type, fileName);
        const std::vector<int> numbers = parameterNumbersOf(type, reader.get());
        // The values carry no numbers of their own and are matched by position, so one too many or
        // too few would shift their meaning. Only the exact count is accepted.
        if (nparams != int(numbers.size()))
            return kUnspecified;
        if (!reader)
            return kUnspecified;
        ParameterSet parameters;
        for (int k = 0; k < nparams; ++k) {
            const int number = numbers[std::size_t(k)];
            // A number outside the table makes its value be skipped, but the value still takes up
            // its place: params[k] belongs to numbers[k] throughout. The flag given separates a
            // parameter passed as 0 from one not passed.
            if (number >= 0 && number < kParamNumberCount) {
                parameters.value[std::size_t(number)] = params[k];
                parameters.given[std::size_t(number)] = true;
            }
        }
        int status;
        try {
            status = reader->setParameters(parameters);
        } catch (const ClimateException &e) {
            // The raised code keeps its sign here, unlike in guarded: a raised 20 comes back as
            // 20.
            status = e.code;
        }
        if (status != kOk)
            return status;
        return enterClimate(std::move(reader), id, true);
    } catch (...) {
        return kUnspecified;
    }
}

// Creates an indoor climate over a registered outdoor one and enters it under an id of its own. As
// in setClimateFile, raised codes are returned with their sign unchanged.
int setClimateDerivated(int *id, int parentId, int type, int count, const double *params)
{
    DebugLog &log = debugLog();
    if (log.trace()) {
        log.write(3, "setClimateDerivated ", parentId, " ", type, " ", count, "\n");
        traceParameters(log, params, count);
    }
    if (count < 1)
        return kTooFewParameters;
    if (!params)
        return kInvalidParameter;
    // Set before anything can fail in the creation below, so that an error leaves no old id
    // behind. The two argument checks above return before this and do not touch it.
    if (id)
        *id = -1;
    try {
        std::unique_ptr<Climate> climate;
        const int status = createIndoor(parentId, type, count, params, climate);
        if (status != kOk)
            return status;
        return enterClimate(std::move(climate), id, false);
    } catch (const ClimateException &e) {
        return e.code;
    } catch (...) {
        return kUnspecified;
    }
}

int finalizeClimateS(int id)
{
    DebugLog &log = debugLog();
    log.print("deleteClimate1 ", id, "; \tnumber of climates=", climateCount(), "\n");
    // An unknown id only skips these log lines; the result is kOk either way, so removing a
    // climate twice is no error.
    if (registry().remove(id)) {
        log.write(1, "deleteClimate (", id, "): number of climates=", climateCount(), "\n");
        log.write(2, "deleteClimate: number of climates=", climateCount(), "\n");
    }
    log.print("deleteClimate2 ", id, "; \tnumber of climates=", climateCount(), "\n");
    return kOk;
}

int finalizeClimate(void)
{
    DebugLog &log = debugLog();
    log.write(3, "finalizeClimate\n");
    // The ids must be logged before the registry is cleared, as they are gone afterwards.
    for (const auto &[id, climate] : registry().climates())
        log.print("finalizeClimate1 ", id, "\n");
    registry().clear();
    log.print("finalizeClimate2 ", climateCount(), "\n");
    return kOk;
}

int startCalcS(int id, int year, int month, int day, double hour)
{
    debugLog().write(3, "startCalcS ", id, " ", year, " ", month, " ", day, " ", hour, "\n");
    Climate *climate = lookup(id);
    if (!climate)
        return kUnknownId;
    return startOne(climate, year, month, day, hour);
}

// Starts every registered climate, even after one has failed, and returns the sum of the results.
// The sum need not be a code that decodeError knows: two climates at -20 give -40.
int startCalc(int year, int month, int day, double hour)
{
    debugLog().write(3, "startCalc ", year, " ", month, " ", day, " ", hour, "\n");
    int sum = 0;
    for (const auto &[id, climate] : registry().climates())
        sum += startOne(climate.get(), year, month, day, hour);
    return sum;
}

int nextTimeStepS(int id, double hours, int averageOverStep)
{
    debugLog().write(2, "nextTimeStepS ", id, " ", hours, " ", averageOverStep, "\n");
    Climate *climate = lookup(id);
    if (!climate)
        return kUnknownId;
    // Any nonzero averageOverStep switches averaging on.
    return guarded([&] { return climate->nextTimeStep(hours, averageOverStep != 0); });
}

// As with startCalc, a failing climate does not hold back the others, and the result is the sum of
// the single results.
int nextTimeStep(double hours, int averageOverStep)
{
    debugLog().write(2, "nextTimeStep ", hours, " ", averageOverStep, "\n");
    int sum = 0;
    // A structured binding cannot be captured by clang before version 16.
    for (const auto &entry : registry().climates()) {
        const auto &climate = entry.second;
        sum += guarded([&] { return climate->nextTimeStep(hours, averageOverStep != 0); });
    }
    return sum;
}

int getNumberOfTimeStepsS(int id, int *steps)
{
    Climate *climate = lookup(id);
    if (!climate)
        return kUnknownId;
    int n = 0;
    int status = guarded([&] {
        n = climate->getNumberOfTimeSteps();
        return kOk;
    });
    // Written before the status is looked at, so a failed query appears in the log with the count
    // 0.
    debugLog().write(2, "nextNumberOfTimeStepsS ", id, " ", n, "\n");
    if (status == kOk && steps)
        *steps = n;
    return status;
}

int setManualMonth(int id, int month)
{
    debugLog().write(2, "setManualMonth ", id, " ", month, "\n");
    Climate *climate = lookup(id);
    if (!climate)
        return kUnknownId;
    climate->setManualMonth(month);
    return kOk;
}

int getClimateData(int id, double *pressure, double *temperature, double *relHumidity)
{
    debugLog().write(2, "getClimateData ", id, "\n");
    Climate *climate = lookup(id);
    if (!climate)
        return kUnknownId;
    // The values are collected in locals, so the caller's variables change only when the whole
    // query has succeeded.
    double p = 0, t = 0, rh = 0;
    int status = guarded([&] {
        climate->getClimateData(p, t, rh);
        return kOk;
    });
    if (status != kOk)
        return status;
    if (pressure)
        *pressure = p;
    if (temperature)
        *temperature = t;
    if (relHumidity)
        *relHumidity = rh;
    return kOk;
}

int getClimateDataExt(int id, int mode, double azimuth, double inclination, double rain1, double rain2, int count,
                      const int *numbers, double *values)
{
    // The null pointer leaves the climate's own model coefficients in force.
    return orientedRequest(id, azimuth, inclination, rain1, rain2, nullptr, [&](Climate *climate) {
        return climateDataExt(climate, mode, azimuth, inclination, rain1, rain2, count, numbers, values);
    });
}

int getClimateDataExt2(int id, int mode, double azimuth, double inclination, double rain1, double rain2,
                       double coef1, double coef2, double coef3, double coef4, int count, const int *numbers,
                       double *values)
{
    // Applies to this call only; once it returns, the climate has its former coefficients again.
    const std::array<double, 4> coefficients{coef1, coef2, coef3, coef4};
    return orientedRequest(id, azimuth, inclination, rain1, rain2, &coefficients, [&](Climate *climate) {
        return climateDataExt(climate, mode, azimuth, inclination, rain1, rain2, count, numbers, values);
    });
}

int getOrientedClimateData(int id, int mode, double azimuth, double inclination, double rain1, double rain2,
                           double *shortWave, double *diffuseSky, double *groundReflected,
                           double *atmosphericLongWave, double *longWaveEmission, double *reflectedLongWave,
                           double *drivingRain, double *heatTransfer, double *cosIncidence, double *windFactor,
                           double *tanSunHeight, double *tanAzimuthDiff)
{
    // The position decides which result a pointer receives, so this order must match the numbering
    // of the results from 1 to 12 in orientedData.
    double *const outputs[12] = {shortWave, diffuseSky, groundReflected, atmosphericLongWave,
                                 longWaveEmission, reflectedLongWave, drivingRain, heatTransfer,
                                 cosIncidence, windFactor, tanSunHeight, tanAzimuthDiff};
    return orientedRequest(id, azimuth, inclination, rain1, rain2, nullptr, [&](Climate *climate) {
        return orientedData(climate, mode, azimuth, inclination, rain1, rain2, outputs);
    });
}

int getOrientedClimateData2(int id, int mode, double azimuth, double inclination, double rain1, double rain2,
                            double coef1, double coef2, double coef3, double coef4, double *shortWave,
                            double *diffuseSky, double *groundReflected, double *atmosphericLongWave,
                            double *longWaveEmission, double *reflectedLongWave, double *drivingRain,
                            double *heatTransfer, double *cosIncidence, double *windFactor, double *tanSunHeight,
                            double *tanAzimuthDiff)
{
    const std::array<double, 4> coefficients{coef1, coef2, coef3, coef4};
    // Must keep the same order as in getOrientedClimateData.
    double *const outputs[12] = {shortWave, diffuseSky, groundReflected, atmosphericLongWave,
                                 longWaveEmission, reflectedLongWave, drivingRain, heatTransfer,
                                 cosIncidence, windFactor, tanSunHeight, tanAzimuthDiff};
    return orientedRequest(id, azimuth, inclination, rain1, rain2, &coefficients, [&](Climate *climate) {
        return orientedData(climate, mode, azimuth, inclination, rain1, rain2, outputs);
    });
}

int getValue(int id, int code, double *value)
{
    debugLog().write(2, "getValue id=", id, " which=", code, "\n");
    Climate *climate = lookup(id);
    if (!climate)
        return kUnknownId;
    // The caller's content goes in as well as out, since some codes read an index from it, as
    // kValueGroundDepth does with the depth number. It is replaced only on success.
    double v = value ? *value : 0.0;
    const int status = valueOf(climate, code, v);
    if (status != kOk)
        return status;
    if (value)
        *value = v;
    return kOk;
}

// Reads several codes in one call. As in getValue, each entry of values is input and output, and a
// null list only checks whether the codes can be read.
int getValueExt(int id, const int *codes, double *values, int count)
{
    DebugLog &log = debugLog();
    log.write(2, "getValueExt id=", id, " count=", count, "\n");
    Climate *climate = lookup(id);
    if (!climate)
        return kUnknownId;
    if (count > 0 && !codes)
        return kInvalidParameter;
    int result = kOk;
    for (int i = 0; i < count; ++i) {
        double v = values ? values[i] : 0.0;
        const int status = valueOf(climate, codes[i], v);
        // The first failure ends the loop. Entries before it already hold new values, and those
        // from it onwards are unchanged, so a failing call can leave a partly updated list.
        if (status != kOk) {
            result = status;
            break;
        }
        if (values)
            values[i] = v;
        log.write(3, "which=", codes[i], " value=", v, "\t");
    }
    log.write(3, "\n");
    return result;
}

int getSunAngles(int id, double *height, double *azimuth)
{
    DebugLog &log = debugLog();
    log.write(2, "getSunAngles id=", id, "\n");
    Climate *climate = lookup(id);
    if (!climate)
        return kUnknownId;
    double h = 0.0, a = 0.0;
    int status = valueOf(climate, kValueSunHeight, h);
    // The azimuth is asked for only if the height was obtained, and neither output is written
    // unless both succeeded.
    if (status == kOk)
        status = valueOf(climate, kValueSunAzimuth, a);
    if (status != kOk)
        return status;
    log.write(3, "getSunAngles id=", id, " height=", h, " azimut=", a, "\n");
    if (height)
        *height = h;
    if (azimuth)
        *azimuth = a;
    return kOk;
}

int channelAvailable(int id, int channel, int *available)
{
    Climate *climate = lookup(id);
    if (!climate)
        return kUnknownId;
    // The answer goes to available; the return value tells only whether the id is known.
    if (available)
        *available = climate->channelAvailable(channel) ? 1 : 0;
    return kOk;
}

int channelAvailableExt(int id, int count, const int *channels, int *available)
{
    Climate *climate = lookup(id);
    if (!climate)
        return kUnknownId;
    if (count > 0 && !channels)
        return kInvalidParameter;
    for (int i = 0; i < count; ++i) {
        const int value = climate->channelAvailable(channels[i]) ? 1 : 0;
        if (available)
            available[i] = value;
    }
    return kOk;
}

int getLongitudeLatitude(int id, double *longitude, double *latitude)
{
    debugLog().write(3, "getLongitudeLatitude ", id, "\n");
    Climate *climate = lookup(id);
    if (!climate)
        return kUnknownId;
    // The location may come from the file, so it is loaded before the coordinates are asked for.
    // They are written even when the load reports an error, so the caller has to look at the
    // returned status.
    int result = guarded([&] { return climate->load(); });
    if (longitude)
        *longitude = climate->getLongitude();
    if (latitude)
        *latitude = climate->getLatitude();
    return result;
}

const char *getStationName(int id)
{
    debugLog().write(3, "getStationName of ", id, "\n");
    Climate *climate = lookup(id);
    if (!climate)
        return kIdNotValid;
    // A load that raised an error (negative code) gives no name.
    if (guarded([&] { return climate->load(); }) < 0)
        return "";
    // The text belongs to the library, so the caller must not free it, and should copy it if it is
    // needed after the climate is removed.
    return climate->hasStationName() ? climate->stationName().c_str() : kNotSet;
}

const char *getFileName(int id)
{
    debugLog().write(3, "getFileName ", id, "\n");
    Climate *climate = lookup(id);
    if (!climate)
        return kIdNotValid;
    // Needs no load, unlike the station name.
    return climate->getFileName().c_str();
}

int getFaultyLineNumber(int id)
{
    Climate *climate = lookup(id);
    if (!climate)
        return kUnknownId;
    return climate->faultyLineNumber();
}

int DateToRVJD(int day, int month, int year, double hour, int flag, double *dayNumber)
{
    // The start value -1 leads to a slightly negative day number when the conversion fails without
    // setting the seconds. The day number is written in that case too, so the status decides.
    std::int64_t seconds = -1;
    const int status = dateToSeconds(day, month, year, hour, flag != 0, seconds);
    if (dayNumber)
        *dayNumber = double(seconds) / double(kSecondsPerDay);
    return status;
}

int RVJDToDate(double dayNumber, int flag, int *day, int *month, int *year, double *hour)
{
    int d = -1, m = -1, y = -1;
    double h = -1.0;
    // A whole second stored as a fraction of a day can come back slightly too small, and floor
    // would then lose a full second. With the tolerance, 3599.9999999 becomes 3600.
    const double seconds = std::floor(dayNumber * double(kSecondsPerDay) + kSecondTolerance);
    // Stays in place for negative and undefined day numbers, which fail the comparison below. The
    // outputs are still written and then hold -1.
    int status = kInvalidDate;
    // Day numbers beyond about 5e16 s have no date in the int range of years.
    if (seconds >= 0.0 && seconds < 5e16)
        status = secondsToDate(std::int64_t(seconds), flag != 0, d, m, y, h);
    if (day)
        *day = d;
    if (month)
        *month = m;
    if (year)
        *year = y;
    if (hour)
        *hour = h;
    return status;
}

int average(const double *src, double *dst, int n, int width)
{
    if (width <= 0)
        return kInvalidParameter;
    // Too few values for one window is a success that leaves dst untouched. It is tested before
    // the pointers, so null arrays are accepted in this case.
    if (n < width)
        return kOk;
    if (!src || !dst)
        return kInvalidParameter;
    try {
        cyclicRunningMean(src, dst, n, width);
    } catch (...) {
        return kUnspecified;
    }
    return kOk;
}

// Gives a moisture rate in kg/s. For 6 bedrooms it is the rate for 4 plus two further ones,
// 1.25998e-4 + 2 * 1.25998e-5 = 1.51197e-4; with extra set, 1.51197e-5 is added, giving
// 1.66317e-4.
double getMGR(int userDefined, int bedrooms, int extra, double userRate)
{
    // Entry 0 only makes the number of bedrooms usable as the index; it is not read, because
    // counts of zero or less are handled before.
    static const double kRateByBedrooms[5] = {0.0, 8.06386435555555e-05, 1.04578240861111e-04,
                                              1.15918050111111e-04, 1.25997880555555e-04};
    constexpr double kRatePerFurtherBedroom = 1.25997880555555e-05;   // [kg/s]
    constexpr double kExtraRate = 1.51197456666667e-05;               // [kg/s]
    // The user's rate is returned as it is, without the extra rate. With zero or fewer bedrooms
    // the user's rate is used as well, but there the extra rate can still be added.
    if (userDefined != 0)
        return userRate;
    double rate;
    if (bedrooms <= 0)
        rate = userRate;
    else if (bedrooms <= 4)
        rate = kRateByBedrooms[bedrooms];
    else
        rate = kRateByBedrooms[4] + double(bedrooms - 4) * kRatePerFurtherBedroom;
    if (extra != 0)
        rate += kExtraRate;
    return rate;
}

double getHL(double rate, int type, double airChange, double volume)
{
    constexpr double kVapourFactor = 136000.0;   // [Pa m³/kg]
    // Types 1 and 2 fix the air change and ignore the argument airChange; every other type uses
    // it.
    const double n = type == 1 ? 0.2 : type == 2 ? 0.1 : airChange;   // [1/h]
    // Both are divisors below, and the negated tests catch undefined numbers too. The error code
    // comes back as a double in place of the pressure.
    if (!(volume > 0.0) || !(n > 0.0))
        return double(kInvalidParameter);
    // The factor 3600 turns the air change per hour into one per second. A rate of 1e-4 kg/s with
    // type 1 and 500 m³ gives 13.6 / 0.2 / 500 * 3600 = 489.6 Pa.
    return rate * kVapourFactor / n / volume * 3600.0;
}

// The sign is part of the code. Codes without an entry, 0 among them, give an empty text and not
// null, so the result can be printed directly.
const char *decodeError(int code)
{
    switch (code) {
    case -100: return "Not implemented yet";
    case -99: return "Unspecified error";
    case -98: return "Index out of bounds";
    case -97: return "Invalid parent climate";
    case -96: return "Invalid parameter";
    case -95: return "Number of parameters less than one";
    case -37: return "The data end before the end of the data period";
    case -36: return "Data step or time values out of range";
    case -31: return "Number of columns do not match";
    case -30: return "Invalid identifier";
    case -14: return "Invalid moisture load";
    case -13: return "Invalid humidity class";
    case 11: return "Missing temperature";
    case 12: return "Missing rel. humidity";
    case 13: return "Undefined cloud index";
    case 14: return "Undefined utc";
    case 15: return "Undefined latitude";
    case 16: return "Undefined longitude";
    case 17: return "Undefined height";
    case 20: return "File not found";
    case 21: return "Querying undefined value";
    case 30: return "Error during initialization";
    case 40: return "Error in seek";
    case 101: return "Invalid hour";
    case 102: return "Year less than zero";
    case 103: return "Invalid month";
    case 104: return "Invalid day (<1 oder >31)";
    case 105: return "More than 30 days in month";
    case 106: return "More than 29 days in february";
    case 107: return "Leap days are not allowed";
    case 108: return "Resulting date does not exist";
    case 109: return "29. Feb, but not in leap year";
    case 110: return "29. Feb, but not in leap year";
    case 111: return "Invalid date";
    default: return "";
    }
}

int setDebug(int level)
{
    return DebugLog::instance().setLevel(level);
}

double printCDate(double dateTime, ...)
{
    va_list args;
    va_start(args, dateTime);
    // The caller must pass exactly one further argument, and it must be a long: a variadic call
    // does not convert an int to long, and reading it as another type is undefined.
    const long cTime = va_arg(args, long);
    va_end(args);
    return printConversions(dateTime, cTime);
}

// Takes the Unix time from the day number itself, so no second argument is needed. As the derived
// time is read as universal time, the result is ahead of dateTime by the local offset: with one
// hour, 25570.0 returns about 25570.0417.
double printCDate1(double dateTime)
{
    const double unixSeconds = (dateTime - kUnixEpochDays) * 86400.0;
    // The limit keeps the conversion to long within its 64-bit range; beyond it, and for infinite
    // or undefined input, time 0 is used.
    return printConversions(dateTime, std::isfinite(unixSeconds) && std::fabs(unixSeconds) < 1e15 ? long(unixSeconds) : 0);
}

} // extern "C"
