// The recorded checksums by which the main program writes only the parts of
// the kernel input that are out of date: the parameter text, "input.dat",
// the time-step series, each surface's climate (its settings and its file)
// and the source series files.
#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace ravo {

struct TCheckSumObject {
    TCheckSumObject() = default;
    explicit TCheckSumObject(std::int32_t value) : Checksum(value), Changed(true) {}
    // Records value; Changed is set when it differs from the recorded one.
    void Update(std::int32_t value)
    {
        if (value != Checksum) {
            Checksum = value;
            Changed = true;
        }
    }
    std::int32_t Checksum = -1;
    bool Changed = true;
};

struct TWeatherCheckSumObject : TCheckSumObject {
    TWeatherCheckSumObject() = default;
    TWeatherCheckSumObject(std::int32_t settings, std::int32_t file) : TCheckSumObject(settings), FileChecksum(file) {}
    void UpdateFile(std::int32_t value)
    {
        if (value != FileChecksum) {
            FileChecksum = value;
            Changed = true;
        }
    }
    std::int32_t FileChecksum = -1;
};

class TCheckSumData {
public:
    std::int32_t InputChecksum = 0;  // of the parameter text last produced; 0 none
    TCheckSumObject InputFile;
    TCheckSumObject TimestepFile;
    std::map<QString, TWeatherCheckSumObject> Climates;  // by surface name
    std::map<QString, TCheckSumObject> SourceFiles;      // by file name
};

// A climate file as the export opens it: the name as it stands when such a
// file exists, else the name in the climate folder of the configuration.
QString ClimateFilePath(const QString &name);

// The integers of a series file in the cache folder: each line a number
// (single precision, "," accepted, rounded halves to even), or
// "count*value" for count copies of the value; an empty line counts 0.
// Without such a file the name itself is read as one number.  What is no
// number counts 0, as the kernel-input writer reads these files.
std::vector<std::int64_t> ReadIntSeries(const QString &name);

} // namespace ravo
