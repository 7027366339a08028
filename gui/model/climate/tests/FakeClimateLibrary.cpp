/*
 * Answers the calls of the climate binding from one shared object and notes them there. Install()
 * resets that object and puts the table in use; the test then sets fields, runs the binding and
 * reads back Calls and the received parameters. The lambdas capture nothing, so they reach the
 * state through f(). File and derived climates draw their ids from the same counter.
 */
#include "FakeClimateLibrary.h"

#include <algorithm>

namespace {

FakeClimateLibrary &f() { return FakeClimateLibrary::Instance(); }

void record(const std::string &call) { f().Calls.push_back(call); }

} // namespace

FakeClimateLibrary &FakeClimateLibrary::Instance()
{
    static FakeClimateLibrary fake;
    return fake;
}

FakeClimateLibrary &FakeClimateLibrary::Install()
{
    // Assigning into the instance keeps its address, so pointers from an earlier Install() stay
    // valid while ids start at 7 again.
    Instance() = FakeClimateLibrary{};
    ravo::ClimateEntryPoints() = Table();
    return Instance();
}

int FakeClimateLibrary::CallCount(const std::string &prefix) const
{
    // Matches prefixes: "finalizeClimateS" counts "finalizeClimateS 7", but "finalizeClimate"
    // would count those entries too.
    return static_cast<int>(std::count_if(Calls.begin(), Calls.end(),
                                          [&](const std::string &c) { return c.rfind(prefix, 0) == 0; }));
}

ravo::TClimateEntryPoints FakeClimateLibrary::Table()
{
    ravo::TClimateEntryPoints t;
    t.setDebug = [](int) { record("setDebug"); return 0; };
    t.getInfoToParam = [](const char *, int, int *count, double *values) {
        record("getInfoToParam");
        // Two-call protocol: a count that is too small gets the needed size and -99. With three
        // depths the second call fills 1, 2, 3.
        if (*count < f().GroundDepths) {
            *count = f().GroundDepths;
            return -99;
        }
        *count = f().GroundDepths;
        for (int i = 0; i < f().GroundDepths; ++i)
            values[i] = i + 1;
        return 0;
    };
    t.getFaultyLineNumber = [](int) { record("getFaultyLineNumber"); return f().FaultyLine; };
    t.getParamInfo = [](const char *, int *count, int *numbers) {
        record("getParamInfo");
        *count = static_cast<int>(f().ParamNumbers.size());
        std::copy(f().ParamNumbers.begin(), f().ParamNumbers.end(), numbers);
    };
    t.setClimateFile = [](int *id, const char *, int n, const double *params) {
        record("setClimateFile");
        f().FileParams.assign(params, params + n);
        // A refused file leaves the caller's id untouched and uses up no number.
        if (f().FileResult == 0)
            *id = f().NextId++;
        return f().FileResult;
    };
    t.setClimateDerivated = [](int *id, int parent, int type, int count, const double *params) {
        record("setClimateDerivated");
        f().DerivedParent = parent;
        f().DerivedType = type;
        f().DerivedParams.assign(params, params + count);
        if (f().DerivedResult == 0)
            *id = f().NextId++;
        return f().DerivedResult;
    };
    t.startCalcS = [](int id, int, int, int, double) {
        record("startCalcS " + std::to_string(id));
        return f().StartResult;
    };
    t.nextTimeStepS = [](int id, double hours, int) {
        record("nextTimeStepS " + std::to_string(id));
        // Steps show in the temperature: from 20, steps of 1 and 0.5 hours give 21.5.
        f().Temperature += hours;
        return 0;
    };
    t.getClimateData = [](int, double *p, double *t, double *rh) {
        record("getClimateData");
        *p = f().Pressure;
        *t = f().Temperature;
        *rh = f().RelHumidity;
        return 0;
    };
    t.getOrientedClimateData = [](int, int, double, double, double, double, double *o1, double *o2, double *o3,
                                  double *o4, double *o5, double *o6, double *o7, double *o8, double *o9,
                                  double *o10, double *o11, double *o12) {
        record("getOrientedClimateData");
        double *o[12] = {o1, o2, o3, o4, o5, o6, o7, o8, o9, o10, o11, o12};
        // Output 8 is also an input: a caller's 100 comes back as 108, so the caller must
        // initialise it.
        for (int i = 0; i < 12; ++i)
            *o[i] = f().Oriented[static_cast<std::size_t>(i)] + (i == 7 ? *o8 : 0);
        return 0;
    };
    t.finalizeClimate = [] { record("finalizeClimate"); return 0; };
    t.finalizeClimateS = [](int id) { record("finalizeClimateS " + std::to_string(id)); return 0; };
    t.RVJDToDate = [](double day, int, int *d, int *m, int *y, double *hour) {
        record("RVJDToDate");
        *d = 2;
        *m = 3;
        *y = 2001;
        *hour = (day - static_cast<int>(day)) * 24;
        return f().DateResult;
    };
    t.getValue = [](int, int code, double *value) {
        // Leaves no entry in Calls, and an undefined code leaves *value as it was.
        auto it = f().Values.find(code);
        if (it == f().Values.end())
            return 21;
        *value = it->second;
        return 0;
    };
    t.getMGR = [](int user, int bedrooms, int extra, double rate) {
        record("getMGR");
        // Two bedrooms without extra moisture give 2e-4.
        return user ? rate : 1e-4 * bedrooms + (extra ? 1e-5 : 0);
    };
    t.getHL = [](double rate, int type, double airChange, double volume) {
        record("getHL " + std::to_string(type));
        return rate * 1000 + airChange * 10 + volume;
    };
    return t;
}
