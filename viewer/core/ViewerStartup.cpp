/*
 * Finds the main program's ini file, takes the language index from it and loads the matching
 * language file before translating the texts. Each call of ReadGuiLanguageIndex searches the
 * folder again, as the path is not cached.
 */
#include "ViewerStartup.h"

#include "IniFile.h"
#include "MotionTypes.h"
#include "ShellFolders.h"
#include "TV2DConfig.h"
#include "Translator.h"
#include "ViewerTexts.h"

#include <QFileInfo>

namespace ravo::viewer {

namespace {
// Version numbers tried in the ini file names: none (-1), then 0..10.
constexpr int kLastVersionTried = 10;
constexpr int kDefaultLanguage = 1;
} // namespace

QString FindGuiIniFile()
{
    const QString folder = TV2DConfig::UserConfigDirectory();
    // This path is returned even when no such file exists, so a caller must check for the file
    // before reading it.
    QString result = folder + QStringLiteral("Ravo2D-4.ini");
    for (int n = -1; n <= kLastVersionTried; ++n)
        for (int m = -1; m <= kLastVersionTried; ++m) {
            QString name = QStringLiteral("Ravo2D");
            if (n >= 0)
                name += u'-' + QString::number(n);
            if (m >= 0)
                name += u'.' + QString::number(m);
            const QString candidate = folder + name + QStringLiteral(".ini");
            // The search goes on after a match, so a later name replaces an earlier one. As n is
            // the outer loop, Ravo2D-3.ini wins over Ravo2D.10.ini.
            if (QFileInfo(candidate).isFile())
                result = candidate;
        }
    return result;
}

int ReadGuiLanguageIndex()
{
    const QString path = FindGuiIniFile();
    if (!QFileInfo(path).isFile())
        return kDefaultLanguage;
    try {
        platform::IniFile ini(path.toStdString());
        return ini.readInteger("Application", "Language", kDefaultLanguage);
    } catch (const std::exception &) {
        // An ini file that cannot be read leaves the default language.
        return kDefaultLanguage;
    }
}

QString ReadGuiLanguage() { return LanguageCodeOfIndex(ReadGuiLanguageIndex()); }

QString StartViewerLanguage(const QString &programPath)
{
    SetMissingTextLog(false);
    const QString file = LanguageFileName(programPath, ReadGuiLanguageIndex());
    SetLanguageFile(file);
    // Both translations depend on the language file set above, so they must come after it.
    TranslateViewerTexts();
    TranslateQuantityNames();
    return file;
}

} // namespace ravo::viewer
