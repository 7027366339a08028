// The main of tests that draw with Qt: before the application object is
// made, the offscreen platform unless the environment names another, and the
// user's folders in a fresh temporary folder, so that nothing reads or writes
// the user's own.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace ravotest {

// The temporary folder; remove it when the tests are done.
inline std::string prepareQtTestEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const char *base = std::getenv("TMPDIR");
    std::string home = std::string(base && *base ? base : "/tmp") + "/ravo-qt-test-XXXXXX";
    if (!mkdtemp(home.data()))
        return {};
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const std::string folder = home + "/" + name;
        mkdir(folder.c_str(), 0700);
        setenv(name, folder.c_str(), 1);
    }
    return home;
}

inline void removeQtTestEnvironment(const std::string &home)
{
    std::error_code ignored;
    if (!home.empty())
        std::filesystem::remove_all(home, ignored);
}

// Runs the tests with one application object of the given kind.
template <typename Application>
int runQtTests(int argc, char **argv)
{
    const std::string home = prepareQtTestEnvironment();
    int status = 0;
    {
        Application app(argc, argv);
        testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    removeQtTestEnvironment(home);
    return status;
}

} // namespace ravotest
