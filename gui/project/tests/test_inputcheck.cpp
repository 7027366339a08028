// Writing only what is out of date before a run: the kernel input and the
// climate files of the surfaces, checked against the recorded checksums,
// with the questions answered by a script.
#include "ClimateReaderExt.h"
#include "KernelInputCheck.h"
#include "KernelInputFixture.h"
#include "MessageDialogs.h"
#include "ProjectFilesEnv.h"
#include "TCheckSumData.h"
#include "TClimateExporter.h"
#include "TData.h"

#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace ravo;
using kitest::TConstruction;

namespace {

// Checks WriteKernelInput, which compares a project with what was last written and renews just the
// outdated files. TWall builds a project with an outdoor and an indoor surface, runs the write,
// waits for its callback, and can backdate files so that a rewrite shows in their time.
// TScriptedQuestions answers the dialogs and keeps their texts. A faulty input takes another path:
// the done callback stays silent and the page callback names the page to correct. The last tests
// take two helpers on their own, the mapping from exception to page and the reading of step
// series.
const QString kWeather = QStringLiteral(RAVO_TESTDATA_DIR "/weather/tmy_45.000_8.000_2005_2023.epw");

// The wall with its left surface outdoors and its right one indoors on a
// copy of the weather file, top and bottom closed; a day of hourly steps.
struct TWall {
    TWall()
    {
        TestApplication();
        c.setCells(2, 2, 1, 1);
        for (int k : {1, 3})
            c.Surfaces[static_cast<std::size_t>(k)]->SetOutletBoundary(1);
        Weather = c.Env.Root + "/weather.epw";
        QFile::copy(kWeather, Weather);
        // Both surfaces get the same outdoor settings first; surface 2 is then turned into the
        // indoor one by its side type and climate type.
        for (int k : {0, 2}) {
            IPtr<IRavoClimate> climate = RavoClimateOf(c.Surfaces[static_cast<std::size_t>(k)].get());
            climate->SetFilename(Weather);
            climate->SetAzimut(QStringLiteral("0"));
            climate->SetInclination(QStringLiteral("90"));
        }
        IPtr<IRavoClimate> indoor = RavoClimateOf(c.Surfaces[2].get());
        indoor->SetConstructionSideType(1);
        indoor->SetClimateType(3);
        Data = IPtr<TData>(MakeObj<TData>());
        Data->SetDocument(&c.Doc);
        // Data works on the construction's own numerics, so what a test sets through Data is what
        // the construction sees too.
        Data->Numerics = c.Numerics;
        Data->Numerics->SetTimestepCount(QStringLiteral("24"));
    }

    // Runs the check and write; true when done was told, with its flag.
    bool write(bool &written)
    {
        bool told = false;
        // The callback may come after WriteKernelInput has returned, because climate exports run
        // on, so the result is waited for. When nothing is told, written keeps its old value.
        WriteKernelInput(*Data, [&](bool w) {
            told = true;
            written = w;
        });
        return WaitFor([&] { return told; });
    }

    QDateTime mtime(const QString &name) const { return QFileInfo(c.Env.Cache + name).lastModified(); }
    // Sets the file's time back by an hour, so that a rewrite moments later still gives a
    // different time. The file is opened with ReadWrite because WriteOnly would empty it.
    void age(const QString &name) const
    {
        QFile f(c.Env.Cache + name);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }

    // Declared before Data, which is given a pointer to c.Doc: members are destroyed in reverse
    // order, so the document outlives Data.
    TConstruction c;
    QString Weather;
    IPtr<TData> Data;
};

// A write of a faulty input: whether done was told, the page opened and the
// texts shown.
struct TFaultyWrite {
    bool Told = false;
    QString Page;
    std::vector<QString> Texts;
};
// Looks at the outcome right after the call, without waiting, so a fault has to be reported before
// WriteKernelInput returns.
TFaultyWrite writeFaulty(TWall &w)
{
    pftest::TScriptedQuestions answers(mr::Yes);
    TFaultyWrite r;
    WriteKernelInput(*w.Data, [&](bool) { r.Told = true; }, false, [&](const QString &p) { r.Page = p; });
    r.Texts = answers.Texts;
    return r;
}

} // namespace

TEST(InputCheck, WritesOnlyWhatIsOutOfDate)
{
    ASSERT_TRUE(ClimateLibraryStatus().Loaded) << ClimateLibraryStatus().Reason.toStdString();
    TWall w;
    pftest::TScriptedQuestions answers(mr::Yes);
    bool written = false;
    // First check after opening: everything is written, nothing asked.
    ASSERT_TRUE(w.write(written));
    EXPECT_TRUE(written);
    EXPECT_TRUE(answers.Texts.empty());
    for (const char *f : {"input.dat", "left.bcli", "right.bcli"})
        ASSERT_TRUE(QFileInfo::exists(w.c.Env.Cache + f)) << f;
    // Ageing changes the times and not the contents. That nothing is written next therefore also
    // shows that a different time alone does not make a file out of date.
    for (const char *f : {"input.dat", "left.bcli", "right.bcli"})
        w.age(f);
    const QDateTime input = w.mtime("input.dat"), left = w.mtime("left.bcli"), right = w.mtime("right.bcli");

    // Nothing changed: nothing is written.
    EXPECT_FALSE(InputChanged(*w.Data));
    ASSERT_TRUE(w.write(written));
    EXPECT_FALSE(written);
    EXPECT_EQ(w.mtime("input.dat"), input);
    EXPECT_EQ(w.mtime("left.bcli"), left);
    EXPECT_EQ(w.mtime("right.bcli"), right);

    // The outdoor climate's file changes: only its surface is exported.
    IPtr<IRavoClimate> outdoor = RavoClimateOf(w.c.Surfaces[0].get());
    const QString other = w.c.Env.Root + "/weather2.epw";
    QFile::copy(kWeather, other);
    {
        // The added line break makes the second weather file differ in content as well as in name.
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("\n");
    }
    outdoor->SetFilename(other);
    ASSERT_TRUE(w.write(written));
    EXPECT_NE(w.mtime("left.bcli"), left);
    EXPECT_EQ(w.mtime("right.bcli"), right);
    EXPECT_EQ(w.mtime("input.dat"), input);
    EXPECT_TRUE(answers.Texts.empty());
}

TEST(InputCheck, HandEditedInputIsPreservedOrOverwrittenOnRequest)
{
    ASSERT_TRUE(ClimateLibraryStatus().Loaded) << ClimateLibraryStatus().Reason.toStdString();
    TWall w;
    bool written = false;
    {
        pftest::TScriptedQuestions answers(mr::Yes);
        // This first write leaves the recorded state against which the hand edit below is noticed.
        ASSERT_TRUE(w.write(written));
    }
    const QString input = w.c.Env.Cache + "input.dat";
    QByteArray edited = pftest::get(input);
    edited += "! by hand\r\n";
    {
        QFile f(input);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(edited);
    }
    {
        // Unchanged model: the edit is kept and said so.
        pftest::TScriptedQuestions answers(mr::Yes);
        ASSERT_TRUE(w.write(written));
        EXPECT_FALSE(written);
        EXPECT_EQ(answers.Texts, std::vector<QString>{"Preserve input.dat"});
        EXPECT_EQ(pftest::get(input), edited);
    }
    // Changed model: the question decides, No keeps the file.
    w.Data->Numerics->SetTimestepCount(QStringLiteral("48"));
    {
        // The same hand edit now leads to the other question, because the model itself has moved
        // on from 24 to 48 steps.
        pftest::TScriptedQuestions answers(mr::No);
        ASSERT_TRUE(w.write(written));
        EXPECT_FALSE(written);
        EXPECT_EQ(answers.Texts, std::vector<QString>{"Overwrite input.dat"});
        EXPECT_EQ(pftest::get(input), edited);
    }
    // A third count keeps the model different from the last input written, whatever the refusal
    // above has recorded.
    w.Data->Numerics->SetTimestepCount(QStringLiteral("72"));
    {
        pftest::TScriptedQuestions answers(mr::Yes);
        ASSERT_TRUE(w.write(written));
        EXPECT_TRUE(written);
        EXPECT_NE(pftest::get(input), edited);
    }
}

TEST(InputCheck, FaultyInputDeletesTheFileAndOpensItsPage)
{
    ASSERT_TRUE(ClimateLibraryStatus().Loaded) << ClimateLibraryStatus().Reason.toStdString();
    TWall w;
    bool written = false;
    {
        pftest::TScriptedQuestions answers(mr::Yes);
        // A good write comes first, so that input.dat exists and its removal by the faulty one can
        // be seen.
        ASSERT_TRUE(w.write(written));
    }
    w.Data->Numerics->SetTimestep(QStringLiteral("abc"));
    const TFaultyWrite r = writeFaulty(w);
    EXPECT_FALSE(r.Told);
    EXPECT_EQ(r.Page, "Computational Parameters");
    EXPECT_FALSE(QFileInfo::exists(w.c.Env.Cache + "input.dat"));
    EXPECT_EQ(r.Texts.size(), 1u);
}

TEST(InputCheck, ARunBeyondTheLimitsStartsNoClimateExport)
{
    // The first case fails by its count, twice the 10000000 allowed. The second has an ordinary
    // count of 24, but 24 times 2147483647 s is about 5.15e10 s, more than 1600 years, so the sum
    // is refused.
    struct Case {
        const char *name;
        std::function<void(INumericProperties &)> set;
        const char *says;
    } cases[] = {
        {"steps", [](INumericProperties &n) { n.SetTimestepCount(QStringLiteral("20000000")); },
         "out of Range 20000000>10000000"},
        // 24 steps of 68 years.
        {"span", [](INumericProperties &n) { n.SetTimestep(QStringLiteral("2147483647")); }, "add up to"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TWall w;
        c.set(*w.Data->Numerics);
        const TFaultyWrite r = writeFaulty(w);
        EXPECT_FALSE(r.Told);
        EXPECT_EQ(r.Page, "Computational Parameters");
        ASSERT_EQ(r.Texts.size(), 1u);
        EXPECT_TRUE(r.Texts[0].contains(QLatin1String(c.says))) << r.Texts[0].toStdString();
        EXPECT_TRUE(QDir(w.c.Env.Cache).entryList({QStringLiteral("*.bcli")}, QDir::Files).isEmpty());
        // A running exporter may not have left a file yet, so the exporters are counted as well as
        // the files.
        EXPECT_EQ(ClimateExporterCount(), 0);
    }
}

TEST(InputCheck, ErrorPages)
{
    struct Case {
        std::function<void()> raise;
        const char *page;
        // Tells two empty pages apart: with true the error is recognised but has no page to open,
        // with false its type is not recognised.
        bool known;
    } cases[] = {
        {[] { throw EBV("x"); }, "Surface/Climate", true},
        {[] { throw EUnassignedOuterFace("x"); }, "Surface/Climate", true},
        {[] { throw EMaterial("x"); }, "Materials", true},
        {[] { throw EUnassignedMaterial("x"); }, "Materials", true},
        {[] { throw ENumeric("x"); }, "Computational Parameters", true},
        {[] { throw EIC("x"); }, "Initial Conditions", true},
        {[] { throw ESource("x"); }, "Sources", true},
        {[] { throw EGridInput("x"); }, "Grid", true},
        {[] { throw EMCLS("x"); }, "", true},
        {[] { throw EDiskSpace("x"); }, "", true},
        {[] { throw EKernelInput("x"); }, "", false},
    };
    for (const Case &c : cases) {
        // Caught as std::exception, so InputErrorPage gets the base type and has to tell the
        // classes apart by their real type.
        try {
            c.raise();
        } catch (const std::exception &e) {
            bool known = false;
            EXPECT_EQ(InputErrorPage(e, known), c.page);
            EXPECT_EQ(known, c.known) << c.page;
        }
    }
}

TEST(InputCheck, IntSeries)
{
    TTestCache env;
    QDir().mkpath(env.Cache);
    kitest::writeCacheFile(env.Cache, "steps.dat", "3*600\r\n1200\r\n\r\n2,6\r\n");
    // 3*600 unrolls to three steps, the blank line counts as 0, and 2,6 is read with a decimal
    // comma and rounded to 3.
    EXPECT_EQ(ReadIntSeries("steps.dat"), (std::vector<std::int64_t>{600, 600, 600, 1200, 0, 3}));
    // A text that names no file is taken as the single step itself. Here 2.5 gives 2, so this half
    // goes to the even number, while 2,6 above went up.
    EXPECT_EQ(ReadIntSeries("3600"), (std::vector<std::int64_t>{3600}));
    EXPECT_EQ(ReadIntSeries("2.5"), (std::vector<std::int64_t>{2}));
    // More steps than a run may have: refused before they are counted out.
    kitest::writeCacheFile(env.Cache, "huge.dat", "600\r\n2147483647*600\r\n");
    EXPECT_THROW(ReadIntSeries("huge.dat"), ENumeric);
}
