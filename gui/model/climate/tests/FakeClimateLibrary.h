// A climate library for the tests of the binding: every entry point records
// its call and answers from the fields below.  Install() puts its table in
// place of the loaded one.
#pragma once

#include "ClimateReaderExt.h"

#include <map>
#include <string>
#include <vector>

struct FakeClimateLibrary {
    // What the calls were, in order ("setClimateFile", "finalizeClimateS 7" ...).
    std::vector<std::string> Calls;
    // getParamInfo: the parameter numbers of every file.
    std::vector<int> ParamNumbers{0, 1, 2, 3, 4, 5};
    // setClimateFile / setClimateDerivated: the parameters received and the answers.
    std::vector<double> FileParams;
    std::vector<double> DerivedParams;
    int DerivedParent = 0;
    int DerivedType = -1;
    int FileResult = 0;
    int DerivedResult = 0;
    int StartResult = 0;
    int FaultyLine = 0;
    int NextId = 7;
    int DateResult = 0;
    int GroundDepths = 0;
    // getValue: the codes the climate defines.
    std::map<int, double> Values;
    double Pressure = 101300, Temperature = 20, RelHumidity = 0.5;
    std::array<double, 12> Oriented{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

    static FakeClimateLibrary &Instance();
    // A fresh fake whose table is the one in use.
    static FakeClimateLibrary &Install();
    static ravo::TClimateEntryPoints Table();
    int CallCount(const std::string &prefix) const;
};
