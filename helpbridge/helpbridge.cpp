// displayTopic: the help file of a product and language, checked with
// chmlib, shown at a topic by the user's CHM viewer.

#include "helpbridge.h"

#include "SpecialFolders.h"
#include "chmcontext.h"
#include "detachedprocess.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace helpbridge {

namespace {

// File name endings by language index (0 de .. 13 ko).
constexpr std::array<const char *, 14> kLanguageSuffixes = {
    "_D.chm", "_E.chm", "_FI.chm", "_PL.chm", "_FR.chm", "_NO.chm", "_SV.chm",
    "_ES.chm", "_IT.chm", "_PT.chm", "_CS.chm", "_J.chm", "_ZH.chm", "_KO.chm",
};

const char kDefaultViewer[] = "xchm";

std::string baseName(std::int32_t product) { return product == 2 ? "Ravo2D" : "Ravo_Uno"; }

std::string languageFileName(std::int32_t product, std::int32_t language)
{
    if (language < 0 || language >= static_cast<std::int32_t>(kLanguageSuffixes.size()))
        return baseName(product) + ".chm";
    return baseName(product) + kLanguageSuffixes[static_cast<std::size_t>(language)];
}

bool isRegularFile(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The help file of that name in RAVO_HELP_DIR, else in doc/ beside the
// running program; empty when neither holds it.
std::string locateHelpFile(const std::string &name)
{
    std::vector<std::string> folders;
    if (const char *dir = std::getenv("RAVO_HELP_DIR"); dir && *dir)
        folders.emplace_back(dir);
    folders.push_back(ravo::platform::programDir() + "/doc");
    for (const std::string &folder : folders) {
        const std::string path = folder + "/" + name;
        if (isRegularFile(path))
            return path;
    }
    return {};
}

// What an attempt to show a help file found.
struct Attempt {
    bool shown = false;
    std::string file;    // the help file that holds the topic, when one does
    std::string viewer;  // the viewer that could not be started
};

// Starts the viewer on the help file of that name at topic; not shown when
// the file is missing or unreadable, the topic is not in its map or the
// viewer cannot be started.
Attempt showTopic(const std::string &name, std::int32_t topic)
{
    Attempt attempt;
    const std::string path = locateHelpFile(name);
    if (path.empty())
        return attempt;
    const ChmTopic found = lookupTopic(path, topic);
    if (found == ChmTopic::unreadable || (found == ChmTopic::unmapped && topic != 0))
        return attempt;
    attempt.file = path;

    const char *configured = std::getenv("RAVO_HELP_VIEWER");
    const std::string program = configured && *configured ? configured : kDefaultViewer;
    const std::string viewer = findExecutable(program);
    std::vector<std::string> args;
    if (found == ChmTopic::mapped)
        args.push_back("--contextid=" + std::to_string(topic));
    args.push_back(path);
    attempt.shown = !viewer.empty() && startDetached(viewer, args);
    if (!attempt.shown)
        attempt.viewer = program;
    return attempt;
}

// Says on standard error why a help file that holds the topic was not shown.
void reportViewer(const Attempt &attempt)
{
    const char *configured = std::getenv("RAVO_HELP_VIEWER");
    if (configured && *configured)
        std::fprintf(stderr,
                     "helpbridge: the help viewer \"%s\" named by RAVO_HELP_VIEWER cannot be started, so \"%s\" "
                     "is not shown\n",
                     attempt.viewer.c_str(), attempt.file.c_str());
    else
        std::fprintf(stderr,
                     "helpbridge: the help viewer \"%s\" cannot be started, so \"%s\" is not shown: install it "
                     "(Debian package xchm) or name another program that shows CHM files in RAVO_HELP_VIEWER\n",
                     attempt.viewer.c_str(), attempt.file.c_str());
    std::fflush(stderr);
}

} // namespace

} // namespace helpbridge

extern "C" int32_t displayTopic(int32_t product, int32_t language, int32_t topic)
{
    try {
        const std::string languageFile = helpbridge::languageFileName(product, language);
        helpbridge::Attempt attempt = helpbridge::showTopic(languageFile, topic);
        if (attempt.shown)
            return 1;
        const std::string baseFile = helpbridge::baseName(product) + ".chm";
        if (baseFile != languageFile) {
            const helpbridge::Attempt base = helpbridge::showTopic(baseFile, topic);
            if (base.shown)
                return 1;
            if (attempt.viewer.empty())
                attempt = base;
        }
        // The viewer is the reason, once per call; a missing help file or
        // topic is not reported.
        if (!attempt.viewer.empty())
            helpbridge::reportViewer(attempt);
        return 0;
    } catch (...) {
        return 0;
    }
}
