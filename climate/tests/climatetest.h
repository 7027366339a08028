// Helpers of the climate library tests: fixtures, opening and stepping
// climates through the C interface, and writers of binary climate files.
#pragma once

#include "ravoclimate.h"
#include "runprocess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace climatetest {

// A test that writes its climate files into a folder of its own and closes
// every climate it opened.
class ClimateFolderTest : public ::testing::Test {
protected:
    explicit ClimateFolderTest(const char *tag) : dir(ravotest::makeTempDir(tag)) {}
    void TearDown() override { finalizeClimate(); }
    // Writes a file into the folder; its path.
    std::string write(const std::string &name, const std::string &content)
    {
        const std::string path = dir + "/" + name;
        ravotest::writeFile(path, content);
        return path;
    }

    std::string dir;
};

inline std::string fixture(const std::string &name)
{
    return std::string(RAVO_TESTDATA_DIR) + "/climate/" + name;
}

// Opens a climate with the given parameters (default: zeros as the file takes); the id, or the negated status.
inline int openClimate(const std::string &file, std::vector<double> params = {}, int *status = nullptr)
{
    if (params.empty())
        params.assign(std::size_t(getParamNumber(const_cast<char *>(file.c_str()))), 0.0);
    int id = -1;
    int s = setClimateFile(&id, file.c_str(), int(params.size()), params.data());
    if (status)
        *status = s;
    return s == 0 ? id : -1;
}

inline double value(int id, int code, double in = 0.0)
{
    double v = in;
    return getValue(id, code, &v) == 0 ? v : -99999.0;
}

inline double temperature(int id)
{
    double p = 0, t = 0, rh = 0;
    getClimateData(id, &p, &t, &rh);
    return t;
}

// Column names of 4 bytes (shorter ones padded with blanks).
inline std::string binaryVersion2(const std::vector<std::string> &names, const std::vector<std::vector<float>> &records,
                                  std::uint32_t xorWord, const std::string &station = "Binary station, XX",
                                  float lon = 8.5f, float lat = 45.25f, float height = 250.0f, float zone = 1.0f)
{
    std::string bytes(148, ' ');
    bytes[11] = '2';
    auto putWord = [&](std::size_t at, std::uint32_t w) { std::memcpy(&bytes[at], &w, 4); };
    auto putFloat = [&](std::size_t at, float f) { std::memcpy(&bytes[at], &f, 4); };
    putWord(12, 36);
    bytes.replace(16, station.size(), station);
    putFloat(116, lon);
    putFloat(120, lat);
    putFloat(124, height);
    putFloat(128, zone);
    putWord(132, std::uint32_t(records.size()));
    putWord(136, xorWord);
    putWord(144, std::uint32_t(names.size()));
    for (const std::string &n : names) {
        std::string padded = n;
        padded.resize(4, ' ');
        bytes += padded;
    }
    for (const auto &r : records)
        for (float f : r) {
            std::uint32_t w;
            std::memcpy(&w, &f, 4);
            w ^= xorWord;
            bytes.append(reinterpret_cast<const char *>(&w), 4);
        }
    return bytes;
}

// Version 1: columns ISGH ISD CI TA HREL WS WD RN.
inline std::string binaryVersion1(const std::vector<std::vector<float>> &records, const std::string &station)
{
    std::string bytes(132, ' ');
    bytes[11] = '1';
    bytes.replace(12, station.size(), station);
    const float location[4] = {8.5f, 45.25f, 250.0f, 1.0f};
    std::memcpy(&bytes[112], location, 16);
    for (const auto &r : records)
        bytes.append(reinterpret_cast<const char *>(r.data()), r.size() * 4);
    return bytes;
}

} // namespace climatetest
