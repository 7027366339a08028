// The built library and its test tool as a caller sees them: the exported
// symbols, the CSV tool on fixtures, and broken binary headers under valgrind.
#include "climatetest.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

using namespace climatetest;

namespace {

// A line end at the close of the text adds no empty last line, so the number of lines is the
// number of CSV rows.
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Column col (0-based) of every data row of the tool's CSV output.
std::vector<std::string> column(const std::string &csv, std::size_t col)
{
    std::vector<std::string> out;
    std::vector<std::string> rows = lines(csv);
    // Row 0 is the header and is left out.
    for (std::size_t r = 1; r < rows.size(); ++r) {
        std::vector<std::string> cells;
        std::istringstream in(rows[r]);
        for (std::string cell; std::getline(in, cell, ',');)
            cells.push_back(cell);
        // A row too short for the column gives an empty string instead of being dropped, so the
        // result keeps one entry per data row and a comparison shows which row is short.
        out.push_back(col < cells.size() ? cells[col] : "");
    }
    return out;
}

// Compares the dynamic symbol table with two fixed sets, so a symbol that disappears fails the
// test as well as one that leaks out. A function added to the library's interface must be added
// here, and its native to the second set.
TEST(ClimateLibrary, ExportsTheCEntryPointsAndTheNativesAndNothingElse)
{
    // The option --defined-only leaves out the symbols the library merely imports, such as those
    // of the C runtime.
    const ravotest::ProcessResult nm = ravotest::runProcess("/usr/bin/nm", {"-D", "--defined-only", RAVOCLIMATE_PATH});
    ASSERT_EQ(nm.exitCode, 0) << nm.err;
    const std::set<std::string> expected = {
        "getClimateType", "supports", "getParamInfo", "getParamNumber", "getParamInfoDerivated", "getInfoToParam",
        "setClimateFile", "setClimateDerivated", "finalizeClimateS", "finalizeClimate", "startCalcS", "startCalc",
        "nextTimeStepS", "nextTimeStep", "getNumberOfTimeStepsS", "setManualMonth", "getClimateData",
        "getClimateDataExt", "getClimateDataExt2", "getOrientedClimateData", "getOrientedClimateData2", "getValue",
        "getValueExt", "getSunAngles", "channelAvailable", "channelAvailableExt", "getLongitudeLatitude",
        "getStationName", "getFileName", "getFaultyLineNumber", "DateToRVJD", "RVJDToDate", "average", "getMGR",
        "getHL", "decodeError", "setDebug", "printCDate", "printCDate1"};
    // The natives of ravo.ext.libRavoClimate under their JNI names for overloaded methods.
    const std::set<std::string> natives = {
        "DateToRVJD1__IIIDILjava_lang_Object_2IZ",
        "RVJDToDate1__DILjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZ",
        "average1__Ljava_lang_Object_2IZLjava_lang_Object_2IZII",
        "channelAvailable1__JILjava_lang_Object_2IZ",
        "channelAvailableExt1__JILjava_lang_Object_2IZLjava_lang_Object_2IZ",
        "decodeError__I",
        "finalizeClimateS__J",
        "finalizeClimate__",
        "getClimateData1__JLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZ",
        "getClimateDataExt1__JIDDDDILjava_lang_Object_2IZLjava_lang_Object_2IZ",
        "getClimateDataExt21__JIDDDDDDDDILjava_lang_Object_2IZLjava_lang_Object_2IZ",
        "getClimateType__Ljava_lang_String_2",
        "getFaultyLineNumber__J",
        "getFileName__J",
        "getHL__DIDD",
        "getInfoToParam1__Ljava_lang_Object_2IZILjava_lang_Object_2IZLjava_lang_Object_2IZ",
        "getLongitudeLatitude1__JLjava_lang_Object_2IZLjava_lang_Object_2IZ",
        "getMGR__IIID",
        "getNumberOfTimeStepsS1__JLjava_lang_Object_2IZ",
        "getOrientedClimateData1__JIDDDDLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZ",
        "getOrientedClimateData21__JIDDDDDDDDLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZ",
        "getParamInfo1__Ljava_lang_String_2Ljava_lang_Object_2IZLjava_lang_Object_2IZ",
        "getParamInfoDerivated1__ILjava_lang_Object_2IZLjava_lang_Object_2IZ",
        "getStationName__J",
        "getSunAngles1__JLjava_lang_Object_2IZLjava_lang_Object_2IZ",
        "getValue1__JILjava_lang_Object_2IZ",
        "getValueExt1__JLjava_lang_Object_2IZLjava_lang_Object_2IZI",
        "nextTimeStepS__JDI",
        "nextTimeStep__DI",
        "printCDate__DJ",
        "setClimateDerivated1__Ljava_lang_Object_2IZJIILjava_lang_Object_2IZ",
        "setClimateFile1__Ljava_lang_Object_2IZLjava_lang_String_2ILjava_lang_Object_2IZ",
        "setDebug__I",
        "setManualMonth__JI",
        "startCalcS__JIIID",
        "startCalc__IIID",
        "supports__Ljava_lang_String_2",
    };
    const std::string prefix = "Java_ravo_ext_libRavoClimate_";
    std::set<std::string> functions, javaNames;
    for (const std::string &line : lines(nm.out)) {
        std::istringstream in(line);
        std::string address, kind, name;
        in >> address >> kind >> name;
        // A line with fewer than three words has no name in third place and is skipped.
        if (name.empty())
            continue;
        // T marks a global symbol in the code section. Exported data or a weak symbol, such as an
        // inline function or template instance, has another letter and fails here.
        EXPECT_EQ(kind, "T") << name;
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // leading prefix.
        if (name.rfind(prefix, 0) == 0)
            javaNames.insert(name.substr(prefix.size()));
        else
            functions.insert(name);
    }
    EXPECT_EQ(functions, expected);
    // The C set has 39 names, and getParamNumber and printCDate1 have no native: 39 - 2 = 37.
    EXPECT_EQ(javaNames.size(), 37u);
    EXPECT_EQ(javaNames, natives);
}

// Runs the tool for three steps, which prints four rows because the state at the start is a row of
// its own. The channels asked for with -c follow the five fixed columns, so column 5 is v6 and
// column 6 is v135.
TEST(ClimateLibrary, ToolStepsAnHourlyColumnFile)
{
    const ravotest::ProcessResult r =
        ravotest::runProcess(CLIMATECSV_PATH, {"-n", "3", "-c", "6,135", fixture("hourly3.rac")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(lines(r.out)[0], "step,daynumber,pressure,temperature,relhumidity,v6,v135");
    // The fourth row repeats the temperature of the first: after its third record the file is read
    // from the beginning again.
    EXPECT_EQ(column(r.out, 3), (std::vector<std::string>{"1", "2", "3", "1"}));
    EXPECT_EQ(column(r.out, 6), (std::vector<std::string>{"0", "0", "1", "1"}));
    // The day number keeps growing by 1/24 while the records repeat. The cells are compared as
    // text, so a change in the number of printed digits fails here too.
    EXPECT_EQ(column(r.out, 1), (std::vector<std::string>{"730365", "730365.0416666666", "730365.0833333334",
                                                          "730365.125"}));
}

TEST(ClimateLibrary, ToolReportsTheFaultyLine)
{
    const ravotest::ProcessResult r = ravotest::runProcess(CLIMATECSV_PATH, {fixture("shortline.rac")});
    // A file that cannot be used ends the tool with 2; the reason goes to the error stream, with
    // the same text decodeError gives for -31.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("faulty line 3"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Number of columns do not match"), std::string::npos) << r.err;
}

// A binary header cut short must not make the reader or the stepping read
// outside the file's bytes.
TEST(ClimateLibrary, TruncatedBinaryHeadersUnderValgrind)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer runtime must be the first library of a process: a
    // program started by valgrind cannot load the library of this build.
    GTEST_SKIP() << "the AddressSanitizer build of the library cannot be loaded by valgrind";
#endif
    const std::string dir = ravotest::makeTempDir("climate-valgrind");
    // Two channels with two records. The lengths below must stay under the size of this string,
    // since substr stops at its end and a larger length would write an uncut file.
    const std::string whole = binaryVersion2({"TA", "HREL"}, {{1.0f, 0.5f}, {2.0f, 0.6f}}, 0x1234u);
    for (std::size_t length : {126, 150}) {
        const std::string path = dir + "/cut" + std::to_string(length) + ".rbc";
        ravotest::writeFile(path, whole.substr(0, length));
        // Valgrind ends with 1 when it finds an error and otherwise passes on the exit code of the
        // tool. The expected failure of the tool is 2, so the two outcomes cannot be mistaken for
        // each other. The option --quiet keeps valgrind's banner out of the error stream that is
        // searched below.
        const ravotest::ProcessResult r = ravotest::runProcess(
            "/usr/bin/valgrind", {"--error-exitcode=1", "--quiet", CLIMATECSV_PATH, "-n", "3", path});
        EXPECT_EQ(r.exitCode, 2) << "the tool reports the file it cannot start, valgrind finds nothing: " << r.err;
        EXPECT_EQ(r.err.find("Invalid read"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("cannot start"), std::string::npos) << r.err;
    }
}

} // namespace
