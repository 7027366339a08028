/*
 * Answers what the hosted Java components ask of the program, drawing on the main window for the
 * project folder, on the shared configuration for paths, map and language, and on platform helpers
 * for the rest. Each configuration lookup tests for a missing configuration first and then yields
 * an empty string or 0. Help and error requests go straight to the program's own dialogs.
 * ComponentMissing stands apart: it is static and explains, without starting anything, why a
 * component cannot be reached.
 */
#include "TJNIConfig.h"

#include "IConfig.h"
#include "JavaUnit.h"
#include "JvmLocator.h"
#include "JvmOptions.h"
#include "MessageDialogs.h"
#include "ShellFolders.h"
#include "SpecialFolders.h"
#include "THookHelpSystem.h"
#include "TfrmMain.h"
#include "Tools.h"
#include "Translator.h"

namespace ravo {

QString TJNIConfig::GetProgramFilesFolder() { return ProgramFilesDir(); }

QString TJNIConfig::GetCommonDataFolder() { return CommonAppDataDir(); }

QString TJNIConfig::GetCurrentDirectory()
{
    // Main turns null by itself once the window is destroyed, so late calls from a component fall
    // through to the configured home folder.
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

QString TJNIConfig::ComponentMissing(const QString &what, TJavaClass component)
{
    // The name is translated here, so callers pass it untranslated; the trailing space lets each
    // reason follow directly.
    const QString cannot = TranslateFmt(QStringLiteral("%s cannot be opened:"), {TranslateText(what)}) + u' ';
    // A bridge that exists settles the matter by its own state, and the search on disk below is
    // skipped.
    if (TRJNI *bridge = javaunit::ExistingBridge()) {
        if (!bridge->Running())
            return cannot + TranslateText(QStringLiteral("the Java runtime that it needs could not be started."));
        if (!bridge->Class(component))
            return cannot + TranslateText(QStringLiteral("it is one of the Java components of Ravo, and this one "
                                                         "is not installed."));
        return {};
    }
    // The bridge looks in the same places when it starts.
    const QString program = WithTrailingSlash(QString::fromStdString(platform::programDir()));
    // Archives are checked before the runtime, so when both are absent the user reads about the
    // archives first.
    if (CollectJars(program).isEmpty())
        return cannot + TranslateFmt(QStringLiteral("it is one of the Java components of Ravo, which are not "
                                                    "installed (they belong in the folder %s)."),
                                     {u'"' + program + QStringLiteral("lib") + u'"'});
    IJavaHost &host = javaunit::Host();
    const TJvmPlaces places{program, host.GetProgramFilesFolder(), host.GetCommonDataFolder(), SystemRuntimeHomes()};
    if (FindJvmDll(places) == JvmNotFound())
        return cannot + TranslateText(QStringLiteral("it needs a Java runtime of version 17, which was not found. "
                                                     "Install one (Debian package openjdk-17-jre) or name its "
                                                     "folder in the variable JAVA_HOME."));
    return {};
}

void TJNIConfig::ShowHelpTopic(std::int32_t topic) { ShowContextHelp(ProgramTopic(topic)); }

void TJNIConfig::ReportError(const QString &text, std::int32_t kind, std::uint16_t buttons, std::int32_t helpContext)
{
    MsgDlg(text, kind, buttons, helpContext);
}

} // namespace ravo
