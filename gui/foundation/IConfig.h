// The configuration of the main program, read at the moment of use through
// this interface (callers cache nothing).  Folders are returned with a
// trailing "/".
#pragma once

#include "Interface.h"
#include "TStringCollectionItem.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace ravo {

// Drawing settings of surfaces in the construction editor; colours are
// red in the low byte, then green, then blue.
struct TSurfaceStyle {
    std::int32_t SelectedPenWidth = 3;
    std::int32_t SelectedColor = 53348;   // red 100, green 208, blue 0
    std::int32_t DefaultColor = 53348;
    std::int32_t AssignedPenWidth = 1;
    std::int32_t DefaultPenWidth = 1;
    std::int32_t OuterColor = 0xFF0000;   // blue
    std::int32_t InnerColor = 0x0000FF;   // red
    std::int32_t AdiabaticColor = 0xAAAAAA;
    bool operator==(const TSurfaceStyle &) const = default;
};

// Four 8 x 8 hatch patterns of 64 bytes each (X default, Y default, X
// selection, Y selection); byte n of a block is the cell in column n / 8 and
// row n % 8, 0 empty or 1 set.
constexpr int kPatternBytes = 64;
constexpr int kPatternCount = 4;
using TPatterns = std::array<std::uint8_t, kPatternBytes * kPatternCount>;
enum TPatternIndex { ptXDefault = 0, ptYDefault = 1, ptXSelection = 2, ptYSelection = 3 };

// Results of CheckCacheDirectory.
constexpr int kCacheUsable = 0;
constexpr int kCacheNotWritable = 3;
constexpr int kCacheSystemDirectory = 4;
constexpr int kCacheCannotCreate = 5;

class IConfig : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromString("{3EF0473F-ABEB-47E1-A2E5-5901EA5F5839}");
    virtual QString GetDatabasePath() = 0;
    virtual QString GetClimatePath() = 0;
    virtual QString GetCacheDirectory() = 0;
    virtual QString GetProgramDirectory() = 0;
    virtual QString GetHelpFile() = 0;
    virtual QString GetHomeDirectory() = 0;
    virtual QString GetUserConfigDirectory() = 0;
    virtual std::int32_t GetDebugMode() = 0;
    virtual QString GetDXFConverter() = 0;
    virtual std::vector<TStringCollectionItem> &GetImporters() = 0;
    virtual void GetSurfaceStyle(TSurfaceStyle &style) = 0;
    virtual bool GetClearProjectDir() = 0;
    virtual bool GetExperiencedUser() = 0;
    virtual bool GetPromptInSurface() = 0;
    virtual std::int32_t GetGridSelectedColor() = 0;
    virtual bool GetObjectSnap() = 0;
    virtual QString GetKernel() = 0;
    virtual QString GetDirSep() = 0;
    virtual QString GetKernelOptions() = 0;
    virtual int CheckCacheDirectory(const QString &folder) = 0;
    virtual void GetPatterns(TPatterns &patterns) = 0;
    virtual std::int32_t GetLanguage() = 0;
    virtual std::int32_t GetDefaultMap() = 0;
    virtual QStringList &GetRecentProjects() = 0;
    virtual bool IsCacheDirectoryName(const QString &path) = 0;
    virtual bool MakeCacheDirectory(const QString &folder, QString &result) = 0;
    virtual QString GetVisitPath() = 0;
    virtual std::int32_t GetDecimalPlaces() = 0;
    virtual void SetDefaultMap(std::int32_t map) = 0;
    virtual void SetCacheDirectory(const QString &folder) = 0;
    virtual void SetHomeDirectory(const QString &folder) = 0;
    virtual void SetDebugMode(std::int32_t mode) = 0;
    virtual void SetSurfaceStyle(const TSurfaceStyle &style) = 0;
    virtual void SetClearProjectDir(bool value) = 0;
    virtual void SetExperiencedUser(bool value) = 0;
    virtual void SetPromptInSurface(bool value) = 0;
    virtual void SetGridSelectedColor(std::int32_t color) = 0;
    virtual void SetObjectSnap(bool value) = 0;
    virtual void SetKernel(const QString &path) = 0;
    virtual void SetDirSep(const QString &separator) = 0;
    virtual void SetPatterns(const TPatterns &patterns) = 0;
    virtual void Save() = 0;
    virtual void SetLanguage(std::int32_t language) = 0;
    virtual void SetVisitPath(const QString &path) = 0;
    virtual void SetDecimalPlaces(std::int32_t places) = 0;
    virtual void WriteOption(const QString &section, const QString &key, std::int32_t value) = 0;
    virtual std::int32_t ReadOption(const QString &section, const QString &key, std::int32_t defaultValue) = 0;
    virtual int AddRecentProject(const QString &folder) = 0;
    virtual int RemoveRecentProject(const QString &folder) = 0;

    // The names some callers use for the same operations.
    QString GetApplicationDirectory() { return GetProgramDirectory(); }
    QString GetAppDataDirectory() { return GetUserConfigDirectory(); }
    QStringList &GetReopenList() { return GetRecentProjects(); }
    int AddReopen(const QString &folder) { return AddRecentProject(folder); }
    int RemoveReopen(const QString &folder) { return RemoveRecentProject(folder); }
    TSurfaceStyle GetSurfaceDrawSettings()
    {
        TSurfaceStyle s;
        GetSurfaceStyle(s);
        return s;
    }
    TPatterns GetMaterialPatterns()
    {
        TPatterns p{};
        GetPatterns(p);
        return p;
    }
    std::int32_t GetOption(const QString &section, const QString &key, std::int32_t defaultValue)
    {
        return ReadOption(section, key, defaultValue);
    }
    void SetOption(const QString &section, const QString &key, std::int32_t value)
    {
        WriteOption(section, key, value);
    }

protected:
    ~IConfig() override = default;
};
RAVO_REGISTER_INTERFACE(IConfig);

// The process-wide configuration reference (held from start to exit).
IConfig *Config();
void SetConfig(IConfig *config);

} // namespace ravo
