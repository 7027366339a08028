#include "TRYClimate.h"

#include "ClimateFile.h"
#include "SplitBuffer.h"
#include "textutil.h"

namespace ravoclimate {

namespace {

constexpr int kColumns = 14;
constexpr int kHeaderLines = 24;
constexpr std::size_t kStampLength1990 = 7;
constexpr std::size_t kStampLength1991 = 6;
// The sign of the long-wave column stands this many characters after the
// separator that ends column 10.
constexpr std::size_t kSignOffset = 9;

} // namespace

TRYClimate::TRYClimate(std::string fileName)
    : RAClimate(std::move(fileName))
{
    dataStepHours_ = 1.0;
}

int TRYClimate::setParameters(const ParameterSet &params)
{
    setParametersWithLocation(params);
    dataStepHours_ = 1.0;
    return kOk;
}

bool TRYClimate::readHeader(ClimateFile &file)
{
    clearChannels();
    std::string line;
    file.readLine(line);   // line 1 is not read
    file.readLine(line);
    std::string name;
    // Character 7 tells where the name begins: at 8 after a blank, at 9 after ':', at 15 when it
    // is 'S'. Otherwise the whole line is the name.
    if (line.size() > 7 && line[7] == ' ')
        name = line.substr(8);
    else if (line.size() > 7 && line[7] == ':')
        name = line.size() > 9 ? line.substr(9) : std::string();
    else if (line.size() > 7 && line[7] == 'S')
        name = line.size() > 15 ? line.substr(15) : std::string();
    else
        name = line;
    setStationNameIfAny(name);

    file.readLine(line);
    std::vector<std::string> words = splitWords(upperCase(line));
    if (upperCase(line).find("METER") != std::string::npos) {
        layout_ = 0;
        bool haveLatitude = false;
        // The first GRAD belongs to the latitude, a later one to the longitude: "48 GRAD N. B. 11
        // GRAD W. L." gives 48 and -11.
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (words[i] == "GRAD" && i > 0) {
                double v = parseDouble(words[i - 1]);
                const std::string next = i + 1 < words.size() ? words[i + 1] : std::string();
                if (!haveLatitude) {
                    if (next.find("S.") != std::string::npos)
                        v = -v;
                    setLatitude(v);
                    haveLatitude = true;
                } else {
                    if (next.find("W.") != std::string::npos)
                        v = -v;
                    setLongitude(v);
                }
            } else if (words[i] == "METER" && i > 0) {
                setHeight(parseDouble(words[i - 1]));
            }
        }
    } else {
        layout_ = 1;
        file.readLine(line);
        for (std::string &w : splitWords(upperCase(line)))
            words.push_back(std::move(w));
        for (std::size_t i = 0; i + 1 < words.size(); ++i) {
            if (words[i] == "BREITE:")
                setLatitude(parseDouble(words[i + 1]));
            else if (words[i] == "LAENGE:")
                setLongitude(parseDouble(words[i + 1]));
            else if (words[i] == "STATIONSHOEHE")
                setHeight(parseDouble(words[i + 1]));
        }
    }
    setHourlyLayout(kColumns, {{CI, 0},   {WD, 1},   {WS, 2},    {WV, 3},    {RN, 5},    {PSTA, 6},
                               {TA, 7},   {HREL, 8}, {ISDH, 9},  {ISD, 10},  {ILTH, 12}, {ILAH, 13}});
    return true;
}

void TRYClimate::readData(ClimateFile &file)
{
    // readHeader has used three or four lines depending on the layout, so the count starts again
    // from the top.
    file.rewind();
    file.skipLines(kHeaderLines);
    SplitBuffer data(file.rest());
    beginRecords(kColumns);
    std::vector<float> row(kColumns, 0.0f);
    const std::size_t stamp = layout_ == 0 ? kStampLength1990 : kStampLength1991;
    while (data.hasToken()) {
        std::fill(row.begin(), row.end(), 0.0f);
        // hasToken has left the position on the first character of the stamp. Counting characters
        // from there keeps blanks inside the stamp from splitting it into numbers.
        data.setPosition(data.position() + stamp);   // the time stamp is passed over
        for (int c = 0; c < 4; ++c)
            row[std::size_t(c)] = float(data.nextFloat());
        data.setPosition(data.position() + 2);   // column 4 is not filled
        for (int c = 5; c <= 10; ++c)
            row[std::size_t(c)] = float(data.nextFloat());
        // A sign that stands apart from its digits would be read as a token worth 0 and shift the
        // columns after it. It is therefore blanked here and applied to column 12 by hand.
        const std::size_t signAt = data.position() + kSignOffset;
        const char sign = data.at(signAt);
        const bool negative = sign == '-';
        if (sign == '+' || sign == '-')
            data.clearAt(signAt);
        // Column 11 feeds no channel, but must be read to reach column 12.
        row[11] = float(data.nextFloat());
        row[12] = float(negative ? -data.nextFloat() : data.nextFloat());
        row[13] = float(data.nextFloat());
        appendRecord(row);
    }
    finishRecords();
}

double TRYClimate::longWaveEmission(double emissivity, double skyView, double)
{
    // The file gives the terrestrial radiation as negative numbers.
    return -emissivity * channelValue(ILTH) * (1.0 - skyView);
}

} // namespace ravoclimate
