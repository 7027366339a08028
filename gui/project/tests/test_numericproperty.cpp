// Computational parameters: defaults, the effective number of steps, the
// guarded setters, the copy between parameter sets and the project file.
#include "ModelTestEnv.h"
#include "NumericProperty.h"
#include "QtPrinters.h"
#include "TFilerStack.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace ravo;

namespace {

// The object goes straight into an IPtr, so a test that stops early at an ASSERT still lets go of
// it when the pointer leaves scope.
IPtr<TNumericProperty> newNumerics()
{
    return IPtr<TNumericProperty>(MakeObj<TNumericProperty>());
}

// ASSERT_TRUE works here because the function returns void. A failure leaves this helper alone,
// and the calling test goes on without the file. The text reaches the disk when f is destroyed at
// the return, before the caller reads it.
void writeCacheFile(const TTestCache &env, const QString &name, const QByteArray &text)
{
    // The name is joined without a separator, so env.Cache has to end in a slash.
    QFile f(env.Cache + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Save takes no target: it writes to the filer opened just before it. The filer is closed before
// the path is returned, so that the caller reads a finished file.
QString saveTo(const TTestCache &env, TNumericProperty &n)
{
    const QString file = env.Root + QStringLiteral("/numeric.xml");
    OpenFiler(file, kFilerXML, kFilerModeWrite, QStringLiteral("Project"));
    TFilerScope scope;
    n.Save();
    scope.Close();
    return file;
}

// The counterpart of saveTo for XML held in memory: the reader must be open before Load, which
// takes its input from there.
void loadFrom(const QByteArray &xml, TNumericProperty &n)
{
    OpenXMLStringReader(xml);
    TFilerScope scope;
    n.Load();
    scope.Close();
}

} // namespace

TEST(NumericProperty, NewParametersHoldTheDefaults)
{
    auto n = newNumerics();
    EXPECT_EQ(n->GetTimestep(), "3600");
    EXPECT_EQ(n->GetTimestepCount(), "8760");
    EXPECT_EQ(n->GetMaxIt(), "1.5E3");
    EXPECT_EQ(n->GetConvergenceCrit(), "1E-6");
    EXPECT_EQ(n->GetR0(), "-1");
    EXPECT_EQ(n->GetIterMod(), 10);
    EXPECT_TRUE(n->GetConstTimestep());
    EXPECT_TRUE(n->GetConstTimestepCount());
    const bool flags[] = {true, true, true, true, false, false, false, false};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(n->GetOutputFlag(i), flags[i]) << i;
    ASSERT_EQ(n->GetVarPropertyCount(), 6);
    const char *names[] = {"x-Velocity", "y-Velocity", "Press. Corr.", "Temperature", "Rel. Humidity", "Sorptivity"};
    // In the order of the names above: the velocities and the pressure correction start switched
    // off, the other three are solved.
    const bool solve[] = {false, false, false, true, true, true};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(n->GetVarProperty(i)->GetVariableName(), QString::fromLatin1(names[i]));
        EXPECT_EQ(n->GetVarProperty(i)->GetSolve(), solve[i]);
    }
    EXPECT_EQ(n->GetVarProperty(3)->GetSNOR(), "0.02");
    EXPECT_EQ(n->GetVarProperty(2)->GetNSW(), "4");
}

TEST(NumericProperty, StartDateIsTheFirstOfOctoberOfTheLastSeason)
{
    // Parts that are not named keep their defaults, so the dates compared below differ in year,
    // month and day alone.
    const auto date = [](int y, int m, int d) {
        TDateTime v = 0;
        TryEncodeDateTime({.Year = y, .Month = m, .Day = d}, v);
        return v;
    };
    // The first of October already opens the new season, while 30 September 2026 still belongs to
    // the one begun in 2025.
    EXPECT_EQ(DefaultStartDate(date(2025, 10, 1)), date(2025, 10, 1));
    EXPECT_EQ(DefaultStartDate(date(2025, 12, 31)), date(2025, 10, 1));
    EXPECT_EQ(DefaultStartDate(date(2026, 9, 30)), date(2025, 10, 1));
}

TEST(NumericProperty, TheTypedStepCountIsReadTolerantly)
{
    // A fraction is cut off, not rounded (8760.5 gives 8760), a comma counts as a decimal sign,
    // reading stops at the first foreign character (12x gives 12), and text without a leading
    // number gives 0.
    const std::pair<const char *, const char *> cases[] = {
        {"8760", "8760"}, {"8760.000001", "8760"}, {"8760.5", "8760"}, {"abc", "0"}, {"12x", "12"}, {"24,0", "24"},
    };
    auto n = newNumerics();
    for (auto [typed, count] : cases) {
        n->SetTimestepCount(QString::fromLatin1(typed));
        EXPECT_EQ(n->GetTimestepCount(), QString::fromLatin1(count)) << typed;
    }
}

TEST(NumericProperty, RepeatCountsAreSummedFromTheCountFile)
{
    TTestCache env;
    auto n = newNumerics();
    // The count file is consulted once the constant count is off and a file is named. Until that
    // file exists, the typed default still answers.
    n->SetConstTimestepCount(false);
    n->SetTimestepFileCount(QStringLiteral("counts.dat"));
    EXPECT_EQ(n->GetTimestepCount(), "8760");  // no file yet
    // 2 + 3.4 + 2.6 is 8. Cutting each line to a whole number first would give 7, and so would a
    // comma that ended the number.
    writeCacheFile(env, QStringLiteral("counts.dat"), "2\r\n3.4\r\n2,6\r\n");
    EXPECT_EQ(n->GetTimestepCount(), "8");
    // The typed count is kept while the counts come from the file.
    n->SetTimestepCount(QStringLiteral("5"));
    // The field is read directly, because the getter would answer with the sum from the file.
    EXPECT_EQ(n->TimestepCount, "8760");
}

TEST(NumericProperty, GuardedSettersIgnoreWhatTheyMustNotStore)
{
    auto n = newNumerics();
    // Zero and negative values leave the old 10 in place; a positive value such as 4 is stored.
    n->SetIterMod(0);
    n->SetIterMod(-3);
    EXPECT_EQ(n->GetIterMod(), 10);
    n->SetIterMod(4);
    EXPECT_EQ(n->GetIterMod(), 4);
    EXPECT_FALSE(n->GetOutputFlag(8));
    EXPECT_FALSE(n->GetOutputFlag(-1));
    // The valid flags are 0 to 7. A write past the end is dropped, and a read outside the range
    // gives false.
    n->SetOutputFlag(8, true);
    EXPECT_FALSE(n->GetOutputFlag(8));
    // Six variables have the indices 0 to 5, so 6 gives a null pointer that a caller has to check
    // for.
    EXPECT_EQ(n->GetVarProperty(6), nullptr);
}

TEST(NumericProperty, CopyTakesTheStepCountKindFromTheStepKind)
{
    auto source = newNumerics(), target = newNumerics();
    // Only the kind of step is changed; the source's own constant count flag stays true. The false
    // found in the target below therefore comes from the step flag.
    source->SetConstTimestep(false);
    source->SetTimestepFile(QStringLiteral("dt.txt"));
    source->SetTimestepCount(QStringLiteral("100.0000001"));
    source->SetGravityX(QStringLiteral("1"));
    source->SetR0(QStringLiteral("2"));
    source->GetVarProperty(3)->SetURF(QStringLiteral("0.5"));
    source->GetVarProperty(3)->SetSNOR(QStringLiteral("7"));
    source->SetThetaInitialFile(QStringLiteral("t.txt"));
    target->AssignFrom(source.get());
    EXPECT_FALSE(target->GetConstTimestepCount());
    EXPECT_EQ(target->GetTimestepFile(), "dt.txt");
    EXPECT_EQ(target->TimestepCount, "100");  // the effective count
    EXPECT_EQ(target->GetThetaInitialFile(), "t.txt");
    EXPECT_EQ(target->GetVarProperty(3)->GetURF(), "0.5");
    // Kept: SNOR of a variable, gravity, R0.
    EXPECT_EQ(target->GetVarProperty(3)->GetSNOR(), "0.02");
    EXPECT_EQ(target->GetGravityX(), "0");
    EXPECT_EQ(target->GetR0(), "-1");
}

TEST(NumericProperty, TheProjectFileKeepsEveryValueAndToleratesMissingSections)
{
    TTestCache env;
    bool ratc2 = false;
    int told = 0;
    // The hook counts its calls and keeps the last value. It holds references to locals of this
    // test, so it must not outlive them.
    SetRatC2Hook([&](bool v) { ratc2 = v, ++told; });
    auto n = newNumerics();
    EXPECT_EQ(told, 1);
    n->SetTimestep(QStringLiteral("600"));
    n->SetMaxIt(QStringLiteral("77"));
    n->SetOutputFlag(6, true);
    n->SetIniPhiType(1);
    n->SetATSCSteps(9);
    n->GetVarProperty(5)->SetADISolver(true);
    n->GetVarProperty(3)->SetNSW(QStringLiteral("33"));
    const QByteArray xml = ravotest::readFile(saveTo(env, *n).toStdString()).c_str();
    EXPECT_TRUE(xml.contains("<Numeric>")) << xml.constData();
    // Element numbers are one above the index: Property6 holds variable 5, and Property4 holds
    // variable 3.
    EXPECT_TRUE(xml.contains("<Property6>"));

    auto loaded = newNumerics();
    loadFrom(xml, *loaded);
    EXPECT_TRUE(loaded->IsEqual(n.get()));
    EXPECT_EQ(loaded->GetVarProperty(3)->GetNSW(), "33");
    EXPECT_TRUE(ratc2);
    // One call for each of the two objects made so far and one for the load.
    EXPECT_EQ(told, 3);

    // Without "Numeric" nothing is read; without "Property4" variable 3
    // keeps its defaults.
    auto untouched = newNumerics();
    loadFrom("<Project><Other/></Project>", *untouched);
    EXPECT_EQ(untouched->GetTimestep(), "3600");
    QByteArray partial = xml;
    // Renaming both tags keeps the XML well formed, so that Load meets an absent section and not a
    // broken file. The step of 600 checked below shows that the other sections are still read.
    partial.replace("<Property4>", "<Ignored4>").replace("</Property4>", "</Ignored4>");
    auto withoutFour = newNumerics();
    loadFrom(partial, *withoutFour);
    EXPECT_EQ(withoutFour->GetVarProperty(3)->GetNSW(), "20");
    EXPECT_EQ(withoutFour->GetTimestep(), "600");
    // Later tests also create parameters, which calls the hook, so it is cleared before the
    // captured locals go away.
    SetRatC2Hook({});
}
