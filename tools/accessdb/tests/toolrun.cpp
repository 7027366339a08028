/*
 * Gives a test its own folder tree and runs programs inside it, with the XDG variables and TMPDIR
 * pointing below that tree. The constructor creates the folders first, because the installing and
 * ini-writing methods put files into them without creating folders. A test then usually installs a
 * program, names a database and calls a run method. The run methods all work in the root folder
 * and differ in their display entries and time limit.
 */
#include "toolrun.h"

#include <filesystem>
#include <fstream>

namespace accessdbtest {

ToolSetup::ToolSetup(const std::string &tag) : root_(tag)
{
    // create_directories also makes missing parents, so "machine" needs no entry of its own, and a
    // folder that already exists is no error.
    for (const char *folder : {"bin", "machine/ZBP-Software", "user", "data", "tmp"})
        std::filesystem::create_directories(root_ / folder);
}

std::string ToolSetup::install(const std::string &builtProgram)
{
    const std::string target = root_ / ("bin/" + std::filesystem::path(builtProgram).filename().string());
    // A hard link where the file system allows one: the programs are large.
    std::error_code ec;
    // The old name has to go first: a link cannot replace an existing file, and the fallback copy
    // would then write into that file, which may be a link to a built program.
    std::filesystem::remove(target, ec);
    std::filesystem::create_hard_link(builtProgram, target, ec);
    // ec holds the result of the link alone here, as that call overwrote the one from remove. A
    // failing copy throws.
    if (ec)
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
    // ZBP_25 links the two files: it is the value in the ini text and the entry name in the
    // registry text, so both literals must change together.
    writeIni("[ZBP 25]\nKey=Database\nValue=ZBP_25\n");
    writeRegistry("[Software\\ZBP-Software\\Database]\nZBP_25=" + path + "\n");
}

ravotest::ProcessResult ToolSetup::run(const std::string &program, const std::vector<std::string> &args) const
{
    // No display: a program that wanted a window would fail on xcb.
    return runOnDisplay(program, args, {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=xcb"});
}

std::vector<std::string> ToolSetup::environment(const std::vector<std::string> &env) const
{
    std::vector<std::string> all{"XDG_CONFIG_DIRS=" + (root_ / "machine"), "XDG_CONFIG_HOME=" + (root_ / "user"),
                                 "XDG_DATA_HOME=" + (root_ / "data"), "TMPDIR=" + (root_ / "tmp"),
                                 "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=xcb"};
    all.insert(all.end(), env.begin(), env.end());
    return all;
}

ravotest::ProcessResult ToolSetup::run(const std::string &program, const std::vector<std::string> &args,
                                       const std::vector<std::string> &env, int seconds) const
{
    ravotest::ProcessLimits limits;
    limits.seconds = seconds;
    return ravotest::runProcess(program, args, root(), environment(env), limits);
}

ravotest::ProcessResult ToolSetup::runOnDisplay(const std::string &program, const std::vector<std::string> &args,
                                                const std::vector<std::string> &env) const
{
    std::vector<std::string> all{"XDG_CONFIG_DIRS=" + (root_ / "machine"), "XDG_CONFIG_HOME=" + (root_ / "user"),
                                 "XDG_DATA_HOME=" + (root_ / "data"), "TMPDIR=" + (root_ / "tmp")};
    all.insert(all.end(), env.begin(), env.end());
    return ravotest::runProcess(program, args, root(), all);
}

bool hasStagedDatabase(const std::string &folder)
{
    // Searching from position 0 accepts the text only as a prefix: "ravo.user.db.new-a1" counts,
    // "x-ravo.user.db.new-a1" does not.
    for (const std::string &name : listFolder(folder))
        if (name.rfind("ravo.user.db.new-", 0) == 0)
            return true;
    return false;
}

} // namespace accessdbtest
