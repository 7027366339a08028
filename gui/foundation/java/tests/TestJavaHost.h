// A host for the Java bridge in tests: fixed answers that a test may change,
// and a record of what the bridge asked it to do.
#pragma once

#include "IJavaHost.h"
#include "MessageDialogs.h"
#include "RJNI.h"
#include "TRefCounted.h"

#include <QString>
#include <QStringList>

#include <cstdio>

namespace ravotest {

class TTestJavaHost : public ravo::TRefCounted, public ravo::IJavaHost {
public:
    QString ProgramFiles, CommonData;
    QString CurrentDirectory = QStringLiteral("/Projekte/Haus");
    QString DatabasePath = QStringLiteral("/daten/ravo.db");
    QString ClimatePath = QStringLiteral("/daten/klima/");
    QString Version = QStringLiteral("4.0.0.0");
    std::int32_t DefaultMap = 5, HostFlag = 0, Language = 1, HostCode = 3, UnitId = 0;

    QStringList Errors;     // texts handed to ReportError
    QList<int> HelpTopics;  // ShowHelpTopic
    QList<int> FocusedTabs; // FocusWeatherTab
    QList<QPair<int, int>> Constraints;

    QString GetProgramFilesFolder() override { return ProgramFiles; }
    QString GetCommonDataFolder() override { return CommonData; }
    QString GetCurrentDirectory() override { return CurrentDirectory; }
    QString GetDatabasePath() override { return DatabasePath; }
    QString GetClimatePath() override { return ClimatePath; }
    std::int32_t GetDefaultMap() override { return DefaultMap; }
    std::int32_t GetHostFlag() override { return HostFlag; }
    std::int32_t GetLanguageIndex() override { return Language; }
    std::int32_t GetHostCode() override { return HostCode; }
    std::int32_t GetUnitId() override { return UnitId; }
    QString GetProgramVersion() override { return Version; }
    void ShowHelpTopic(std::int32_t topic) override { HelpTopics << topic; }
    void ReportError(const QString &text, std::int32_t, std::uint16_t, std::int32_t) override { Errors << text; }
    void FocusWeatherTab(std::int32_t tab) override { FocusedTabs << tab; }
    void WeatherTabConstraintsChanged(std::int32_t width, std::int32_t height) override
    {
        Constraints << qMakePair(width, height);
    }
    void Reserved() override {}
};

// For programs that a driver test runs in a prepared program folder: a host
// for the whole process whose program and common data folders come from the
// environment ("ProgramFiles", "RAVO_TEST_COMMON_DATA"), handed to the
// bridge; the texts of the message boxes shown are added to reports.
inline TTestJavaHost &InstallEnvironmentHost(QStringList &reports)
{
    auto *host = new TTestJavaHost;
    host->RefCounted = false;
    host->ProgramFiles = qEnvironmentVariable("ProgramFiles");
    host->CommonData = qEnvironmentVariable("RAVO_TEST_COMMON_DATA");
    ravo::SetJavaHost(host);
    ravo::SetMsgDlgProc([&reports](const QString &text, int, std::uint16_t, int) {
        reports << text;
        return ravo::mr::OK;
    });
    return *host;
}

// Prints "report: <text>" for each message shown and each error the bridge
// reported to the host, for the driver to read.
inline void PrintReports(const QStringList &reports, const TTestJavaHost &host)
{
    for (const QString &r : reports + host.Errors)
        std::printf("report: %s\n", r.toUtf8().constData());
}

} // namespace ravotest
