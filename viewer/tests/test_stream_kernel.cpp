// A version-4 stream written by the kernel's stream writer reads back as the
// model it was written from.
#include "MotionFileFactory.h"
#include "resultfixture.h"
#include "runprocess.h"
#include "stream.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace ravo::viewer;

namespace {

// Writes the fixture model's stream: header, one record per step, and the
// writer's closing block when asked for.
std::string WriteKernelStream(v2d::KernelState &s, int steps, bool closing)
{
    // The writer gets the name without an extension; the file it produces is this name plus
    // ".kvd", which is what the function returns.
    const std::string name = ravotest::makeTempDir("kernel-stream") + "/run";
    v2d::resultstream2d rs;
    v2d::openstream(rs, name, "", "replace");
    v2d::writestreamheader(rs, s);
    for (int k = 1; k <= steps; ++k) {
        // The model must be moved to step k before the record is written, because the record takes
        // its values from the model's current state. After the loop s is left at the last step.
        v2d::test::setFixtureStep(s, k);
        v2d::writestreamrecord(rs, s);
    }
    if (closing) {
        v2d::appendstream(rs, name, "");
        v2d::writeminmax(rs, s);
    }
    // Closing comes before the path is handed back, so that the reader opens a complete file.
    rs.stream.close();
    return name + ".kvd";
}

// The model holds doubles and the reader floats. Narrowing the expected value the same way allows
// exact comparison; 0.1 as a double would not equal 0.1 read back as a float.
float F(double v) { return static_cast<float>(v); }

} // namespace

TEST(KernelStream, Version4ReadsBackEqual)
{
    v2d::KernelState s;
    v2d::test::makeResultFixture(s);
    const int steps = 3;
    const std::string path = WriteKernelStream(s, steps, false);
    const auto r = CreateMotionFile(QString::fromStdString(path));
    const v2d::grid2d &g = s.grid;

    EXPECT_EQ(r->KindText(), "stream v4 prefixed");
    ASSERT_EQ(r->nx, g.ni);
    ASSERT_EQ(r->ny, g.nj);
    // The reader's arrays start at 0 and the model's at 1, hence the + 1 on the model's side here
    // and in the loops below.
    for (int i = 0; i < g.ni; ++i)
        EXPECT_EQ(r->XFaces[static_cast<std::size_t>(i)], F(g.x(i + 1)));
    for (int j = 0; j < g.nj; ++j)
        EXPECT_EQ(r->YFaces[static_cast<std::size_t>(j)], F(g.y(j + 1)));
    for (int k = 0; k < g.n; ++k)
        EXPECT_EQ(r->ClassMap[static_cast<std::size_t>(k)], g.ks(k + 1));
    EXPECT_EQ(r->StartDateText, "1.10.2020_7.00");
    EXPECT_EQ(r->QuantityCodes, (std::array<std::int16_t, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Pairs 1 to 8 of the writer's twelve are the ranges of codes 0 to 7.
    for (int c = 0; c < 8; ++c) {
        // The reader limits what it takes from the file: a minimum below -1000 becomes -1000 and a
        // maximum above 1e8 becomes 1e8. The expected values are limited in the same way.
        const v2d::minmax2d &mm = s.fieldminmax(c + 1);
        EXPECT_EQ(r->MinMax[static_cast<std::size_t>(c)].Min, std::max(mm.min, -1000.0f)) << c;
        EXPECT_EQ(r->MinMax[static_cast<std::size_t>(c)].Max, std::min(mm.max, 1e8f)) << c;
    }
    // Steps count from 0, so three records end at step 2. They span two intervals of 5400 s, which
    // is 0.125 days.
    EXPECT_EQ(r->LastStep(), steps - 1);
    EXPECT_DOUBLE_EQ(r->Duration, (steps - 1) * 5400.0 / 86400.0);

    ASSERT_EQ(r->MaterialCount(), 2);
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(m);
        const v2d::material2d &km = s.mat(m + 1);
        const TMaterial vm = r->GetMaterial(m);
        EXPECT_EQ(vm.Name.toStdString(), km.name);
        EXPECT_EQ(vm.Scalars[msBulkDensity], F(km.rho));
        EXPECT_EQ(vm.Scalars[msHeatCapacity], F(km.cap));
        EXPECT_EQ(vm.Scalars[msPorosity], F(km.por));
        EXPECT_EQ(vm.Scalars[msFreeSaturation], F(km.wf));
        // A failed ASSERT in here leaves only the lambda, not the test. The count is checked
        // before the loop so that the points read exist in the reader's table.
        const auto same = [&](TMaterialTable t, int count, const v2d::Array1<v2d::tab> &kt) {
            const TMaterialFunction &f = vm.Tables[t];
            ASSERT_EQ(f.Count, count) << t;
            ASSERT_EQ(f.ValuesPerPoint, 2);
            for (int p = 0; p < count; ++p) {
                EXPECT_EQ(f.X(p), F(kt(p + 1).x));
                EXPECT_EQ(f.Y(p), F(kt(p + 1).y));
            }
        };
        same(mtLambdaX, km.nlmbx, km.bltabx);
        same(mtLambdaY, km.nlmby, km.bltaby);
        same(mtDiffusionX, km.nmyx, km.bmytabx);
        same(mtDiffusionY, km.nmyy, km.bmytaby);
        same(mtLtcsX, km.nfksx, km.fktabsx);
        same(mtLtcsY, km.nfksy, km.fktabsy);
        same(mtLtcrX, km.nfkrx, km.fktabrx);
        same(mtLtcrY, km.nfkry, km.fktabry);
        // Storage points have three values each, stored one point after another, so the third
        // value of point p is at 3p + 2, for example index 5 for p = 1.
        const TMaterialFunction &st = vm.Tables[mtStorage];
        ASSERT_EQ(st.Count, km.nsor);
        ASSERT_EQ(st.ValuesPerPoint, 3);
        for (int p = 0; p < km.nsor; ++p)
            EXPECT_EQ(st.Values[static_cast<std::size_t>(3 * p + 2)], F(km.sortab(p + 1).dy));
    }

    // Every record: the time and the scalar fields in every cell as the model
    // held them; the vector fields as the writer put them into the record.
    v2d::StreamFile raw;
    // The raw file is opened beside the reader to get at the vector fields' bytes directly.
    raw.openRead(path);
    const std::int64_t header = v2d::streamheaderlength(s), length = v2d::streamrecordlength(s);
    for (int k = 1; k <= steps; ++k) {
        SCOPED_TRACE(k);
        // Writing left the model at the last step, so each step is set up again before its record
        // is compared.
        v2d::test::setFixtureStep(s, k);
        // NextStep loads the record before its time and buffers are checked. It returns false on
        // the last one, although that record is loaded too.
        EXPECT_EQ(r->NextStep(), k < steps);
        EXPECT_EQ(r->CurrentTime(), (k - 1) * 5400.0);
        const v2d::fields2d &f = s.f;
        for (int m = 1; m <= g.n; ++m) {
            const std::size_t c = static_cast<std::size_t>(m - 1);
            ASSERT_EQ(r->FieldBuffers[0].Value[c], F(f.w(m)));
            ASSERT_EQ(r->FieldBuffers[1].Value[c], F(f.fi(m)));
            ASSERT_EQ(r->FieldBuffers[2].Value[c], F(f.te(m)));
            ASSERT_EQ(r->FieldBuffers[3].Value[c], F(f.fi(m) * f.ps(m)));
        }
        // Positions given to readAt count from 1: the first record starts at header + 1, the
        // second at header + length + 1.
        const v2d::Bytes rec = raw.readAt(header + (k - 1) * length + 1, static_cast<std::size_t>(length));
        for (int code = 4; code < 8; ++code)
            for (int part = 0; part < 2; ++part) {
                const float *v = part ? r->FieldBuffers[static_cast<std::size_t>(code)].Direction
                                      : r->FieldBuffers[static_cast<std::size_t>(code)].Value;
                // A record is 8 bytes of time, four scalar blocks of n floats, then a value and a
                // direction block for each vector code. Code 5, part 1 has 4 + 2 + 1 = 7 blocks
                // before it, so it starts at 8 + 28n.
                const std::size_t at = 8 + 4 * static_cast<std::size_t>(g.n) * (4 + 2 * (code - 4) + part);
                for (int m = 0; m < g.n; ++m)
                    ASSERT_EQ(v[m], v2d::getLE<float>(rec.data() + at + 4 * static_cast<std::size_t>(m)))
                        << "code " << code << " part " << part << " cell " << m;
            }
    }
}

TEST(KernelStream, ClosingBlockIsNoRecord)
{
    // Without output flags a record is the 8-byte time alone, shorter than
    // the writer's 105-byte closing block.
    v2d::KernelState s;
    v2d::test::makeResultFixture(s, {5, 4, 3, 0u});
    const std::string path = WriteKernelStream(s, 4, true);
    const auto r = CreateMotionFile(QString::fromStdString(path));
    EXPECT_EQ(r->StepRecordSize(), 8);
    // Counting by file length alone would take the 105 bytes for 13 more records of 8 bytes and
    // end at step 16. The four written records must end at step 3.
    EXPECT_EQ(r->LastStep(), 3);
    r->GotoStep(3);
    EXPECT_EQ(r->CurrentTime(), 3 * 5400.0);
}
