#include "toolrun.h"

#include <filesystem>
#include <fstream>

namespace accessdbtest {

ToolSetup::ToolSetup(const std::string &tag) : root_(tag)
{
    for (const char *folder : {"bin", "machine/ZBP-Software", "user", "data", "tmp"})
        std::filesystem::create_directories(root_ / folder);
}

std::string ToolSetup::install(const std::string &builtProgram)
{
    const std::string target = root_ / ("bin/" + std::filesystem::path(builtProgram).filename().string());
    std::filesystem::copy_file(builtProgram, target, std::filesystem::copy_options::overwrite_existing);
    return target;
}

void ToolSetup::writeIni(const std::string &text)
{
    std::ofstream(root_ / "bin/matmover.ini") << text;
}

void ToolSetup::writeRegistry(const std::string &text)
{
    std::ofstream(root_ / "machine/ZBP-Software/registry.ini") << text;
}

void ToolSetup::nameDatabase(const std::string &path)
{
    writeIni("[ZBP 25]\nKey=Database\nValue=ZBP_25\n");
    writeRegistry("[Software\\ZBP-Software\\Database]\nZBP_25=" + path + "\n");
}

ravotest::ProcessResult ToolSetup::run(const std::string &program, const std::vector<std::string> &args) const
{
    // No display: a program that wanted a window would fail on xcb.
    return runOnDisplay(program, args, {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=xcb"});
}

ravotest::ProcessResult ToolSetup::runOnDisplay(const std::string &program, const std::vector<std::string> &args,
                                                const std::vector<std::string> &env) const
{
    std::vector<std::string> all{"XDG_CONFIG_DIRS=" + (root_ / "machine"), "XDG_CONFIG_HOME=" + (root_ / "user"),
                                 "XDG_DATA_HOME=" + (root_ / "data"), "TMPDIR=" + (root_ / "tmp")};
    all.insert(all.end(), env.begin(), env.end());
    return ravotest::runProcess(program, args, root(), all);
}

} // namespace accessdbtest
