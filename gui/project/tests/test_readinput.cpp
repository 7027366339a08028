// Kernel inputs written from a table of constructions and parameters, read
// by the kernel's own reader: the grid, cell fields, surfaces, materials,
// sources and file names the kernel ends up with are the model's.
#include "KernelInputFixture.h"
#include "MessageDialogs.h"
#include "consolecapture.h"
#include "input.h"
#include "paramwriter.h"
#include "state.h"

#include <functional>

using namespace ravo;
using namespace kitest;

namespace {

// Writes the kernel input of the construction and the climate files of its
// surfaces into the cache and reads the input as the kernel does.
void readBack(TConstruction &c, v2d::KernelState &s)
{
    TV2DInput w;
    w.SetPath(&c.Path());
    w.SetGrid(c.Path().Grid.get());
    w.SetNumerics(c.Numerics.get());
    QString error;
    // Keeps the writer's message so that the assertion below can show why Execute failed.
    w.OnError = [&](TV2DInput &, const Exception &e) { error = e.Message(); };
    // A failing ASSERT leaves only this function. The test therefore has to ask HasFatalFailure
    // after the call, or it would check a state that was never filled.
    ASSERT_TRUE(w.Execute()) << error.toStdString();
    const std::string cache = c.Env.Cache.toStdString();
    for (const auto &f : c.Surfaces)
        ravotest::writeClimateFile(cache + TRavoClimate::ClimateFileName(f->GetName()).toStdString(),
                                   std::vector<ravotest::ClimateRecord>(50));
    s.ctl.inputdir = cache;
    s.ctl.tiny = v2d::kTiny;
    v2dtest::consoleErr([&] { v2d::readinput(s, cache + "input.dat", true); });
}

// Adds a constant source of 50 x 50 mm at the origin. The boundary is a zero-based index into the
// surfaces, while the kernel counts from one: 0 arrives as bid 1 and 3 as bid 4. A negative index
// leaves the source without a surface.
TSource *addSource(TConstruction &c, int kind, const char *name, const char *value, int boundary)
{
    TSource *q = c.Path().Sources->Add(kind);
    q->Name = QString::fromUtf8(name);
    q->XPos = QStringLiteral("0");
    q->YPos = QStringLiteral("0");
    q->Width = QStringLiteral("50");
    q->Height = QStringLiteral("50");
    q->IsConstant = true;
    q->Value = QString::fromLatin1(value);
    if (boundary >= 0)
        q->SetBoundary(c.Surfaces[static_cast<std::size_t>(boundary)].get());
    return q;
}

} // namespace

// Each case changes the same construction through setUp, then goes through the writer and the
// kernel's reader. The checks after the call hold for all cases, so a setUp must leave the grid,
// the outline and the material alone. What is special to a case belongs in its check.
TEST(KernelReadsTheInput, EveryModelOfTheTableArrivesInTheKernelState)
{
    // Confirms whatever the program asks while writing, so that no case waits for a user. The
    // procedure is global and is taken out again at the end.
    SetConfirmDlgProc([](const QString &, int, int, std::uint16_t, int) { return true; });
    struct TCase {
        const char *name;
        std::function<void(TConstruction &)> setUp;
        std::function<void(TConstruction &, const v2d::KernelState &)> check;
    };
    const std::vector<TCase> cases = {
        {"plain", [](TConstruction &) {},
         [](TConstruction &, const v2d::KernelState &s) {
             EXPECT_TRUE(s.ctl.lconstdt);
             EXPECT_TRUE(s.ctl.lconstp);
             // 8760 hourly steps are one year: 365 * 24.
             EXPECT_EQ(s.ctl.nsteps, 8760);
             EXPECT_EQ(s.ctl.dt, 3600.0);
             EXPECT_EQ(s.nsources, 0);
             EXPECT_FALSE(s.ctl.lteini);
         }},
        {"step series", [](TConstruction &c) {
             // "3*1800" stands for three steps of 1800 s. With the single 3600 that makes the four
             // steps the kernel must count.
             writeCacheFile(c.Env.Cache, QStringLiteral("dt.txt"), "3*1800\r\n3600\r\n");
             c.Numerics->SetConstTimestep(false);
             c.Numerics->SetTimestepFile(QStringLiteral("dt.txt"));
             c.Numerics->SetConstTimestepCount(false);
             c.Numerics->SetTimestepFileCount(QStringLiteral("mdt_mod.dat"));
         },
         [](TConstruction &, const v2d::KernelState &s) {
             EXPECT_FALSE(s.ctl.lconstdt);
             // The input names a file derived from dt.txt, not the one the user gave. The count
             // file, in contrast, arrives under the name it was set with.
             EXPECT_EQ(s.ctl.dtname, "dt_mod.dat");
             EXPECT_FALSE(s.ctl.lconstcnt);
             EXPECT_EQ(s.ctl.cntname, "mdt_mod.dat");
             EXPECT_EQ(s.ctl.nsteps, 4);
         }},
        {"pressure and air-flow series", [](TConstruction &c) {
             writeCacheFile(c.Env.Cache, QStringLiteral("p.txt"), "93000\r\n");
             writeCacheFile(c.Env.Cache, QStringLiteral("a.txt"), "0\r\n");
             // The pressure series hangs on the first surface and the air-flow series on the
             // third, which the kernel knows as 1 and 3.
             c.Surfaces[0]->GetPressureBC()->SetFileName(QStringLiteral("p.txt"));
             c.Surfaces[2]->GetAirFlowBC()->GetYDirection()->SetFileName(QStringLiteral("a.txt"));
         },
         [](TConstruction &, const v2d::KernelState &s) {
             EXPECT_FALSE(s.ctl.lconstp);
             EXPECT_EQ(s.ctl.presname, "p.txt");
             ASSERT_EQ(s.bnd.nser, 2);
             EXPECT_EQ(s.bnd.sername(1), "a.txt");
             EXPECT_EQ(s.bnd.sername(2), "p.txt");
             // The surfaces refer to series by number: surface 1 takes series 2, p.txt, as its
             // pressure, and surface 3 takes series 1, a.txt, for its air flow. A zero means that
             // no series is set.
             EXPECT_EQ(s.bnd.ser1(1), 2);
             EXPECT_EQ(s.bnd.ser3(3), 1);
             EXPECT_EQ(s.bnd.ser2(3), 0);
         }},
        {"each source kind", [](TConstruction &c) {
             addSource(c, sk::Heat, "sun", "20", 0);
             addSource(c, sk::Moisture, "wet spot", "50", 1);
             addSource(c, sk::AirExchange, "", "0.5", 3);
             // Becomes a source from a file below, so the constant value "0" is not what is used.
             // It is also moved to x = 50 mm, which the kernel sees as 0.05 m.
             TSource *f = addSource(c, sk::Moisture, "from file", "0", 2);
             f->XPos = QStringLiteral("50");
             f->IsConstant = false;
             writeCacheFile(c.Env.Cache, QStringLiteral("q.txt"), "1 0.5\r\n2 0.25\r\n");
             f->SetFileName(QStringLiteral("q.txt"));
         },
         [](TConstruction &, const v2d::KernelState &s) {
             ASSERT_EQ(s.nsources, 4);
             EXPECT_EQ(s.source(1).atype, 0);
             EXPECT_EQ(s.source(1).bid, 1);
             EXPECT_EQ(s.source(1).name, "sun");
             // Heat and moisture values are entered in percent and arrive as fractions, 20 as 0.2
             // and 50 as 0.5. The air exchange value of 0.5 passes unchanged.
             EXPECT_EQ(s.source(1).value, 0.2);
             EXPECT_EQ(s.source(1).width, 0.05);
             EXPECT_EQ(s.source(2).name, "wet");  // a name with blanks keeps its first word
             EXPECT_EQ(s.source(2).value, 0.5);
             EXPECT_EQ(s.source(3).atype, 2);
             EXPECT_EQ(s.source(3).bid, 4);
             EXPECT_EQ(s.source(3).name, "");
             EXPECT_EQ(s.source(3).value, 0.5);
             EXPECT_FALSE(s.source(4).lconst);
             // The kernel is pointed at a file made from q.txt, not at the user's file itself.
             EXPECT_EQ(s.source(4).srcfile, "q.txt.tmp");
             EXPECT_EQ(s.source(4).xpos, 0.05);
         }},
        {"initial fields", [](TConstruction &c) {
             // Two by two cells, the three edges in each direction and the 2 * 2 = 4 values. The
             // field has its own grid, coarser than the 3 x 3 cells of the construction.
             const QByteArray field = "2 2\r\n0 0.05 0.1\r\n0 0.05 0.1\r\n10 11 12 13\r\n";
             writeCacheFile(c.Env.Cache, QStringLiteral("t.txt"), field);
             writeCacheFile(c.Env.Cache, QStringLiteral("w.txt"), field);
             c.Numerics->SetThetaInitialFile(QStringLiteral("t.txt"));
             c.Numerics->SetPhiInitialFile(QStringLiteral("w.txt"));
             c.Numerics->SetIniPhiType(1);
         },
         [](TConstruction &, const v2d::KernelState &s) {
             EXPECT_TRUE(s.ctl.lteini);
             EXPECT_TRUE(s.ctl.lfiini);
             EXPECT_EQ(s.ctl.teininame, "t.txt");
             EXPECT_EQ(s.ctl.fiininame, "w.txt");
             EXPECT_EQ(s.ctl.fiinitype, 1);
         }},
        {"heat only", [](TConstruction &c) { c.Numerics->GetVarProperty(4)->SetSolve(false); },
         [](TConstruction &, const v2d::KernelState &s) {
             EXPECT_TRUE(s.ctl.lcalc);
             EXPECT_EQ(s.ctl.nmat, 1);
         }},
    };
    for (const TCase &k : cases) {
        SCOPED_TRACE(k.name);
        TConstruction c;
        c.setCells(2, 1, 1, 2);
        k.setUp(c);
        // A new state for each case, so that nothing read for an earlier one can satisfy a check.
        v2d::KernelState s;
        readBack(c, s);
        // Breaking out instead of returning still reaches the line that removes the confirm
        // procedure.
        if (testing::Test::HasFatalFailure())
            break;
        // The grid: 3 x 3 cells of a 100 mm square, with the border rows.
        const v2d::grid2d &g = s.grid;
        // Three cells and one border row on either side: 3 + 2 = 5.
        ASSERT_EQ(g.ni, 5);
        ASSERT_EQ(g.nj, 5);
        IGrid1D &gx = *c.Path().Grid->GetXGrid(), &gy = *c.Path().Grid->GetYGrid();
        for (int i = 0; i <= 3; ++i) {
            // Four nodes bound three cells. The model counts them from 0 in millimetres, the
            // kernel from 1 in metres, so a node at 100 becomes 0.1.
            EXPECT_DOUBLE_EQ(g.x(i + 1), gx.GetNode(i) / 1000) << i;
            EXPECT_DOUBLE_EQ(g.y(i + 1), gy.GetNode(i) / 1000) << i;
        }
        // Fields: every cell of material 1; the faces of the outline carry
        // their surfaces (left 1, bottom 2, right 3, top 4).
        for (int i = 2; i <= 4; ++i)
            for (int j = 2; j <= 4; ++j)
                EXPECT_EQ(g.ks(g.ioff(i) + j), 1) << i << "," << j;
        // A face carries the index of the cell before it, so the outline lies at 1 and 4 in both
        // directions: face 1 between border and first cell, face 4 between last cell and border.
        EXPECT_EQ(g.bfx(g.ioff(1) + 3), 1);
        EXPECT_EQ(g.bfx(g.ioff(4) + 3), 3);
        EXPECT_EQ(g.bfy(g.ioff(3) + 1), 2);
        EXPECT_EQ(g.bfy(g.ioff(3) + 4), 4);
        // These fields are checked in the border cells themselves, hence index 1 on the left but
        // 5, not 4, at the top.
        EXPECT_EQ(g.bvx(g.ioff(1) + 2), 1);
        EXPECT_EQ(g.bvy(g.ioff(2) + 5), 4);
        // Surfaces and materials.
        ASSERT_EQ(s.bnd.nb, 4);
        EXPECT_EQ(s.bnd.climname(1), "left.bcli");
        EXPECT_EQ(s.bnd.climname(4), "top.bcli");
        EXPECT_EQ(s.bnd.sd0(2), 0.0);
        EXPECT_EQ(s.bnd.rabs(1), 0.6);
        ASSERT_EQ(s.ctl.nmat, 1);
        EXPECT_EQ(s.mat(1).name, "*Brick");
        EXPECT_EQ(s.mat(1).rho, 1800.0);
        EXPECT_EQ(s.mat(1).teini, 20.0);
        EXPECT_EQ(s.mat(1).color[0], 200);
        // Runs last, so a case's own check can rely on the grid, the four surfaces and the one
        // material asserted above.
        k.check(c, s);
    }
    // Takes the automatic yes away again, so that later tests in the same program do not inherit
    // it.
    SetConfirmDlgProc({});
}
