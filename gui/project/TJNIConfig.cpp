#include "TJNIConfig.h"

#include "IConfig.h"
#include "MessageDialogs.h"
#include "ShellFolders.h"
#include "THookHelpSystem.h"
#include "TfrmMain.h"
#include "Tools.h"

namespace ravo {

QString TJNIConfig::GetProgramFilesFolder() { return ProgramFilesDir(); }

QString TJNIConfig::GetCommonDataFolder() { return CommonAppDataDir(); }

QString TJNIConfig::GetCurrentDirectory()
{
    if (Main && !Main->Controller.Folder.ProjectDir.isEmpty())
        return Main->Controller.Folder.ProjectDir;
    return Config() ? WithTrailingSlash(Config()->GetHomeDirectory()) : QString();
}

QString TJNIConfig::GetDatabasePath() { return Config() ? Config()->GetDatabasePath() : QString(); }

QString TJNIConfig::GetClimatePath() { return Config() ? Config()->GetClimatePath() : QString(); }

std::int32_t TJNIConfig::GetDefaultMap() { return Config() ? Config()->GetDefaultMap() : 0; }

std::int32_t TJNIConfig::GetLanguageIndex() { return Config() ? Config()->GetLanguage() : 0; }

QString TJNIConfig::GetProgramVersion() { return GetFileVersionString(); }

std::int32_t TJNIConfig::ProgramTopic(std::int32_t topic)
{
    switch (topic) {
    case 1001: return 1100;
    case 1003: return 1200;
    default: return topic;
    }
}

void TJNIConfig::ShowHelpTopic(std::int32_t topic) { ShowContextHelp(ProgramTopic(topic)); }

void TJNIConfig::ReportError(const QString &text, std::int32_t kind, std::uint16_t buttons, std::int32_t helpContext)
{
    MsgDlg(text, kind, buttons, helpContext);
}

} // namespace ravo
