// The initial-condition export of the result views, read back by the
// kernel: a temperature step of a real v2dcore run on that run's own grid,
// and the writer driver's 5 x 4 grid.
#include "InitialFieldExport.h"
#include "TKVDProject.h"
#include "viewerfixtures.h"

// The kernel's reader of initial fields, with its model state.
#include "consolecapture.h"
#include "initfield.h"
#include "input.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace ravo::viewer;
using namespace viewertest;

namespace {

QByteArray TemperatureExport(TKVDProject &p)
{
    const TMotionFile &r = p.Reader();
    return InitialFieldText(qcTemperature, r.nx, r.ny, r.XFaces, r.YFaces, r.ClassMap,
                            p.FieldBuffers()[qcTemperature].Value);
}

} // namespace

TEST(InitialFieldExportE2E, KernelReadsAnExportedStepOnItsOwnGrid)
{
    const std::string kvd = WallcornerResult();
    const std::string dir = kvd.substr(0, kvd.rfind('/'));
    TKVDProject p(QString::fromStdString(kvd));
    p.GotoStep(p.Reader().LastStep() / 2);
    const QByteArray text = TemperatureExport(p);
    ravotest::writeFile(dir + "/te_export.txt", text.toStdString());

    v2d::KernelState s;
    s.ctl.inputdir = dir + "/";
    s.ctl.tiny = v2d::kTiny;
    {
        v2dtest::ConsoleCapture quiet;
        v2d::readinput(s, dir + "/input.dat", true);
    }
    s.f.te.fill(-999.0);
    std::string err;
    {
        v2dtest::ConsoleCapture capture;
        v2d::readinitfield(s, "te_export.txt", v2d::InitialQuantity::Temperature, s.f.te);
        err = capture.err();
    }
    EXPECT_EQ(err.find("differs"), std::string::npos) << err;
    EXPECT_EQ(err, "");

    // Every interior cell holds the exported value, to the single precision
    // of the result file (its faces are singles, so the kernel's centres
    // and the file's differ by about 1e-9 m, within the reader's 1e-6 m):
    // a material cell its own value of the step, an empty one the mean of
    // the material cells.
    const TMotionFile &r = p.Reader();
    ASSERT_EQ(s.grid.ni, r.nx);
    ASSERT_EQ(s.grid.nj, r.ny);
    const QStringList lines = QString::fromLatin1(text).split("\r\n", Qt::SkipEmptyParts);
    const float *te = p.FieldBuffers()[qcTemperature].Value;
    int material = 0;
    for (int i = 1; i <= r.nx - 2; ++i) {
        const QString &line = lines[2 + i];
        for (int j = 1; j <= r.ny - 2; ++j) {
            const double stored = line.mid(24 * (j - 1), 23).toDouble();
            const double read = s.f.te(s.grid.ioff(i + 1) + j + 1);
            EXPECT_FLOAT_EQ(static_cast<float>(read), static_cast<float>(stored)) << i << " " << j;
            if (r.ClassMap[static_cast<std::size_t>(i * r.ny + j)] >= 1) {
                EXPECT_FLOAT_EQ(static_cast<float>(read), te[i * r.ny + j]) << i << " " << j;
                ++material;
            }
        }
    }
    EXPECT_GT(material, 10);
}

TEST(InitialFieldExportE2E, FiveByFourResult)
{
    TKVDProject p(QString::fromStdString(DriverResult("export54", {"--steps", "2"})));
    ASSERT_EQ(p.Reader().nx, 5);
    ASSERT_EQ(p.Reader().ny, 4);
    const QStringList lines = QString::fromLatin1(TemperatureExport(p)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "3 2");
    EXPECT_EQ(lines[1].size(), 4 * 23);
    EXPECT_EQ(lines[2].size(), 3 * 23);
    for (int l = 3; l < 6; ++l) {
        ASSERT_EQ(lines[l].size(), 2 * 24) << l;
        for (int v = 0; v < 2; ++v) {
            const QString number = lines[l].mid(24 * v, 23);
            EXPECT_TRUE(number.at(0) == ' ' || number.at(0) == '-') << number.toStdString();
            EXPECT_EQ(number.at(2), '.');
            EXPECT_EQ(number.at(17), 'E');
            EXPECT_EQ(lines[l].at(24 * v + 23), ' ');
        }
    }
}
