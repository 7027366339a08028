// The kernel's parameter file as text: the fixed rows of a new project, the
// grid and cell fields of small constructions, surface, material and source
// blocks, the time-step series, and the messages of every check.
#include "KernelInputFixture.h"
#include "MessageDialogs.h"
#include "QtPrinters.h"

#include <QBuffer>
#include <QFileInfo>

using namespace ravo;
using namespace kitest;

namespace {

// The rows of the x coordinates: from the row after the grid size up to the
// first line that is not made of coordinates of the x block.
int xBlockLines(const QStringList &lines, int nx)
{
    // QStringList counts from zero, so index 18 is the grid size row and index 19 the first row of
    // x coordinates. A pressure or time step file adds rows above and would make this index wrong.
    const int start = 19;  // the grid size is line 19 with a constant step and no pressure series
    // The size row counts two more than the cells across, because the coordinate block has nx + 2
    // values: 2 cells give a row that starts with "4 ".
    EXPECT_TRUE(lines[start - 1].startsWith(QString::number(nx + 2) + u' ')) << lines[start - 1].toStdString();
    int values = 0, n = 0;
    while (values < nx + 2)
        values += static_cast<int>(lines[start + n++].split(u' ').size());
    // The loop stops at or past nx + 2, so an overshoot would mean that x and y coordinates share
    // a row. Equality shows that the x block ends exactly at the end of a row.
    EXPECT_EQ(values, nx + 2);
    return n;
}

} // namespace

// The untouched fixture is the reference for the other tests: the sixteen expected rows fill
// indices 2 to 17, and the tests below name their rows by these positions.
TEST(KernelInput, ANewProjectWritesTheFixedRowsByteForByte)
{
    TConstruction c;
    const QStringList lines = c.lines();
    const QStringList expected = {
        "F F F F F F T T T",
        "8760 1500 2 2 2 2 1 10 0 0 F",
        "3600.000 1.0E-006 1E5",
        "0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00",
        "0.75 0.75 0.25 0.00 0.00 0.00 0.95 0.80 0.30",
        "0.200 0.200 0.150 0.00 0.00 0.00 0.00 0.150 0.150",
        "1.000 1.000 1.000 1.000 1.000 1.000 1.000 0.020 1.000",
        "1 1 4 1 1 1 1 20 20",
        "F F F F F F F F F",
        "1.00 0.00025 0.70 0.50 0.00 0.05",
        " 0.000  0.000 93300.00 0.00 0.00 0.00 20.00 0.80",
        "T",
        "T",
        "T",
        "1.10.2025_0.00",
        "T T T T F F F F",
    };
    // Ends the test here if the text is too short, before the fixed indices below are read.
    ASSERT_GE(lines.size(), 20);
    EXPECT_EQ(lines[0], "KVD - TRANSIENT HEAT & FLUID TRANSPORT");
    EXPECT_EQ(lines[1], "ravo2dresult");
    EXPECT_EQ(lines.mid(2, expected.size()), expected);
    EXPECT_EQ(lines[18], "4 4 -1");
    // Every line ends CR LF, none in a blank.
    const QByteArray text = c.text();
    EXPECT_TRUE(text.endsWith("\r\n"));
    EXPECT_FALSE(text.contains(" \r\n"));
    // With equal counts no line feed stands alone, so a bare LF anywhere in the text would fail
    // here.
    EXPECT_EQ(text.count("\n"), text.count("\r\n"));
}

// Three settings change single figures and leave the row positions as they were: adaptive control
// turns the "0 0" near the end of row 3 into "3 5", and a set R0 replaces the -1 of the size row.
TEST(KernelInput, AdaptiveControlShortStepsAndR0ChangeTheirRows)
{
    TConstruction c;
    c.Numerics->SetATSCEnabled(true);
    c.Numerics->SetTimestep(QStringLiteral("60"));
    // The decimal comma is accepted on input and written as a point, 0,25 becoming 0.25.
    c.Numerics->SetR0(QStringLiteral("0,25"));
    const QStringList lines = c.lines();
    EXPECT_EQ(lines[3], "8760 1500 2 2 2 2 1 10 3 5 F");
    // The step is padded to eight characters, the width of "3600.000", so 60 gets two leading
    // blanks.
    EXPECT_EQ(lines[4], "  60.000 1.0E-006 1E5");
    EXPECT_EQ(lines[18], "4 4 0.25");
}

TEST(KernelInput, ARectangleOnTwoByTwoCellsGivesItsCellFields)
{
    TConstruction c;
    // The default rectangle is 0.1 wide with two cells, so the x values are 0, 0.05 and 0.1, and
    // the last one is written again to make 2 + 2 values.
    const QStringList lines = c.lines();
    // Row 18 on line 19, then one line each of x and y coordinates.
    EXPECT_EQ(lines[19], "0.00000000000000E+000 5.00000000000000E-002 1.00000000000000E-001 "
                         "1.00000000000000E-001");
    // The four boundary fields stand directly above the pressure row, so their start is found by
    // going back four rows from it. Here that is 25 - 4 = 21, right after the single x row and the
    // single y row.
    const int f1 = static_cast<int>(lines.indexOf(QStringLiteral("93300 #initial pressure for beta"))) - 4;
    EXPECT_EQ(f1, 21);
    // Numbers are surfaces counted from 1, and 0 is no surface. The first field has three faces
    // for each of two rows, 1 0 3, and the second has three rows of two faces. The last two also
    // have an entry for the border on each side, so a row of two cells reads 1 0 0 3 and the other
    // direction 2 2, 0 0, 0 0, 4 4.
    EXPECT_EQ(lines.mid(f1, 4), (QStringList{"1 0 3 1 0 3", "2*2 2*0 2*4", "1 2*0 3 1 2*0 3", "2*2 4*0 2*4"}));
    EXPECT_EQ(lines[25], "93300 #initial pressure for beta");
    EXPECT_EQ(lines[26], "4  0 #number of surface conditions #number of monitor positions");
    const int materials = static_cast<int>(lines.indexOf(QStringLiteral("1 # Number of materials")));
    ASSERT_GT(materials, 0);
    // Two by two cells of the only material make one run of four.
    EXPECT_EQ(lines[materials + 1], "4*1");
}

TEST(KernelInput, CoordinatesRunFiveToALineWithTheLastOneRepeated)
{
    // Each case gives the cells of the two halves and the rows expected. 4 + 5 cells make 11
    // values in rows of 5, 5 and 1; 5 + 5 make 12 in rows of 5, 5 and 2; 1 + 2 make 5, which just
    // fill one row.
    const std::tuple<int, int, int> cases[] = {{4, 5, 3}, {5, 5, 3}, {1, 2, 1}};
    for (auto [x1, x2, lines] : cases) {
        TConstruction c;
        c.setCells(x1, x2, 1, 1);
        const QStringList text = c.lines();
        EXPECT_EQ(xBlockLines(text, x1 + x2), lines) << x1 + x2;
        // The last coordinate stands twice at the end of the block.
        const QStringList last = text[19 + lines - 1].split(u' ');
        EXPECT_EQ(last.last(), "1.00000000000000E-001");
        // With 11 values the last row holds only the repeated coordinate, so its twin is at the
        // end of the row before. In the other two cases both stand in the same row.
        EXPECT_EQ(last.size() >= 2 ? last[last.size() - 2] : text[19 + lines - 2].split(u' ').last(),
                  "1.00000000000000E-001");
    }
}

// The writer adds one to each value, so the index -1 becomes 0, and it joins equal neighbours into
// count*value. Here 5 becomes 6, two zeros 2*1, three -1 become 3*0 and the final 2 becomes 3; a
// run of one is a bare value.
TEST(KernelInput, OnlyTheFirstRunIsWrittenWithoutCount)
{
    QByteArray out;
    TIntFieldWriter w(out);
    for (int v : {5, 0, 0, -1, -1, -1, 2})
        w.Add(v);
    // Finish writes out the run still open and ends the line. Without it the last value would be
    // missing, and a writer that was given nothing still leaves an empty line.
    w.Finish();
    EXPECT_EQ(out, "6 2*1 3*0 3\r\n");
    QByteArray empty;
    TIntFieldWriter e(empty);
    e.Finish();
    EXPECT_EQ(empty, "\r\n");
}

TEST(KernelInput, CellsOutsideTheConstructionAndEdgesOfOtherSurfaces)
{
    // Two rectangles side by side: the inner edge between them carries no
    // outer surface; with the second polygon's material invalid it has no
    // material, so its cells are empty and their neighbours border them.
    TConstruction c({"Brick", "Concrete"});
    // One cell for each half of a rectangle gives four cells across the two rectangles and two
    // rows.
    c.setCells(1, 1, 1, 1);
    c.Materials[1]->SetValid(false);
    const QStringList lines = c.lines();
    const int f1 = static_cast<int>(lines.indexOf(QStringLiteral("93300 #initial pressure for beta"))) - 4;
    // F1 across x: x = 0 left, 50 none, 100 inner edge (no boundary edge), 150 none, 200 right.
    EXPECT_EQ(lines[f1], "1 3*0 3 1 3*0 3");
    // F3: cells 3 and 4 are empty; cell 3 touches cell 2 on its left, whose
    // shared face lies on no boundary edge, and the right border touches no
    // material.
    EXPECT_EQ(lines[f1 + 2], "1 5*0 1 5*0");
    const int materials = static_cast<int>(lines.indexOf(QStringLiteral("1 # Number of materials")));
    ASSERT_GT(materials, 0);
    // Each row of four cells reads 1 1 0 0. The invalid material gets no number, which is also why
    // the count line says 1.
    EXPECT_EQ(lines[materials + 1], "2*1 2*0 2*1 2*0");
}

// Positions are counted from the name row: sizes at 1, initial state at 2, five scalar rows from
// 3, then the tables. A table is a row with its number of points followed by one row for each
// point.
TEST(KernelInput, MaterialBlockHoldsInitialStateScalarsAndTables)
{
    TConstruction c;
    const QStringList lines = c.lines();
    const int block = static_cast<int>(lines.indexOf(QStringLiteral("*Brick")));
    ASSERT_GT(block, 0);
    EXPECT_EQ(lines[block + 1], "200 120 40");
    EXPECT_EQ(lines[block + 2], "20.00 0.800000 F");
    EXPECT_EQ(lines.mid(block + 3, 5), (QStringList{"3.00000E-001", "1.80000E+003", "8.50000E+002", "F", "F"}));
    EXPECT_EQ(lines.mid(block + 8, 2), (QStringList{"1", "0.000E+000 8.00000E-001"}));
    // The storage function is written with more digits than the other tables, so its point is
    // looked up as a whole row.
    EXPECT_TRUE(lines.contains(QStringLiteral("8.0000000E-001 4.5300E+001")));

    // The initial temperature is padded to five characters: -5.00 fills the field and 5.00 gets
    // one leading blank. The text is built anew by each call of lines(), so the change shows at
    // once.
    c.Path().GetMaterial(0)->SetInitialTheta(QStringLiteral("-5"));
    EXPECT_TRUE(c.lines().contains(QStringLiteral("-5.00 0.800000 F")));
    c.Path().GetMaterial(0)->SetInitialTheta(QStringLiteral("5"));
    EXPECT_TRUE(c.lines().contains(QStringLiteral(" 5.00 0.800000 F")));
}

// Two rules meet here: values of 0 are raised to 1e-16, and the suction and storage functions need
// more than one point or are written as a bare 0. A point at or above the floor, such as 1e-8,
// keeps its value.
TEST(KernelInput, TablesWithTooFewPointsAndValuesBelowTheirFloor)
{
    TConstruction c;
    setPoints(c.Materials[0]->GetRedistributionFunction(), {{0.0, 0.0}, {100.0, 1e-8}});
    setPoints(c.Materials[0]->GetSuctionFunction(), {{0.0, 1e-9}});
    setPoints(c.Materials[0]->GetMoistureStorageFunction(), {{0.0, 0.0}});
    const QStringList lines = c.lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("0.000E+000 1.00000E-016"))) << lines.join(u'\n').toStdString();
    const int block = static_cast<int>(lines.indexOf(QStringLiteral("*Brick")));
    // After the conductivities and vapour resistances (two lines each):
    // the suction tables with one point are written as 0, the
    // redistribution values are raised to 1e-16.
    EXPECT_EQ(lines.mid(block + 20, 5), (QStringList{"0", "0", "2", "0.000E+000 1.00000E-016", "1.000E+002 1.00000E-008"}));
    // A storage function with one point: 0.
    EXPECT_EQ(lines[block + 28], "0");
}

// The left surface takes the unusual values, the second only an sd and the third an outlet. This
// shows how the length of a block depends on its kind: five rows with a climate file name, four
// without.
TEST(KernelInput, SurfaceBlocks)
{
    TConstruction c;
    IPtr<ICFDOuterFace> left = c.Surfaces[0];
    left->SetUseBeta(true);
    // With beta in use the first figure of the block is negative. A beta of 0 is written as
    // -1E-040, which keeps it apart from the plain 0 of a surface whose sd is 0, as in the third
    // block.
    left->SetBeta(QStringLiteral("0"));
    // The coefficient is limited to 1e10, so 5e11 is written as 10000000000.
    left->SetHeatTransferCoefficient(QStringLiteral("5e11"));
    left->GetPressureBC()->SetFileName(QStringLiteral("p.txt"));
    left->GetAirFlowBC()->GetXDirection()->SetFileName(QStringLiteral("a.txt"));
    c.Surfaces[1]->SetSD(QStringLiteral("0,5"));
    c.Surfaces[2]->SetOutletBoundary(129);
    const QStringList lines = c.lines();
    // The pressure series replaces the constant pressure.
    EXPECT_EQ(lines.mid(13, 2), (QStringList{"F", "p.txt"}));
    // The block is found by its text, because the file name of the pressure series moves
    // everything below it down by one row.
    const int first = static_cast<int>(lines.indexOf(QStringLiteral("-1E-040 10000000000 F F")));
    ASSERT_GT(first, 0);
    // The last row, 2 1 0, holds numbers in the list of series files counted from 1: the pressure
    // uses the second, p.txt, the flow in x the first, a.txt, and 0 means no series.
    EXPECT_EQ(lines.mid(first + 1, 4),
              (QStringList{"0.7000 0.6000 0.9000", "1 0 F T #surfacetype, bctype, useT4?, htccontainslongwave?",
                           "left.bcli", "2 1 0"}));
    EXPECT_EQ(lines[first + 5], "0.5 8 F F");
    // Outlet kind 129 is kind 1: no climate file line.
    const int third = first + 10;
    EXPECT_EQ(lines[third], "0 8 F F");
    EXPECT_EQ(lines[third + 2], "1 1 F T #surfacetype, bctype, useT4?, htccontainslongwave?");
    EXPECT_EQ(lines[third + 3], "0 0 0");
    const int series = static_cast<int>(lines.indexOf(
        QStringLiteral("2 #Monitor positions have to be defined before this line ((posx posy)(1..nmonpos))")));
    EXPECT_EQ(lines.mid(series + 1, 2), (QStringList{"a.txt", "p.txt"}));
}

// Each source takes five rows: kind, boundary, geometry with name, the constant flag and the
// value. The second block therefore starts at count + 6 and the third at count + 11.
TEST(KernelInput, SourceBlocks)
{
    TConstruction c;
    auto &sources = *c.Path().Sources;
    TSource *heat = sources.Add(sk::Moisture);
    heat->Name = QStringLiteral("wet spot");
    // Positions and sizes are entered in millimetres and written in metres with four decimals, so
    // 10 becomes 0.0100 and 40,5 becomes 0.0405.
    heat->XPos = QStringLiteral("10");
    heat->YPos = QStringLiteral("20");
    heat->Width = QStringLiteral("30");
    heat->Height = QStringLiteral("40,5");
    // A moisture source is entered in percent, so 50 is written as 0.5, while the air change rate
    // of 2.5 below is written unchanged.
    heat->Value = QStringLiteral("50");
    heat->IsConstant = true;
    heat->SetBoundary(c.Surfaces[1].get());
    TSource *air = sources.Add(sk::AirExchange);
    air->Name = QString();
    air->Value = QStringLiteral("2.5");
    air->IsConstant = true;
    air->SetBoundary(c.Surfaces[3].get());
    TSource *quoted = sources.Add(sk::AirExchange);
    // A line break would split the row and is written as a blank. The name is put in quotes and
    // its own quote is doubled, which gives three quotes at the start; an empty name becomes two
    // quotes, and a plain one like wet spot has none.
    quoted->Name = QStringLiteral("'odd\nname");
    quoted->Value = QStringLiteral("1");
    quoted->IsConstant = true;
    quoted->SetBoundary(c.Surfaces[3].get());
    // The constant moisture source needs a climate file: the question is
    // answered Yes.
    SetConfirmDlgProc([](const QString &, int, int, std::uint16_t, int) { return true; });
    const QStringList lines = c.lines();
    // The answer is a global hook, so it is taken back before other tests can meet it.
    SetConfirmDlgProc({});
    const int count = static_cast<int>(lines.indexOf(QStringLiteral("3 # number of sources")));
    ASSERT_GT(count, 0);
    // The boundary is written as its number counted from 1, so Surfaces[1] is boundary 2.
    EXPECT_EQ(lines.mid(count + 1, 5), (QStringList{"1 # 0: HeatSource 1: MoistureSource 2: Airexchange",
                                                    "2 # id of boundary", "0.0100 0.0200 0.0300 0.0405 wet spot",
                                                    "T", "0.5"}));
    EXPECT_EQ(lines[count + 8], "0.0000 0.0000 0.0000 0.0000 ''");
    EXPECT_EQ(lines[count + 10], "2.5");
    EXPECT_EQ(lines[count + 13], "0.0000 0.0000 0.0000 0.0000 '''odd name'");
}

// Each case makes one change to a valid construction, builds the text and compares both the class
// of the exception and its full message. A new check needs only a new row in the table.
TEST(KernelInput, TheChecksRaiseTheirClassWithTheirText)
{
    struct TCase {
        const char *what;
        std::function<void(TConstruction &)> change;
        const char *kind;
        QString message;
    };
    // Range messages quote the text as it was entered, "abc<0.001", while conversion messages also
    // give the number it was read as. The \r inside a message separates the heading from the
    // detail.
    const std::vector<TCase> cases = {
        {"time step", [](TConstruction &c) { c.Numerics->SetTimestep(QStringLiteral("0.0005")); }, "ENumeric",
         QStringLiteral("TimeStep: is out of Range 0.0005<0.001")},
        {"time step text", [](TConstruction &c) { c.Numerics->SetTimestep(QStringLiteral("abc")); }, "ENumeric",
         QStringLiteral("TimeStep: is out of Range abc<0.001")},
        {"iteration limit", [](TConstruction &c) { c.Numerics->SetMaxIt(QStringLiteral("abc")); }, "ENumeric",
         QStringLiteral("Error in numerical input: \rInteger conversion of Maxit: (abc) results in 0")},
        {"steps", [](TConstruction &c) { c.Numerics->SetTimestepCount(QStringLiteral("0")); }, "ENumeric",
         QStringLiteral("NTimeStep: is out of Range 0<1")},
        {"convergence", [](TConstruction &c) { c.Numerics->SetConvergenceCrit(QStringLiteral("0.1")); }, "ENumeric",
         QStringLiteral("Convergence Criterion: is out of Range 0.1>1.0E-002")},
        {"URF", [](TConstruction &c) { c.Numerics->GetVarProperty(5)->SetURF(QStringLiteral("2")); }, "ENumeric",
         QStringLiteral("Extended Parameter (URF): is out of Range 2>1.00")},
        {"NSW", [](TConstruction &c) { c.Numerics->GetVarProperty(3)->SetNSW(QStringLiteral("5000")); }, "ENumeric",
         QStringLiteral("Extended Parameter (NSW): is out of Range 5000>1000")},
        {"R0", [](TConstruction &c) { c.Numerics->SetR0(QString()); }, "ENumeric",
         QStringLiteral("Error in numerical input: \rFloat conversion of Radial Diameter R0: () results in 0.000")},
        {"heat transfer", [](TConstruction &c) { c.Surfaces[2]->SetHeatTransferCoefficient(QStringLiteral("x")); },
         "EBV",
         QStringLiteral("Error in boundary value (right): \rFloat conversion of Heattransfer coefficient (x) results in 0.00")},
        {"emissivity", [](TConstruction &c) { c.Surfaces[0]->SetRadiationEmissivity(QStringLiteral("1.5")); }, "EBV",
         QStringLiteral("Error in boundary value (left): \rFloat conversion of Long wave radiation emissivity (1.5) results in 1.50")},
        {"initial temperature", [](TConstruction &c) { c.Path().GetMaterial(0)->SetInitialTheta(QStringLiteral("-273.16")); },
         "EIC", QStringLiteral("Error in initial condition: \rFloat conversion of theta[*Brick] (-273.16) results in -273.16")},
        {"initial file", [](TConstruction &c) { c.Numerics->SetThetaInitialFile(QStringLiteral("t.txt")); }, "EIC",
         QStringLiteral("Error in initial condition: \rFile t.txt not found")},
        {"initial file path", [](TConstruction &c) { c.Numerics->SetPhiInitialFile(QStringLiteral("../t.txt")); }, "EIC",
         QStringLiteral("Error in initial condition: \rFile ../t.txt not found")},
        {"unassigned", [](TConstruction &c) { c.Path().GetMaterial(0)->SetYMaterial(nullptr); }, "EUnassignedMaterial",
         QStringLiteral("Unassigned Material in y-Direction (name: *Brick, r0)")},
        {"preset grid", [](TConstruction &c) {
             // The change runs outside the try block below, so UpdateGrid must not throw here. The
             // failure of the grid comes up only when the text is built.
             c.Path().Grid->XGrid->SetMode(gm::Medium);
             c.Path().UpdateGrid();
         }, "EGridInput",
         QStringLiteral("The kernel input cannot be written. The X grid cannot be made in the Medium mode: the grid "
                        "generator cannot be reached (no grid generator is installed). Switch the grid to the Manual "
                        "mode on the grid page.")},
        {"porosity", [](TConstruction &c) { c.Materials[0]->SetPorosity(QStringLiteral("a")); }, "EMaterial",
         QStringLiteral("Error in Material *Brick:\rFloat conversion of Porosity (a) results in 0.00")},
        {"conductivity point", [](TConstruction &c) { setPoints(c.Materials[0]->GetConductivityFunction(), {}); },
         "EMaterial",
         QStringLiteral("Error in Material *Brick:\rThermal conductivity (x-dir), point 1: the x value is empty.")},
        // A point whose text holds no number has no value to write, however
        // the table would evaluate it; points count from 1, as the user
        // counts them.
        {"empty conductivity value", [](TConstruction &c) {
             IMaterialFunction *f = c.Materials[0]->GetConductivityTempFunction();
             f->SetCount(1);
             f->SetXText(0, QStringLiteral("10"));
             f->SetYText(0, QString());
         }, "EMaterial",
         QStringLiteral("Error in Material *Brick:\rThermal conductivity, f(te) (x-dir), point 1: the y value is "
                        "empty.")},
        {"empty storage abscissa", [](TConstruction &c) {
             // Index 2 is point 3 in the message.
             c.Materials[0]->GetMoistureStorageFunction()->SetXText(2, QString());
         }, "EMaterial",
         QStringLiteral("Error in Material *Brick:\rMoisture storage function, point 3: the x value is empty.")},
        {"storage value no number", [](TConstruction &c) {
             // Many number parsers accept "nan", so this text has to be refused explicitly and
             // must not reach the file as a value.
             c.Materials[0]->GetMoistureStorageFunction()->SetYText(1, QStringLiteral("nan"));
         }, "EMaterial",
         QStringLiteral("Error in Material *Brick:\rMoisture storage function, point 2: the y value is \"nan\", not a "
                        "number.")},
        {"step series", [](TConstruction &c) {
             c.Numerics->SetConstTimestep(false);
             c.Numerics->SetTimestepFile(QStringLiteral("dt.txt"));
         }, "ENumeric", QStringLiteral("Error in numerical input: \rFile dt.txt not found")},
        {"count file", [](TConstruction &c) {
             c.Numerics->SetConstTimestepCount(false);
             c.Numerics->SetTimestepFileCount(QStringLiteral("n.dat"));
         }, "ENumeric", QStringLiteral("Error in numerical input: \rFile n.dat not found")},
        {"constant 150", [](TConstruction &c) {
             TSource *q = c.Path().Sources->Add(sk::Heat);
             q->Name = QStringLiteral("sun");
             q->Value = QStringLiteral("150");
             q->IsConstant = true;
             q->SetBoundary(c.Surfaces[0].get());
         }, "ESource", QStringLiteral("Constant value \"150\" for source named \"sun\" invalid.")},
        {"air change", [](TConstruction &c) {
             TSource *q = c.Path().Sources->Add(sk::AirExchange);
             q->Name = QStringLiteral("gap");
             q->Value = QStringLiteral("-1");
             q->IsConstant = true;
             q->SetBoundary(c.Surfaces[0].get());
         }, "ESource", QStringLiteral("Air Change Rate \"-1\" for source named \"gap\" is invalid.")},
        {"no boundary", [](TConstruction &c) {
             TSource *q = c.Path().Sources->Add(sk::AirExchange);
             q->Name = QStringLiteral("gap");
             q->Value = QStringLiteral("1");
             q->IsConstant = true;
         }, "ESource", QStringLiteral("Associated Boundary for source named \"gap\" undefined.")},
        {"source file", [](TConstruction &c) {
             // This source has no boundary either, yet the message names the file, so that is the
             // complaint the user sees first.
             TSource *q = c.Path().Sources->Add(sk::Heat);
             q->Name = QStringLiteral("sun");
             q->IsConstant = false;
             q->FileName = QStringLiteral("q.txt");
         }, "ESource", QStringLiteral("File \"q.txt\" for source named \"sun\" not found.")},
    };
    // Some cases may raise a question on the way to their check. A fixed Yes keeps the loop from
    // waiting for a user.
    SetConfirmDlgProc([](const QString &, int, int, std::uint16_t, int) { return true; });
    for (const TCase &k : cases) {
        // A new construction for each case keeps an earlier change from causing the error that a
        // later one is tested for.
        TConstruction c;
        k.change(c);
        // If nothing is thrown both strings stay empty and the comparisons fail, so a check that
        // has gone missing is noticed.
        QString kind, message;
        try {
            c.text();
        } catch (const EKernelInput &e) {
            message = e.Message();
            // The catch takes the common base, and the casts find the class behind it. The first
            // match wins, so a class derived from another in this chain would have to stand before
            // it.
            kind = dynamic_cast<const ENumeric *>(&e)              ? "ENumeric"
                   : dynamic_cast<const EBV *>(&e)                 ? "EBV"
                   : dynamic_cast<const EIC *>(&e)                 ? "EIC"
                   : dynamic_cast<const EUnassignedMaterial *>(&e) ? "EUnassignedMaterial"
                   : dynamic_cast<const EMaterial *>(&e)           ? "EMaterial"
                   : dynamic_cast<const ESource *>(&e)             ? "ESource"
                   : dynamic_cast<const EGridInput *>(&e)          ? "EGridInput"
                                                                   : "EKernelInput";
        }
        EXPECT_EQ(kind, QString::fromLatin1(k.kind)) << k.what;
        EXPECT_EQ(message, k.message) << k.what;
    }
    SetConfirmDlgProc({});
}

// One writer runs three times, to the file, to a stream and with a bad time step, so that the
// state it carries from run to run is tested too. The content of the file after the first run is
// the measure for the last.
TEST(KernelInput, AFailedWriteReachesOnErrorAndLeavesTheFileAlone)
{
    TConstruction c;
    TV2DInput w;
    c.setUp(w);
    int done = 0, progress = 0;
    QString error;
    w.OnDone = [&](TV2DInput &) { ++done; };
    w.OnError = [&](TV2DInput &, const Exception &e) { error = e.Message(); };
    w.OnProgress = [&] { ++progress; };
    ASSERT_TRUE(w.Execute());
    EXPECT_EQ(done, 1);
    EXPECT_GT(progress, 8);
    const QString file = c.Env.Cache + QStringLiteral("input.dat");
    const std::string written = ravotest::readFile(file.toStdString());
    EXPECT_EQ(QByteArray::fromStdString(written), w.Text);

    // Into a memory stream the same text; the file is not touched.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    w.SetStream(&buffer);
    ASSERT_TRUE(w.Execute());
    EXPECT_EQ(buffer.data(), w.Text);

    c.Numerics->SetTimestep(QStringLiteral("0"));
    // Without a stream the writer goes back to its file. Otherwise the failing run would not aim
    // at the file, and finding it unchanged would prove nothing.
    w.SetStream(nullptr);
    EXPECT_FALSE(w.Execute());
    // Two is the count from the two good runs; a failed one calls OnError and not OnDone.
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(error.startsWith(QStringLiteral("TimeStep:")));
    EXPECT_EQ(ravotest::readFile(file.toStdString()), written);

    // Nothing to write from is an error, not an empty file.
    TV2DInput empty;
    empty.OnError = [&](TV2DInput &, const Exception &e) { error = e.Message(); };
    EXPECT_FALSE(empty.Execute());
    EXPECT_TRUE(error.contains(QStringLiteral("no construction")));
}

// A line is either a step or count*step. One count is enough to split the series into a step file
// and a count file with equally many lines; without counts the original file is used as it is.
TEST(KernelInput, TimeStepSeriesAreConvertedIntoStepAndCountFiles)
{
    TTestCache env;
    writeCacheFile(env.Cache, QStringLiteral("dt.txt"), "600\r\n3*1200\r\n900.4\r\n");
    QString step, count;
    ASSERT_TRUE(ReadTimestepFile(QStringLiteral("dt.txt"), step, count));
    EXPECT_EQ(step, "dt_mod.dat");
    EXPECT_EQ(count, "mdt_mod.dat");
    // Converted steps are whole numbers, so 900.4 becomes 900, and a line without a count gets the
    // count 1.
    EXPECT_EQ(ravotest::readFile((env.Cache + step).toStdString()), "600\r\n1200\r\n900\r\n");
    EXPECT_EQ(ravotest::readFile((env.Cache + count).toStdString()), "1\r\n3\r\n1\r\n");

    writeCacheFile(env.Cache, QStringLiteral("plain.txt"), "600\r\n900.4\r\n");
    ASSERT_TRUE(ReadTimestepFile(QStringLiteral("plain.txt"), step, count));
    EXPECT_EQ(step, "plain.txt");
    // count still held mdt_mod.dat from the call before, so this shows that it is cleared and no
    // stale name is left.
    EXPECT_TRUE(count.isEmpty());

    // Halves to even; more than 256 entries; an empty line is a step of 0.
    QByteArray many = "2.5*600\n3.5*600\n\n";
    for (int i = 0; i < 300; ++i)
        many += "60\n";
    writeCacheFile(env.Cache, QStringLiteral("many.txt"), many);
    ASSERT_TRUE(ReadTimestepFile(QStringLiteral("many.txt"), step, count));
    const QStringList counts = linesOf(QByteArray::fromStdString(ravotest::readFile((env.Cache + count).toStdString())));
    const QStringList steps = linesOf(QByteArray::fromStdString(ravotest::readFile((env.Cache + step).toStdString())));
    // Three special lines and 300 equal ones. Equal steps are not merged, and the empty line keeps
    // its place.
    ASSERT_EQ(counts.size(), 303);
    // Both halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. The third count
    // belongs to the empty line.
    EXPECT_EQ(counts.mid(0, 3), (QStringList{"2", "4", "1"}));
    EXPECT_EQ(steps[2], "0");
    EXPECT_EQ(steps[302], "60");

    step = QStringLiteral("kept");
    EXPECT_FALSE(ReadTimestepFile(QStringLiteral("missing.txt"), step, count));
    // A failed read leaves the caller's name as it was.
    EXPECT_EQ(step, "kept");
}

// Rows 14 and 15 are the two T flags of a constant step and a constant count. Each turns to F and
// is followed by a file name when a file takes its place, so a series without counts needs only
// the first name.
TEST(KernelInput, AStepSeriesNamesTheConvertedFiles)
{
    TConstruction c;
    writeCacheFile(c.Env.Cache, QStringLiteral("dt.txt"), "600\r\n3*1200\r\n900.4\r\n");
    c.Numerics->SetConstTimestep(false);
    c.Numerics->SetTimestepFile(QStringLiteral("dt.txt"));
    EXPECT_EQ(c.lines().mid(14, 4), (QStringList{"F", "dt_mod.dat", "F", "mdt_mod.dat"}));
    // The same name with new content: the series is read again each time the text is built, so no
    // earlier conversion is reused.
    writeCacheFile(c.Env.Cache, QStringLiteral("dt.txt"), "600\r\n900.4\r\n");
    EXPECT_EQ(c.lines().mid(14, 3), (QStringList{"F", "dt.txt", "T"}));
}

// Properties 3 and 4 are both switched off, and then no grid, surface or material rows follow the
// switch.
TEST(KernelInput, WithoutHeatOrMoistureTheFileEndsAfterTheCalculationSwitch)
{
    TConstruction c;
    c.Numerics->GetVarProperty(3)->SetSolve(false);
    c.Numerics->GetVarProperty(4)->SetSolve(false);
    const QStringList lines = c.lines();
    EXPECT_EQ(lines.last(), "F #Ravo Calculation");
}

// The plain search of the edge list is the reference, and the index must return the same edge
// number for each point, including -1 where there is none.
TEST(KernelInput, TheEdgeIndexAnswersAsTheEdgeListDoes)
{
    // A row of rectangles of different heights: many boundary edges, with
    // points on, beside and between them, at their ends and far away.
    TTestCache env;
    InstallMaterialFactory();
    TConstructionDocument doc;
    QString script = DefaultConstructionScript();
    // Each rectangle is 100 mm wide and starts where the one before ends, with heights repeating
    // as 50, 75, 100 and 125. Neighbours therefore share only part of a side, and the rest is
    // boundary.
    for (int i = 0; i < 12; ++i)
        script += QStringLiteral("\r\n100 mm %1 mm %2 mm 0 mm (r%3) r stroke").arg(50 + 25 * (i % 4)).arg(100 * i).arg(i);
    doc.Script = script;
    doc.RunScript();
    const TEdgeList &edges = doc.Path().BoundaryEdges;
    ASSERT_GT(edges.Count(), 24);
    const TEdgePointIndex index(edges);
    int hits = 0;
    // Both steps are exact in binary, so no rounding error builds up and the samples fall
    // precisely on the corners and edges at multiples of 100 and 25.
    for (double x = -50; x <= 1250; x += 12.5)
        for (double y = -25; y <= 150; y += 6.25) {
            const int expected = edges.IndexOfPoint(TFPoint{x, y});
            EXPECT_EQ(index.IndexOfPoint(x, y), expected) << x << "," << y;
            hits += expected >= 0;
        }
    // Guards against an empty success, in which both searches agree only because they find
    // nothing.
    EXPECT_GT(hits, 100);
}

namespace {

// A material record that has no conductivity table at all.
class TWithoutConductivity : public TIMaterial {
public:
    // Null stands for a missing table, which is a different case from the table without points in
    // the list of checks above and has a message of its own.
    IMaterialFunction *GetConductivityFunction() override { return nullptr; }
};

} // namespace

TEST(KernelInput, AMaterialWithoutAConductivityTableIsRefused)
{
    TConstruction c;
    IPtr<TWithoutConductivity> m(MakeObj<TWithoutConductivity>());
    m->SetName(QStringLiteral("Foam"));
    // An invalid material would count as no material, and its cells would be left empty instead of
    // being checked.
    m->SetValid(true);
    m->SetPorosity(QStringLiteral("0.9"));
    m->SetBulkDensity(QStringLiteral("30"));
    m->SetHeatCapacity(QStringLiteral("1500"));
    // The same record serves both directions, since a missing one would raise EUnassignedMaterial
    // instead.
    c.Path().GetMaterial(0)->SetXMaterial(m.get());
    c.Path().GetMaterial(0)->SetYMaterial(m.get());
    try {
        c.text();
        // Reached only if the text was built. An exception of another class is not caught here and
        // fails the test as well.
        FAIL() << "no exception";
    } catch (const EMaterial &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Error in Material *Foam:\rFloat conversion of function "
                                              "(Thermal conductivity (x-dir)) results in 0.00"));
    }
}

TEST(KernelInput, ResultSizeFollowsTheRecordsTheKernelWrites)
{
    // Two rectangles side by side: 4 x half-layers of 25 cells, 2 y
    // half-layers of 25 cells, 100 x 50 cells.
    TConstruction c({"Brick", "Wool"});
    c.setCells(25, 25, 25, 25);
    // Takes a new writer for each figure, because a writer keeps its sizes once they are computed.
    const auto stepSize = [&] {
        TV2DInput w;
        c.setUp(w);
        return w.GetStepSize();
    };
    // A climate on every side: the fields change along both directions,
    // and compress far less than a wall's, whose top and bottom are system
    // borders and whose rows are alike.
    const double twoWays = stepSize();
    for (int side : {1, 3})
        c.Surfaces[static_cast<std::size_t>(side)]->SetOutletBoundary(1);
    const double wall = stepSize();
    EXPECT_LT(wall, twoWays / 4);
    // 5000 cells at 16 bytes are 80000 bytes, so the estimate for a wall has to be below 8000.
    EXPECT_LT(wall, 100.0 * 50 * 4 * 4 / 10);

    // The velocity is written by no kernel; each flux adds two fields.
    TV2DInput w;
    c.setUp(w);
    c.Numerics->SetOutputFlag(7, true);
    // Setting the parameters again makes the writer compute anew; without this call the equal size
    // would only show the kept figure.
    w.SetNumerics(c.Numerics.get());
    EXPECT_EQ(w.GetStepSize(), wall);
    // Flags 4 to 6 are the three fluxes, six more fields in all, hence more than twice the size
    // further down.
    for (int flag = 4; flag < 7; ++flag)
        c.Numerics->SetOutputFlag(flag, true);
    // The figures are kept until the parameters are set again.
    EXPECT_EQ(w.GetStepSize(), wall);
    w.SetNumerics(c.Numerics.get());
    EXPECT_GT(w.GetStepSize(), 2 * wall);
    // With no steps only the header is left, converted from bytes to MiB.
    EXPECT_EQ(w.EstimatedResultSize(0), w.GetHeaderSize() / 1048576.0);

    c.Numerics->SetTimestepCount(QStringLiteral("10"));
    // The start value of -1 cannot pass the check for at least 0 below, so that check proves that
    // the free space was filled in.
    std::int64_t freeMiB = -1;
    double neededMiB = 0;
    const bool enough = w.CheckDiskSpace(c.Env.Cache, freeMiB, neededMiB);
    // Ten time steps are counted as twelve records, two more than the steps, on top of one header.
    EXPECT_EQ(neededMiB, (w.GetHeaderSize() + w.GetStepSize() * 12) / 1048576.0);
    EXPECT_GE(freeMiB, 0);
    EXPECT_EQ(enough, double(freeMiB) > neededMiB);
}
