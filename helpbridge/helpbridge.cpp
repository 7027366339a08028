// displayTopic: the help file of a product and language, checked with
// chmlib, shown at a topic by the user's CHM viewer.

#include "helpbridge.h"

#include "detachedprocess.h"
#include "helpfiles.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace helpbridge {

namespace {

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
    const HelpCheck check = checkHelpFile(name, topic);
    if (check.problem != HelpProblem::none && check.problem != HelpProblem::noViewer)
        return attempt;
    attempt.file = check.file;
    const std::string viewer = findExecutable(check.viewer);
    std::vector<std::string> args;
    if (check.mapped)
        args.push_back("--contextid=" + std::to_string(topic));
    args.push_back(check.file);
    attempt.shown = !viewer.empty() && startDetached(viewer, args);
    if (!attempt.shown)
        attempt.viewer = check.viewer;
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
        const std::string baseFile = helpbridge::baseFileName(product);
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
