// What the main window gives the hosted Java components: the program's
// folders and paths, the project folder, the language, the version, help and
// error boxes.  The window hands one to the Java bridge at creation.
#pragma once

#include "IJavaHost.h"
#include "TRJNI.h"
#include "TRefCounted.h"

#include <QPointer>

namespace ravo {

class TfrmMain;

class TJNIConfig : public TRefCounted, public IJavaHost {
public:
    explicit TJNIConfig(TfrmMain *main) : Main(main) {}

    QString GetProgramFilesFolder() override;
    QString GetCommonDataFolder() override;
    // The project folder; the projects folder for an untitled project.
    QString GetCurrentDirectory() override;
    QString GetDatabasePath() override;
    QString GetClimatePath() override;
    std::int32_t GetDefaultMap() override;
    // The components' own constants, handed over unchanged.
    std::int32_t GetHostFlag() override { return 0; }
    std::int32_t GetLanguageIndex() override;
    std::int32_t GetHostCode() override { return 3; }
    std::int32_t GetUnitId() override { return 0; }
    QString GetProgramVersion() override;
    // The components' topics 1001 and 1003 are the program's 1100 and 1200.
    void ShowHelpTopic(std::int32_t topic) override;
    void ReportError(const QString &text, std::int32_t kind, std::uint16_t buttons, std::int32_t helpContext) override;
    void FocusWeatherTab(std::int32_t) override {}
    void WeatherTabConstraintsChanged(std::int32_t, std::int32_t) override {}
    void Reserved() override {}

    // The topic shown for a topic of the components.
    static std::int32_t ProgramTopic(std::int32_t topic);
    // Why the component of that class cannot be reached, in plain words
    // that begin with what (as "The material database"); empty when it can,
    // or when only starting the Java runtime will tell.  Starts nothing:
    // the components' archives and the runtime are looked for, and a bridge
    // already made is asked for its runtime and the class.
    static QString ComponentMissing(const QString &what, TJavaClass component);

    QPointer<TfrmMain> Main;
};

} // namespace ravo
