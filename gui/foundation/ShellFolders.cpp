/*
 * Turns folder numbers, environment settings and language indexes into path and option strings.
 * SpecialFolder is the lookup that MyDocumentsDir and CommonAppDataDir build on, while
 * BatchDirectory nests in PrivateScratchDirectory, so asking for it prepares both levels. The
 * language functions draw on one code table. Nothing is cached here, so each call asks the
 * platform layer or the environment again.
 */
#include "ShellFolders.h"

#include "SpecialFolders.h"
#include "TGlobals.h"
#include "Tools.h"

namespace ravo {

namespace {

QString q(const std::string &s) { return QString::fromStdString(s); }

} // namespace

QString SpecialFolder(int csidl)
{
    switch (csidl) {
    case CSIDL_PERSONAL: return q(platform::documentsDir());
    case CSIDL_APPDATA: return q(platform::appDataDir());
    case CSIDL_LOCAL_APPDATA: return q(platform::localAppDataDir());
    case CSIDL_COMMON_APPDATA: return q(platform::commonAppDataDir());
    // ProgramFilesDir ends in "/" while this function promises no separator, so the last character
    // is cut: "/opt/" becomes "/opt".
    case CSIDL_PROGRAM_FILES: return ProgramFilesDir().chopped(1);
    default: return {};
    }
}

QString MyDocumentsDir()
{
    return SpecialFolder(CSIDL_PERSONAL);
}

QString CommonAppDataDir()
{
    QString dir = SpecialFolder(CSIDL_COMMON_APPDATA) + QStringLiteral("/Ravo/");
    // The path is returned whether or not the folder could be made, so a caller that writes there
    // must be ready to fail.
    platform::makeDirectories(dir.toStdString());  // read-only machines keep it missing
    return dir;
}

QString ProgramFilesDir()
{
    QString v = qEnvironmentVariable("ProgramFiles");
    if (v.isEmpty())
        return QStringLiteral("/opt/");
    return WithTrailingSlash(v);
}

QString TempDirectory()
{
    return WithTrailingSlash(q(platform::tempDir()));
}

QString PrivateScratchDirectory()
{
    QString dir = q(platform::userCacheDir()) + QStringLiteral("/Ravo/Ravo2D/");
    platform::makePrivateDirectories(dir.toStdString());
    return dir;
}

QString BatchDirectory()
{
    QString dir = PrivateScratchDirectory() + QStringLiteral("ravo2d_batch/");
    platform::makePrivateDirectories(dir.toStdString());
    return dir;
}

QString LanguageCodeOfIndex(int index)
{
    // The position in the table is the language index; inserting a code anywhere but at the end
    // renumbers those after it.
    static const char *const kCodes[] = {"de", "en", "fi", "pl", "fr", "no", "sv",
                                         "es", "it", "pt", "cs", "ja", "zh", "ko"};
    if (index < 0 || index >= static_cast<int>(std::size(kCodes)))
        return QStringLiteral("en");
    return QString::fromLatin1(kCodes[index]);
}

QString LanguageSwitchArg()
{
    return QStringLiteral("--language=") + LanguageCodeOfIndex(Globals()->GetLanguage());
}

QString LanguageFileName(const QString &programPath, int languageIndex)
{
    // Index 3 turns "/opt/tool.exe" into "/opt/tool.pl".
    return ChangeFileExt(programPath, u'.' + LanguageCodeOfIndex(languageIndex));
}

} // namespace ravo
