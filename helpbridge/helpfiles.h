// The help file of a product and language and what showing one of its
// topics needs: the file found in its folders, the topic in its context map,
// a CHM viewer to start.  displayTopic shows the topic through it; the main
// program asks it what was missing when nothing was shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace helpbridge {

// The help file's name: "Ravo2D" for product 2, "Ravo_Uno" for any other,
// with the ending of the language index (0 de .. 13 ko), or ".chm" alone
// for an index outside them.
std::string languageFileName(std::int32_t product, std::int32_t language);
// The product's file without language suffix.
std::string baseFileName(std::int32_t product);

// The folders searched, in order: RAVO_HELP_DIR when set, then "doc" beside
// the running program.
std::vector<std::string> helpFolders();

// Why a topic cannot be shown.
enum class HelpProblem {
    none,        // the viewer can be started on a file that holds the topic
    noFile,      // no folder holds the language's file nor the product's
    unreadable,  // the file found does not open as a CHM file
    noTopic,     // the file found has no such topic in its context map
    noViewer,    // a file holds the topic, the viewer is not to be found
};

struct HelpCheck {
    HelpProblem problem = HelpProblem::none;
    std::string file;    // the file the problem is about (noFile: none)
    std::string viewer;  // the viewer's command (noViewer)
    bool mapped = false; // the topic is in the file's map (else the file's default topic)
};

// The file of that name in the help folders, checked for topic; the viewer
// named by RAVO_HELP_VIEWER or xchm looked up on the PATH.  Starts nothing.
HelpCheck checkHelpFile(const std::string &name, std::int32_t topic);

// What showing topic of the product's help in the language meets: the
// language's file, else the product's file, as displayTopic tries them.
// The problem reported is the first file's, unless only the second file
// lacks a viewer.
HelpCheck checkHelp(std::int32_t product, std::int32_t language, std::int32_t topic);

// The viewer's program: RAVO_HELP_VIEWER when set, else xchm.
std::string viewerCommand();

} // namespace helpbridge
