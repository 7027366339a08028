// What the Java bridge asks of the main program: folders and paths, the
// language, the program's version, help and error reporting.  The main
// window hands its adapter over with SetJavaHost before anything else of the
// bridge is used.  Folders end with "/".
#pragma once

#include "Interface.h"

#include <QString>

#include <cstdint>

namespace ravo {

class IJavaHost : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromString("{8D6A1C52-3F0B-4E9A-B7C4-2A91E05D6F13}");
    // Third place of the JVM search (with "Ravo/" appended).
    virtual QString GetProgramFilesFolder() = 0;
    // Fourth place of the JVM search.
    virtual QString GetCommonDataFolder() = 0;
    // Answer of the native getCurrentDir.
    virtual QString GetCurrentDirectory() = 0;
    // Passed to initialize of the database class.
    virtual QString GetDatabasePath() = 0;
    // Passed to initialize of the climate class.
    virtual QString GetClimatePath() = 0;
    virtual std::int32_t GetDefaultMap() = 0;
    virtual std::int32_t GetHostFlag() = 0;
    virtual std::int32_t GetLanguageIndex() = 0;
    virtual std::int32_t GetHostCode() = 0;
    // Compared with the id last handed to Java before every ensuring call.
    virtual std::int32_t GetUnitId() = 0;
    // Answer of the native getVersion.
    virtual QString GetProgramVersion() = 0;
    // The native displayTopic.
    virtual void ShowHelpTopic(std::int32_t topic) = 0;
    // Errors of the JVM start (kind: a message type of MessageDialogs.h,
    // buttons: its button set).
    virtual void ReportError(const QString &text, std::int32_t kind, std::uint16_t buttons,
                             std::int32_t helpContext) = 0;
    // The native setFocusToWeatherTab.
    virtual void FocusWeatherTab(std::int32_t tab) = 0;
    // The native setWeatherTabConstraints.
    virtual void WeatherTabConstraintsChanged(std::int32_t width, std::int32_t height) = 0;
    // Not called by the bridge.
    virtual void Reserved() = 0;

protected:
    ~IJavaHost() override = default;
};
RAVO_REGISTER_INTERFACE(IJavaHost);

} // namespace ravo
