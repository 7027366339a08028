// Opens a climate file with the climate library, steps it and prints the
// values of every step as CSV. A test tool, not installed.
//
//   climatecsv [-p V,V,...] [-s YEAR,MONTH,DAY,HOUR] [-n STEPS] [-d HOURS] [-a]
//              [-o AZIMUTH,INCLINATION[,RAIN1,RAIN2]] [-m MODE] [-c CODE,...]
//              [-i TYPE,P0,P1,...] FILE
//
// -p parameters of setClimateFile (default: as many zeros as the file takes),
// -s start (default 2001,1,1,0), -n steps after the start (default 24),
// -d step length in hours (default 1), -a averaging instead of holding,
// -o the twelve oriented outputs for that surface (radians), -m their mode,
// -c further value codes, -i an indoor model of that type over the file.
// Row 0 is the start; numbers are written in their shortest exact form.
#include "NumberText.h"
#include "ravoclimate.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ravo::platform::shortestDouble;

int usage()
{
    std::fputs("usage: climatecsv [-p V,...] [-s Y,M,D,H] [-n STEPS] [-d HOURS] [-a] [-o AZ,INC[,R1,R2]] [-m MODE]"
               " [-c CODE,...] [-i TYPE,P,...] FILE\n",
               stderr);
    return 2;
}

bool parseList(std::string_view text, std::vector<double> &out)
{
    out.clear();
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        double v = 0;
        if (!ravo::platform::tryParseDouble(item, v))
            return false;
        out.push_back(v);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return true;
}

int fail(const std::string &file, const char *what, int code)
{
    std::fprintf(stderr, "climatecsv: %s: %s: %s (code %d)\n", file.c_str(), what, decodeError(code),
                 code);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<double> params, start = {2001, 1, 1, 0}, surface, codes, indoor;
    bool haveParams = false, average = false;
    double steps = 24, dt = 1, mode = 0;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&](std::vector<double> &out) { return i + 1 < argc && parseList(argv[++i], out); };
        std::vector<double> one;
        if (a == "-p") {
            if (!value(params))
                return usage();
            haveParams = true;
        } else if (a == "-s") {
            if (!value(start) || start.size() != 4)
                return usage();
        } else if (a == "-n") {
            if (!value(one) || one.size() != 1)
                return usage();
            steps = one[0];
        } else if (a == "-d") {
            if (!value(one) || one.size() != 1)
                return usage();
            dt = one[0];
        } else if (a == "-m") {
            if (!value(one) || one.size() != 1)
                return usage();
            mode = one[0];
        } else if (a == "-a") {
            average = true;
        } else if (a == "-o") {
            if (!value(surface) || (surface.size() != 2 && surface.size() != 4))
                return usage();
            surface.resize(4, 0.0);
        } else if (a == "-c") {
            if (!value(codes))
                return usage();
        } else if (a == "-i") {
            if (!value(indoor) || indoor.empty())
                return usage();
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else if (file.empty()) {
            file = a;
        } else {
            return usage();
        }
    }
    if (file.empty())
        return usage();
    if (!haveParams)
        params.assign(std::size_t(getParamNumber(file.data())), 0.0);

    int outerId = -1;
    int status = setClimateFile(&outerId, file.c_str(), int(params.size()), params.data());
    if (status != 0)
        return fail(file, "cannot open", status);
    int id = outerId;
    if (!indoor.empty()) {
        std::vector<double> p(indoor.begin() + 1, indoor.end());
        status = setClimateDerivated(&id, outerId, int(indoor[0]), int(p.size()), p.data());
        if (status != 0)
            return fail(file, "cannot derive the indoor climate", status);
    }
    status = startCalcS(id, int(start[0]), int(start[1]), int(start[2]), start[3]);
    if (status != 0) {
        if (status == -31)
            std::fprintf(stderr, "climatecsv: %s: faulty line %d\n", file.c_str(), getFaultyLineNumber(outerId));
        return fail(file, "cannot start", status);
    }

    std::string header = "step,daynumber,pressure,temperature,relhumidity";
    if (!surface.empty())
        header += ",shortwave,diffuse,groundreflected,atmosphericlongwave,emission,reflectedlongwave,rain,alpha,"
                  "cosincidence,windfactor,tansunheight,tanazimuth";
    for (double c : codes)
        header += ",v" + shortestDouble(c);
    std::puts(header.c_str());
    for (long step = 0; step <= long(steps); ++step) {
        if (step > 0) {
            status = nextTimeStepS(id, dt, average ? 1 : 0);
            if (status != 0)
                return fail(file, "cannot step", status);
        }
        double day = 0, p = 0, t = 0, rh = 0;
        getValue(id, 132, &day);
        getClimateData(id, &p, &t, &rh);
        std::string line = std::to_string(step) + "," + shortestDouble(day) + "," + shortestDouble(p) + "," +
                           shortestDouble(t) + "," + shortestDouble(rh);
        if (!surface.empty()) {
            double o[12] = {};
            getOrientedClimateData(id, int(mode), surface[0], surface[1], surface[2], surface[3], &o[0], &o[1],
                                   &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], &o[8], &o[9], &o[10], &o[11]);
            for (double v : o)
                line += "," + shortestDouble(v);
        }
        for (double c : codes) {
            double v = 0;
            line += getValue(id, int(c), &v) == 0 ? "," + shortestDouble(v) : ",";
        }
        std::puts(line.c_str());
    }
    finalizeClimate();
    return 0;
}
