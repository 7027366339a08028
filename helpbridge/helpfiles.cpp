/*
 * Builds help file names from a product and a language index, finds the file on disk and decides
 * whether a topic in it can be shown. A check runs from the folders to the context map to the
 * viewer and stops at the first obstacle, so a missing viewer is reported only for a file that
 * passed the earlier steps. Nothing is cached: the environment and the disk are read again on each
 * call.
 */
#include "helpfiles.h"

#include "SpecialFolders.h"
#include "chmcontext.h"
#include "detachedprocess.h"

#include <array>
#include <cstdlib>
#include <sys/stat.h>

namespace helpbridge {

namespace {

// File name endings by language index (0 de .. 13 ko).
constexpr std::array<const char *, 14> kLanguageSuffixes = {
    "_D.chm", "_E.chm", "_FI.chm", "_PL.chm", "_FR.chm", "_NO.chm", "_SV.chm",
    "_ES.chm", "_IT.chm", "_PT.chm", "_CS.chm", "_J.chm", "_ZH.chm", "_KO.chm",
};

const char kDefaultViewer[] = "xchm";

std::string baseName(std::int32_t product) { return product == 2 ? "Ravo2D" : "Ravo_Uno"; }

bool isRegularFile(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::string languageFileName(std::int32_t product, std::int32_t language)
{
    // An index of -1 or 14 gives the plain name, such as "Ravo2D.chm"; checkHelp then sees two
    // equal names and checks once.
    if (language < 0 || language >= static_cast<std::int32_t>(kLanguageSuffixes.size()))
        return baseFileName(product);
    return baseName(product) + kLanguageSuffixes[static_cast<std::size_t>(language)];
}

std::string baseFileName(std::int32_t product) { return baseName(product) + ".chm"; }

std::vector<std::string> helpFolders()
{
    std::vector<std::string> folders;
    // An empty value counts as unset; otherwise the search would look in the root folder.
    if (const char *dir = std::getenv("RAVO_HELP_DIR"); dir && *dir)
        folders.emplace_back(dir);
    folders.push_back(ravo::platform::programDir() + "/doc");
    return folders;
}

std::string viewerCommand()
{
    const char *configured = std::getenv("RAVO_HELP_VIEWER");
    return configured && *configured ? configured : kDefaultViewer;
}

HelpCheck checkHelpFile(const std::string &name, std::int32_t topic)
{
    HelpCheck check;
    // The first folder with the file wins, even if that copy turns out unreadable or lacks the
    // topic.
    for (const std::string &folder : helpFolders()) {
        const std::string path = folder + "/" + name;
        if (isRegularFile(path)) {
            check.file = path;
            break;
        }
    }
    if (check.file.empty()) {
        check.problem = HelpProblem::noFile;
        return check;
    }
    const ChmTopic found = lookupTopic(check.file, topic);
    if (found == ChmTopic::unreadable) {
        check.problem = HelpProblem::unreadable;
        return check;
    }
    // Topic 0 passes unmapped; mapped then stays false and showTopic leaves out --contextid.
    if (found == ChmTopic::unmapped && topic != 0) {
        check.problem = HelpProblem::noTopic;
        return check;
    }
    check.mapped = found == ChmTopic::mapped;
    check.viewer = viewerCommand();
    if (findExecutable(check.viewer).empty())
        check.problem = HelpProblem::noViewer;
    return check;
}

HelpCheck checkHelp(std::int32_t product, std::int32_t language, std::int32_t topic)
{
    const std::string languageFile = languageFileName(product, language);
    HelpCheck first = checkHelpFile(languageFile, topic);
    const std::string baseFile = baseFileName(product);
    if (first.problem == HelpProblem::none || baseFile == languageFile)
        return first;
    HelpCheck base = checkHelpFile(baseFile, topic);
    if (base.problem == HelpProblem::none)
        return base;
    // The viewer is the reason when either file holds the topic.
    if (first.problem != HelpProblem::noViewer && base.problem == HelpProblem::noViewer)
        return base;
    // With noFile first and noTopic second, the result is noFile.
    return first;
}

} // namespace helpbridge
