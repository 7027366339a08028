// Initial fields from files: stored grids, the messages when they are not the
// model's grid, the material-aware interpolation, and broken files.
#include "initfield.h"
#include "modelstate.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace v2d;
using modelstate::cell;

namespace {

const std::string kTestdata = RAVO_TESTDATA_DIR;

// The model: grid lines x and y (the last of each becomes the ghost line),
// every interior cell of material 1, the field preset to 99.
void model(KernelState &s, const std::vector<double> &x, const std::vector<double> &y)
{
    modelstate::handGrid(s, x, y, 0);
    for (int i = 2; i <= s.grid.ni - 1; ++i)
        for (int j = 2; j <= s.grid.nj - 1; ++j)
            s.grid.ks(cell(s, i, j)) = 1;
    s.f.te.fill(99.0);
}

// Writes the file into a fresh folder (CR LF) and reads it into te; returns
// standard error.
std::string readInto(KernelState &s, const std::string &name, const std::vector<std::string> &lines)
{
    const std::string dir = ravotest::makeTempDir("initfield");
    ravotest::writeTextLines(dir + "/" + name, lines);
    s.ctl.inputdir = dir + "/";
    return modelstate::consoleErr([&] { readinitfield(s, name, InitialQuantity::Temperature, s.f.te); });
}

// Values 10·kx + ky of nx x ny stored cells, the ny values of one column together.
std::string numberedValues(int nx, int ny)
{
    std::string v;
    for (int kx = 1; kx <= nx; ++kx)
        for (int ky = 1; ky <= ny; ++ky)
            v += std::to_string(10 * kx + ky) + " ";
    return v;
}

// Boundary and ghost cells keep the preset 99.
void expectBorderUntouched(const KernelState &s)
{
    for (int i = 1; i <= s.grid.ni; ++i)
        for (int j = 1; j <= s.grid.nj; ++j)
            if (i == 1 || j == 1 || i == s.grid.ni || j == s.grid.nj) {
                EXPECT_EQ(s.f.te(cell(s, i, j)), 99.0) << i << " " << j;
            }
}

const std::vector<double> kX = {0.0, 0.1, 0.2, 0.3, 0.4, 0.5}; // 4 interior columns
const std::vector<double> kY = {0.0, 0.1, 0.2, 0.3, 0.4};      // 3 interior rows

} // namespace

TEST(InitField, FieldOnTheModelGridIsTakenAsStored)
{
    // Two materials side by side: every interior cell takes its own stored
    // value, at the material border as well.
    KernelState s;
    model(s, kX, kY);
    for (int j = 2; j <= 4; ++j)
        s.grid.ks(cell(s, 4, j)) = s.grid.ks(cell(s, 5, j)) = 2;
    const std::string err =
        readInto(s, "te.txt", {"4 3", "0 0.1 0.2 0.3 0.4", "0 0.1 0.2 0.3", numberedValues(4, 3)});
    EXPECT_EQ(err, "");
    for (int i = 2; i <= 5; ++i)
        for (int j = 2; j <= 4; ++j)
            EXPECT_EQ(s.f.te(cell(s, i, j)), 10.0 * (i - 1) + (j - 1)) << i << " " << j;
    expectBorderUntouched(s);
}

TEST(InitField, ViewerExportIsReadAsWritten)
{
    // The result viewer's export: 23-character numbers with four exponent
    // digits, the face coordinates run together, CR LF.
    const std::string dir = ravotest::makeTempDir("initviewer");
    ravotest::writeFile(dir + "/viewer_te.txt", ravotest::readFile(kTestdata + "/kernel/initfield/viewer_te.txt"));
    KernelState s;
    model(s, {0.0, 0.1, 0.2, 0.3, 0.4}, {0.0, 0.1, 0.2, 0.3});
    s.ctl.inputdir = dir + "/";
    const std::string err = modelstate::consoleErr([&] { readinitfield(s, "viewer_te.txt", InitialQuantity::Temperature, s.f.te); });
    EXPECT_EQ(err, "");
    const double expected[3][2] = {{-5.5, 20.0}, {0.125, 0.001}, {150.0, -0.75}};
    for (int i = 2; i <= 4; ++i)
        for (int j = 2; j <= 3; ++j)
            EXPECT_EQ(s.f.te(cell(s, i, j)), expected[i - 2][j - 2]) << i << " " << j;

    // One number per line, LF only, reads the same.
    KernelState t;
    model(t, {0.0, 0.1, 0.2, 0.3, 0.4}, {0.0, 0.1, 0.2, 0.3});
    readInto(t, "te.txt", {"3", "2", "0", "0.1", "0.2", "0.3", "0", "0.1", "0.2", "-5.5", "20", "0.125", "1e-3",
                           "150", "-7.5E-1"});
    for (int k = 1; k <= s.grid.n; ++k)
        EXPECT_EQ(t.f.te(k), s.f.te(k)) << k;
}

TEST(InitField, MessagesForAStoredGridThatIsNotTheModels)
{
    struct Case {
        const char *what;
        std::string counts, xf, yf;
        std::string message; // the whole of standard error
        bool stored;         // every cell takes its stored value
    };
    const std::string start = " Initial conditions (te.txt): ";
    const Case cases[] = {
        {"x shifted", "4 3", "0 0.1 0.2 0.3000011 0.4", "0 0.1 0.2 0.3", start + "X-Vector differs - Interpolating\n", false},
        {"y shifted", "4 3", "0 0.1 0.2 0.3 0.4", "0.0000011 0.1 0.2 0.3", start + "Y-Vector differs - Interpolating\n", false},
        {"both shifted", "4 3", "0 0.12 0.2 0.3 0.4", "0 0.1 0.22 0.3",
         start + "X-Vector differs - Interpolating\n" + start + "Y-Vector differs - Interpolating\n", false},
        // A stored centre within 1e-6 of a model centre is hit.
        {"within 1e-6", "4 3", "0 0.1000009 0.2 0.3 0.4", "0 0.1 0.2 0.3", "", true},
        {"only the last faces differ", "4 3", "0 0.1 0.2 0.3 0.45", "0 0.1 0.2 0.35", "", false},
        {"other counts", "2 3", "0 0.2 0.4", "0 0.1 0.2 0.3", start + "Number of grid points differs - Interpolating\n", false},
        {"other counts and other faces", "4 2", "0 0.11 0.2 0.3 0.4", "0 0.15 0.3",
         start + "Number of grid points differs - Interpolating\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KernelState s;
        model(s, kX, kY);
        const std::string err = readInto(s, "te.txt", {c.counts, c.xf, c.yf, numberedValues(4, 3)});
        EXPECT_EQ(err, c.message);
        if (c.stored) {
            for (int i = 2; i <= 5; ++i)
                for (int j = 2; j <= 4; ++j)
                    EXPECT_EQ(s.f.te(cell(s, i, j)), 10.0 * (i - 1) + (j - 1)) << i << " " << j;
        }
    }
}

TEST(InitField, LinearFieldShiftedInX)
{
    // v = 5 + 100·x at the stored centres 0.055, 0.155, 0.25, 0.35: the model
    // centres between them get the line, those outside the nearest end value.
    KernelState s;
    model(s, kX, kY);
    std::string values;
    for (double xc : {0.055, 0.155, 0.25, 0.35})
        for (int ky = 0; ky < 3; ++ky)
            values += std::to_string(5.0 + 100.0 * xc) + " ";
    const std::string err = readInto(s, "te.txt", {"4 3", "0 0.11 0.2 0.3 0.4", "0 0.1 0.2 0.3", values});
    EXPECT_EQ(err, " Initial conditions (te.txt): X-Vector differs - Interpolating\n");
    for (int i = 2; i <= 5; ++i) {
        const double xc = (s.grid.x(i - 1) + s.grid.x(i)) / 2.0;
        const double expected = 5.0 + 100.0 * std::clamp(xc, 0.055, 0.35);
        for (int j = 2; j <= 4; ++j)
            EXPECT_NEAR(s.f.te(cell(s, i, j)), expected, 1e-12) << i << " " << j;
    }
    expectBorderUntouched(s);
}

TEST(InitField, MaterialsDecideWhichStoredCellsContribute)
{
    // Stored faces x 0, 0.12, 0.2, 0.3, 0.4 (centres 0.06, 0.16, 0.25, 0.35)
    // and y 0, 0.1, 0.22, 0.3 (centres 0.05, 0.16, 0.26); model cell (3, 4) is
    // of material 2, so stored cell (2, 3) is.
    KernelState s;
    model(s, kX, kY);
    s.grid.ks(cell(s, 3, 4)) = 2;
    readInto(s, "te.txt", {"4 3", "0 0.12 0.2 0.3 0.4", "0 0.1 0.22 0.3", numberedValues(4, 3)});
    // Plain bilinear interpolation: x weight 0.9, y weight 0.1/0.11.
    EXPECT_NEAR(s.f.te(cell(s, 3, 3)), 20.0 + 1.0 / 1.1, 1e-12);
    // Three stored cells of material 1 around (2, 4) and the odd one of
    // material 2: interpolated in y between the two of its own column only.
    EXPECT_NEAR(s.f.te(cell(s, 2, 4)), 0.1 * 12.0 + 0.9 * 13.0, 1e-12);
    // (4, 4) lies on a stored centre in x, with material 2 west of it: interpolated in y only.
    EXPECT_NEAR(s.f.te(cell(s, 4, 4)), 0.1 * 32.0 + 0.9 * 33.0, 1e-12);

    // The top row of material 2, stored y faces 0, 0.08, 0.2, 0.3 (centres
    // 0.04, 0.14, 0.25): no weight across the material border in y.
    KernelState t;
    model(t, kX, kY);
    for (int i = 2; i <= 5; ++i)
        t.grid.ks(cell(t, i, 4)) = 2;
    readInto(t, "te.txt", {"4 3", "0 0.1 0.2 0.3 0.4", "0 0.08 0.2 0.3", numberedValues(4, 3)});
    EXPECT_NEAR(t.f.te(cell(t, 3, 2)), 0.9 * 21.0 + 0.1 * 22.0, 1e-12); // both stored cells of material 1
    EXPECT_EQ(t.f.te(cell(t, 3, 3)), 22.0);                            // the one above is of material 2
    EXPECT_EQ(t.f.te(cell(t, 3, 4)), 23.0);
}

TEST(InitField, ThinLayerOfAnotherMaterial)
{
    // Six cells of 0.1 m along one axis, the fourth of material 2; two stored
    // cells with centres 0.1 and 0.5 (values 10 and 20).  The cell west of the
    // layer does not interpolate across it; the one east of it does, since the
    // stored centre west of it lies behind the layer.  The same along y.
    const std::vector<double> along = {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
    const std::vector<double> across = {0.0, 0.1, 0.2};
    for (bool inx : {true, false}) {
        SCOPED_TRACE(inx ? "layer across x" : "layer across y");
        KernelState s;
        model(s, inx ? along : across, inx ? across : along);
        auto at = [&](int l) { return inx ? cell(s, l, 2) : cell(s, 2, l); };
        s.grid.ks(at(5)) = 2;
        const std::string err =
            readInto(s, "te.txt", inx ? std::vector<std::string>{"2 1", "0 0.2 0.8", "0 0.1", "10 20"}
                                      : std::vector<std::string>{"1 2", "0 0.1", "0 0.2 0.8", "10 20"});
        EXPECT_EQ(err, " Initial conditions (te.txt): Number of grid points differs - Interpolating\n");
        EXPECT_EQ(s.f.te(at(4)), 10.0);
        EXPECT_NEAR(s.f.te(at(6)), 0.125 * 10.0 + 0.875 * 20.0, 1e-12);
        EXPECT_NEAR(s.f.te(at(3)), 0.875 * 10.0 + 0.125 * 20.0, 1e-12); // centre 0.15
    }
}

TEST(InitField, ShortValueBlocks)
{
    // Values not given count as 0: three of six, and none at all.
    KernelState s;
    model(s, {0.0, 0.1, 0.2, 0.3, 0.4}, {0.0, 0.1, 0.2, 0.3});
    readInto(s, "te.txt", {"3 2", "0 0.1 0.2 0.3", "0 0.1 0.2", "1 2 3"});
    const double expected[3][2] = {{1, 2}, {3, 0}, {0, 0}};
    for (int i = 2; i <= 4; ++i)
        for (int j = 2; j <= 3; ++j)
            EXPECT_EQ(s.f.te(cell(s, i, j)), expected[i - 2][j - 2]) << i << " " << j;
    readInto(s, "te.txt", {"3 2", "0 0.1 0.2 0.3", "0 0.1 0.2"});
    for (int i = 2; i <= 4; ++i)
        for (int j = 2; j <= 3; ++j)
            EXPECT_EQ(s.f.te(cell(s, i, j)), 0.0);
}

TEST(InitField, BrokenFilesAreFatalAndChangeNothing)
{
    struct Case {
        const char *what;
        std::vector<std::string> lines; // empty: no file
        const char *message;
        InitialQuantity quantity = InitialQuantity::Temperature;
    };
    const std::string grid[] = {"3 2", "0 0.1 0.2 0.3", "0 0.1 0.2"};
    auto withValues = [&](const std::string &values) {
        return std::vector<std::string>{grid[0], grid[1], grid[2], values};
    };
    const Case cases[] = {
        {"missing file", {}, "cannot be opened"},
        {"no cell along x", {"0 2", "0", "0 0.1 0.2", "1 2"}, "at least one cell along x"},
        {"negative count along y", {"3 -1", "0 0.1 0.2 0.3", "0", "1"}, "at least one cell along y"},
        {"count that is not an integer", {"3.0 2", "0 0.1 0.2 0.3", "0 0.1 0.2", "1"}, "line 1"},
        {"faces that do not increase", {"3 2", "0 0.2 0.1 0.3", "0 0.1 0.2", "1"}, "do not increase"},
        {"a face left out", {"3 2", "0,,0.2,0.3", "0 0.1 0.2", "1"}, "missing"},
        {"a face that is not a number", {"3 2", "0 0.1 0.2 0.3", "0 0.1 abc", "1"}, "line 3"},
        {"the file ends among the y faces", {"3 2", "0 0.1 0.2 0.3", "0 0.1"}, "ends after line 3"},
        {"the file ends after the counts", {"3 2"}, "ends after line 1"},
        {"a value that is not a number", {"3 2", "0 0.1 0.2 0.3", "0 0.1 0.2", "1 2 x3"}, "line 4"},
        // Values outside the range of their quantity, named with their
        // position: the k-th value is stored cell ((k-1)/ny + 1, (k-1)%ny + 1).
        {"a temperature that is no number", withValues("1 2 nan"),
         "cell values, line 4: value 3 (stored cell 2, 1): \"nan\" is not a temperature from -273.15 to 10000 °C"},
        {"an infinite temperature on the next line", {grid[0], grid[1], grid[2], "1 2 3", "4 -inf"},
         "cell values, line 5: value 5 (stored cell 3, 1): \"-inf\" is not a temperature"},
        {"a temperature below absolute zero", withValues("2*-273.16"), "value 1 (stored cell 1, 1): \"-273.16\""},
        {"a temperature beyond the solver's", withValues("1 4294967296"), "value 2 (stored cell 1, 2)"},
        {"a relative humidity in per cent", withValues("80 80 80 80 80 80"),
         "value 1 (stored cell 1, 1): \"80\" is not a relative humidity from 0 to 10.1",
         InitialQuantity::RelativeHumidity},
        {"a negative relative humidity", withValues("0.5 0.5 -0.01"), "value 3 (stored cell 2, 1)",
         InitialQuantity::RelativeHumidity},
        {"a water content beyond a cell full of water", withValues("20 1000.5"),
         "value 2 (stored cell 1, 2): \"1000.5\" is not a water content from 0 to 1000 kg/m³",
         InitialQuantity::WaterContent},
        {"a negative water content", withValues("-1"), "value 1 (stored cell 1, 1)", InitialQuantity::WaterContent},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KernelState s;
        model(s, {0.0, 0.1, 0.2, 0.3, 0.4}, {0.0, 0.1, 0.2, 0.3});
        const std::string dir = ravotest::makeTempDir("initbroken");
        if (!c.lines.empty())
            ravotest::writeTextLines(dir + "/te.txt", c.lines);
        s.ctl.inputdir = dir + "/";
        std::string err;
        try {
            readinitfield(s, "te.txt", c.quantity, s.f.te);
        } catch (const InputError &e) {
            err = e.what();
        }
        EXPECT_NE(err.find(dir + "/te.txt"), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(*std::min_element(s.f.te.begin(), s.f.te.end()), 99.0);
        EXPECT_EQ(*std::max_element(s.f.te.begin(), s.f.te.end()), 99.0);
    }
}

TEST(InitField, ValuesAtTheEndsOfTheirRangesAreTaken)
{
    // A humidity above 1.01 is the caller's to limit.
    struct Case {
        InitialQuantity quantity;
        const char *lo, *hi;
    };
    const Case cases[] = {
        {InitialQuantity::Temperature, "-273.15", "10000"},
        {InitialQuantity::RelativeHumidity, "0", "10.1"},
        {InitialQuantity::WaterContent, "0", "1000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hi);
        KernelState s;
        model(s, {0.0, 0.1, 0.2}, {0.0, 0.1, 0.2, 0.3});
        const std::string dir = ravotest::makeTempDir("initrange");
        ravotest::writeTextLines(dir + "/f.txt", {"1 2", "0 0.1", "0 0.1 0.2", std::string(c.lo) + " " + c.hi});
        s.ctl.inputdir = dir + "/";
        readinitfield(s, "f.txt", c.quantity, s.f.te);
        EXPECT_EQ(s.f.te(cell(s, 2, 2)), std::stod(c.lo));
        EXPECT_EQ(s.f.te(cell(s, 2, 3)), std::stod(c.hi));
    }
}
