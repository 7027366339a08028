// The pump procedure's parts: the text report, the known databases of
// matmover.ini and the registry store, the refusals of PumpDatabase.
#include "standin.h"

#include "MatPumpExceptions.h"
#include "PumpDatabase.h"
#include "RavoDB25.h"
#include "RegReader.h"
#include "TransReporterTXT.h"
#include "WorkgroupLogin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace ravo::accessdb;
using namespace accessdbtest;

// Checks the parts around a pump run: the layout of the text report, the lookup of database paths
// through an ini file and the registry store, the ways a copy ends without success, and where the
// workgroup password comes from. Each test builds its files in its own TempFolder. The registry
// store is redirected there through XDG_CONFIG_DIRS and XDG_CONFIG_HOME, which must be set before
// the lookups that depend on them. The copy tests go through pumpFiles, so a refusal can be judged
// by its result, its report text and a dump of the destination.
TEST(TransReporterTXT, Layout)
{
    TransReporterTXT report;
    report.SetTitle("Title");
    report.AddLine("line one");
    report.AddLine("line two");
    report.AddSection("Heading");
    report.AddLine("section line");
    // The stale entry has to vanish: WriteTo replaces the list instead of appending to it.
    QStringList lines{"old"};
    report.WriteTo(lines);
    EXPECT_EQ(lines, (QStringList{"Title", "", "line one", "line two", "", "Heading", "", "section line", "", ""}));

    TempFolder folder("report");
    ASSERT_TRUE(report.SaveToFile(QString::fromStdString(folder / "report.txt")));
    // Every entry ends in a newline, so the two empty closing entries turn into three newlines
    // after the section line.
    EXPECT_EQ(readFile(folder / "report.txt"), "Title\n\nline one\nline two\n\nHeading\n\nsection line\n\n\n");
    EXPECT_FALSE(report.SaveToFile(QString::fromStdString(folder / "missing/report.txt")));
}

TEST(TRegReader, SectionsAndRegistryValues)
{
    TempFolder folder("regreader");
    setenv("XDG_CONFIG_DIRS", (folder / "machine").c_str(), 1);
    std::filesystem::create_directories(folder / "machine/ZBP-Software");
    // A key's default value is stored under @. Both spellings of the first path part, Software and
    // SOFTWARE, have to be found.
    std::ofstream(folder / "machine/ZBP-Software/registry.ini")
        << "[Software\\ZBP-Software\\Database]\nZBP_24=/data/zbp24.mdb\n"
           "[SOFTWARE\\ZBP-Software\\Old]\n@=/data/default.mdb\n"
           "[Software\\ZBP-Software\\NoDefault]\nOther=x\n";
    const std::string ini = folder / "matmover.ini";
    // Current names key and value, Default leaves Value out and falls back to @, Missing names an
    // absent key, and NoValue names a key without a default.
    std::ofstream(ini) << "[Missing]\nKey=Nowhere\nValue=ZBP_24\n"
                          "[Current]\nKey=Database\nValue=ZBP_24\n"
                          "[Default]\nKey=Old\n"
                          "[NoValue]\nKey=NoDefault\n";
    const TRegReader reader(ini);
    EXPECT_EQ(reader.Sections(), (std::vector<std::string>{"Missing", "Current", "Default", "NoValue"}));
    EXPECT_EQ(reader.ValidSections(), (std::vector<std::string>{"Current", "Default"}));
    // The first section, Missing, would throw in ReadPath; here it is skipped and Current answers.
    EXPECT_EQ(reader.FirstValidPath(), "/data/zbp24.mdb");
    EXPECT_EQ(reader.ReadPath("Default"), "/data/default.mdb");
    // A key without the value yields an empty path, while an absent key throws EFailed.
    EXPECT_EQ(reader.ReadPath("NoValue"), "");
    try {
        reader.ReadPath("Missing");
        FAIL();
    } catch (const EFailed &e) {
        EXPECT_EQ(e.Message(), "Key didn`t exist");
    }
    EXPECT_EQ(TRegReader(folder / "none.ini").FirstValidPath(), "");
    unsetenv("XDG_CONFIG_DIRS");
}

namespace {
struct PumpRun {
    bool result;
    QString report;
};
PumpRun pumpFiles(const std::string &source, const std::string &destination, TPumpOptions options)
{
    auto reporter = std::make_shared<TransReporterTXT>();
    TConsoleProgress progress;
    const bool result = PumpDatabaseFiles(&progress, source, destination, options, reporter);
    return {result, reporter->Text()};
}
} // namespace

TEST(PumpDatabase, RefusalsAndErrors)
{
    TempFolder folder("pumpdb");
    const std::string v25 = folder / "v25.mdb", v23 = folder / "v23.mdb", v9 = folder / "v9.mdb";
    buildSource(v25, 25, 80, true);
    buildDestination(v23, 23, 80);
    buildOld(v9, 9);
    TPumpOptions user;
    user.UpdateUserDefined = true;

    const std::string before = dump(v23);
    const PumpRun newer = pumpFiles(v25, v23, user);
    EXPECT_FALSE(newer.result);
    EXPECT_TRUE(newer.report.startsWith("Error #04: Can not write materials of DBVersion No. 25 into older DBVersion "
                                        "No. 23\n"))
        << newer.report.toStdString();
    EXPECT_EQ(dump(v23), before);

    // Version 9 on both sides gets past the check for a newer source, so the lower limit of 23 is
    // what refuses.
    const PumpRun old = pumpFiles(v9, v9, user);
    EXPECT_FALSE(old.result);
    EXPECT_TRUE(old.report.startsWith("Error occurred while updating :\n\nError #05: Can not write in database "
                                      "version lower than 23\n"))
        << old.report.toStdString();

    const PumpRun missing = pumpFiles(folder / "missing.mdb", v23, user);
    EXPECT_FALSE(missing.result);
    EXPECT_TRUE(missing.report.startsWith("Error occurred while updating :\n")) << missing.report.toStdString();
    EXPECT_TRUE(missing.report.contains("missing.mdb"));

    // The flag alone changes the outcome: the same v25 file is given, yet the run reports no
    // source.
    TPumpOptions internet = user;
    internet.FromInternetDatabase = true;
    const PumpRun none = pumpFiles(v25, v23, internet);
    EXPECT_FALSE(none.result);
    EXPECT_TRUE(none.report.startsWith("No source database\n")) << none.report.toStdString();
    EXPECT_EQ(dump(v23), before);

    // A destination that cannot be opened reaches the caller.
    EXPECT_THROW(pumpFiles(v25, folder / "missing.mdb", user), EDatabaseError);
}

// The workgroup file beside the database, and where the password comes from.
TEST(TWorkgroupLogin, FileAndPasswordSetting)
{
    TempFolder folder("login");
    setenv("XDG_CONFIG_DIRS", (folder / "machine").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "user").c_str(), 1);
    // No setting exists yet in variable or file, so Password() shows the fallback value.
    unsetenv("RAVO_WORKGROUP_PASSWORD");
    const TWorkgroupLogin login("/data/x.mdb", "Ravo");
    EXPECT_EQ(login.SystemDatabase(), "/data/x.mda");
    EXPECT_EQ(login.User(), "Ravo");
    EXPECT_EQ(login.Password(), "QXDlemoTKZV");

    std::filesystem::create_directories(folder / "machine/ZBP-Software");
    std::ofstream(folder / "machine/ZBP-Software/registry.ini")
        << "[Software\\ZBP-Software\\Database]\nWorkgroupPassword=machine\n";
    EXPECT_EQ(TWorkgroupLogin::PasswordSetting(), "machine");
    std::filesystem::create_directories(folder / "user/ZBP-Software");
    std::ofstream(folder / "user/ZBP-Software/registry.ini")
        << "[Software\\ZBP-Software\\Database]\nWorkgroupPassword=user\n";
    EXPECT_EQ(TWorkgroupLogin::PasswordSetting(), "user");
    // Each stronger source is added while the weaker ones stay in place, giving the order
    // environment, user file, machine file. The setting is read anew at each call.
    setenv("RAVO_WORKGROUP_PASSWORD", "environment", 1);
    EXPECT_EQ(TWorkgroupLogin::PasswordSetting(), "environment");
    unsetenv("RAVO_WORKGROUP_PASSWORD");
}
