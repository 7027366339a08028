// The configuration object behind IConfig.  It reads, once when it is
// created, the user's ini file, the ini beside the program, the common ini
// "ravo.ini", the machine's registry values (the registry store) and writes
// the user's ini when it is destroyed.
//
//   user ini     <config home>/Ravo/Ravo2D/<program name>.ini  read, written
//   program ini  the program's path with ".ini"                read only
//   common ini   CommonAppDataDir() + "ravo.ini", section DB_27 read only
//   registry     SOFTWARE\ZBP-Software\Database ZBP_27 (database path),
//                SOFTWARE\ZBP-Software DirClimate (climate path)
//   kernel ini   the kernel's path with ".ini" (only SetKernel reads it)
//
// Keys marked "versioned" live in a section named after the program's
// version (major.minor.release); a key missing there is taken from section
// "Application" of the program ini.  The user ini is read whenever it exists.
// The calculation cache defaults to the folder "KVD4" in the user's private
// scratch folder (mode 0700).  Saving writes a temporary file and renames it.
#pragma once

#include "IConfig.h"
#include "TIObj.h"

#include <optional>

namespace ravo::platform {
class IniFile;
}

namespace ravo {

struct TConfigOptionEntry {
    QString Key;
    std::int32_t Value = 0;
};

struct TConfigOptionSection {
    QString Name;
    std::vector<TConfigOptionEntry> Entries;
};

class TV2DConfig : public TIObj, public virtual IConfig {
public:
    // programPath: the running program unless given.
    explicit TV2DConfig(const QString &programPath = {});
    ~TV2DConfig() override;

    QString GetDatabasePath() override { return DatabasePath_; }
    QString GetClimatePath() override { return ClimatePath_; }
    QString GetCacheDirectory() override { return CacheDirectory_; }
    QString GetProgramDirectory() override { return ProgramDirectory_; }
    QString GetHelpFile() override { return HelpFile_; }
    QString GetHomeDirectory() override { return HomeDirectory_; }
    QString GetUserConfigDirectory() override;
    std::int32_t GetDebugMode() override { return DebugMode_; }
    QString GetDXFConverter() override { return DXFConverter_; }
    std::vector<TStringCollectionItem> &GetImporters() override { return Importers_; }
    void GetSurfaceStyle(TSurfaceStyle &style) override { style = SurfaceStyle_; }
    bool GetClearProjectDir() override { return ClearProjectDir_; }
    bool GetExperiencedUser() override { return ExperiencedUser_; }
    bool GetPromptInSurface() override { return PromptInSurface_; }
    std::int32_t GetGridSelectedColor() override { return GridSelectedColor_; }
    bool GetObjectSnap() override { return ObjectSnap_; }
    QString GetKernel() override { return Kernel_; }
    QString GetDirSep() override { return DirSep_; }
    QString GetKernelOptions() override { return KernelOptions_; }
    int CheckCacheDirectory(const QString &folder) override;
    void GetPatterns(TPatterns &patterns) override { patterns = Patterns_; }
    std::int32_t GetLanguage() override;
    std::int32_t GetDefaultMap() override { return DefaultMap_; }
    QStringList &GetRecentProjects() override { return RecentProjects_; }
    bool IsCacheDirectoryName(const QString &path) override;
    bool MakeCacheDirectory(const QString &folder, QString &result) override;
    QString GetVisitPath() override { return VisitPath_; }
    std::int32_t GetDecimalPlaces() override { return DecimalPlaces_; }
    void SetDefaultMap(std::int32_t map) override { DefaultMap_ = map; }
    void SetCacheDirectory(const QString &folder) override;
    void SetHomeDirectory(const QString &folder) override { HomeDirectory_ = folder; }
    void SetDebugMode(std::int32_t mode) override { DebugMode_ = mode; }
    void SetSurfaceStyle(const TSurfaceStyle &style) override { SurfaceStyle_ = style; }
    void SetClearProjectDir(bool value) override { ClearProjectDir_ = value; }
    void SetExperiencedUser(bool value) override { ExperiencedUser_ = value; }
    void SetPromptInSurface(bool value) override { PromptInSurface_ = value; }
    void SetGridSelectedColor(std::int32_t color) override { GridSelectedColor_ = color; }
    void SetObjectSnap(bool value) override { ObjectSnap_ = value; }
    void SetKernel(const QString &path) override;
    void SetDirSep(const QString &separator) override { DirSep_ = separator; }
    void SetPatterns(const TPatterns &patterns) override { Patterns_ = patterns; }
    // Raises EFileError naming the file when the user ini cannot be written.
    void Save() override;
    void SetLanguage(std::int32_t language) override;
    void SetVisitPath(const QString &path) override { VisitPath_ = path; }
    void SetDecimalPlaces(std::int32_t places) override { DecimalPlaces_ = places; }
    void WriteOption(const QString &section, const QString &key, std::int32_t value) override;
    std::int32_t ReadOption(const QString &section, const QString &key, std::int32_t defaultValue) override;
    int AddRecentProject(const QString &folder) override;
    int RemoveRecentProject(const QString &folder) override;

    QString UserIniPath() const;
    QString ProgramIniPath() const;
    QString CommonIniPath() const;
    const QString &VersionSection() const { return VersionSection_; }
    // The folder the cache falls back to ("KVD4/" in the private scratch folder).
    static QString DefaultCacheDirectory();
    // "<config home>/Ravo/Ravo2D/".
    static QString UserConfigDirectory();

private:
    void Load();
    // The cache folder of the user's setting at start.
    void LoadCacheDirectory(const QString &folder);
    void CheckKernel(const platform::IniFile *programIni);
    QString ReadVersioned(const platform::IniFile &user, const platform::IniFile *program,
                          const QString &defaultValue, const char *key) const;

    QString ProgramPath_;
    QString VersionSection_;
    QString DatabasePath_;
    bool DatabasePathFromRegistry_ = false;
    QString ClimatePath_;
    bool ClimatePathFromRegistry_ = false;
    QString ProgramDirectory_;
    QString CacheDirectory_;
    // The configured cache folder while this session cannot use it (it is
    // written back by Save, so that the setting survives); empty otherwise.
    QString UnusableCacheDirectory_;
    QString HomeDirectory_;
    QString HelpFile_;
    QString DXFConverter_;
    QString Kernel_;
    QString DirSep_ = QStringLiteral("\\");
    QString KernelOptions_;
    std::int32_t DebugMode_ = 6;  // bits 1 and 2, cleared at the end of every load
    TSurfaceStyle SurfaceStyle_;
    bool ClearProjectDir_ = false;
    bool ExperiencedUser_ = false;
    bool PromptInSurface_ = true;
    bool ObjectSnap_ = false;
    std::vector<TStringCollectionItem> Importers_;
    TPatterns Patterns_{};
    std::int32_t GridSelectedColor_ = 8421631;  // red 255, green 128, blue 128
    std::int32_t DefaultMap_ = 0;
    QString VisitPath_;
    std::int32_t DecimalPlaces_ = 0;
    QStringList RecentProjects_;
    std::vector<TConfigOptionSection> Options_;
};

} // namespace ravo
