// The main program's reader of a project: "ravo2d.xml" in the cache folder
// read into the project data (its construction script run on the way), the
// completeness check, and the kernel input built in memory as a calculation
// builds it before anything is written.  The project's material files lie
// beside it; its weather file, an empty stand-in in the climate folder, is
// read only by the climate export, which this entry does not run.  The
// entry leaves the current folder alone: the fuzzer's paths count from it.
#include "Entries.h"
#include "FuzzSupport.h"

#include "Exceptions.h"
#include "IConfig.h"
#include "KernelInputCheck.h"
#include "MessageDialogs.h"
#include "TData.h"
#include "TIMaterial.h"
#include "TV2DConfig.h"
#include "V2DInput.h"

#include <QDir>
#include <QString>

#include <cstdlib>
#include <string>

namespace ravofuzz {

namespace {

using namespace ravo;

// The configuration over folders of the scratch folder, the messages
// answered at once, the material factory installed; the cache folder holds
// the example's materials.
const QString &cache()
{
    static const QString folder = [] {
        const std::string home = scratch("project");
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                 "XDG_DOCUMENTS_DIR"})
            ::setenv(name, (home + "/" + name).c_str(), 1);
        // The climate folder of the machine holds the weather file.
        const std::string climates = scratch("project/climates");
        writefile(climates + "/weather.epw", std::string());
        scratch("project/XDG_CONFIG_DIRS/Ravo");
        writefile(home + "/XDG_CONFIG_DIRS/Ravo/ravo.ini", "[DB_27]\nClimatePath=" + climates + "\n");
        static IPtr<IConfig> config(MakeObj<TV2DConfig>(QString::fromStdString(home + "/program/Ravo2D-4")));
        SetConfig(config.get());
        SetMsgDlgProc([](const QString &, int, std::uint16_t, int) { return mr::None; });
        SetConfirmDlgProc([](const QString &, int, int, std::uint16_t, int) { return true; });
        InstallMaterialFactory();
        const QString dir = config->GetCacheDirectory();
        QDir().mkpath(dir);
        for (const char *name : {"Brick.xml", "Insulation.xml"})
            writefile(dir.toStdString() + name, readfile(std::string(RAVO_EXAMPLES_DIR "/wallproject/") + name));
        return dir;
    }();
    return folder;
}

int project(const std::uint8_t *data, std::size_t size)
{
    const QString dir = cache();
    writefile(dir.toStdString() + "ravo2d.xml", data, size);
    try {
        IPtr<TData> project(MakeObj<TData>());
        project->ReadProjectFile(dir);
        if (project->CheckComplete().Code != 0)
            return kAccepted;
        CollectSurfaces(*project->GetPath());
        TV2DInput writer;
        ConfigureInputWriter(writer, *project);
        writer.BuildText();
        writer.GetHeaderSize();
        writer.GetStepSize();
        return kAccepted;
    } catch (const Exception &) {
        return kRefused;
    }
}

} // namespace

void addprojectentries(std::vector<Entry> &e)
{
    e.push_back({"project", project, {kAccepted, kRefused}});
}

} // namespace ravofuzz
