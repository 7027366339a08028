// A host for the Java bridge in tests: fixed answers that a test may change,
// and a record of what the bridge asked it to do.
#pragma once

#include "IJavaHost.h"
#include "TRefCounted.h"

#include <QString>
#include <QStringList>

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

} // namespace ravotest
