// Help files for the tests, compiled by chmcmd.
#pragma once

#include "runprocess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace helptest {

// Compiles a help file whose context map holds the given numbers, each for a
// page of its own; an empty list gives a file without a map.
inline void compileHelp(const std::string &target, const std::vector<int> &topics)
{
    const std::string src = ravotest::makeTempDir("helpsrc");
    std::string files = "index.html\n", alias, map;
    ravotest::writeFile(src + "/index.html", "<html><head><title>Contents</title></head><body>Contents</body></html>\n");
    for (int t : topics) {
        const std::string page = "topic" + std::to_string(t) + ".html";
        ravotest::writeFile(src + "/" + page, "<html><head><title>Topic</title></head><body>" + page + "</body></html>\n");
        files += page + "\n";
        alias += "IDH_" + std::to_string(t) + "=" + page + "\n";
        map += "#define IDH_" + std::to_string(t) + " " + std::to_string(t) + "\n";
    }
    std::string project = "[OPTIONS]\nCompatibility=1.1 or later\nCompiled file=help.chm\nDefault topic=index.html\n"
                          "Title=Test help\n\n[FILES]\n" + files;
    if (!topics.empty())
        project += "\n[ALIAS]\n" + alias + "\n[MAP]\n" + map;
    ravotest::writeFile(src + "/help.hhp", project);
    auto r = ravotest::runProcess(CHMCMD_PATH, {"help.hhp"}, src);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::filesystem::copy_file(src + "/help.chm", target, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(src);
}

} // namespace helptest
