// What the tests of surfaces, sources, climates and materials share: a
// configuration whose folders (cache included) lie in a fresh temporary
// folder, the application object that the climate export reports to, and a
// wait for a condition while the event loop runs.
#pragma once

#include "IConfig.h"
#include "TV2DConfig.h"
#include "runprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <cstdlib>
#include <functional>
#include <string>

// The process's application object, made on first use.
inline QCoreApplication &TestApplication()
{
    static int argc = 1;
    static char name[] = "model_tests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? QCoreApplication::instance()
                                                                : new QCoreApplication(argc, argv);
    return *app;
}

// Runs the event loop until the condition holds; false when it does not
// within the (generous) time.
inline bool WaitFor(const std::function<bool()> &condition, int timeoutMs = 300000)
{
    TestApplication();
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

#ifdef XMLLINT_PATH
// The value of an XPath expression over an XML file, as xmllint prints it
// (without its final line end).
inline std::string XPath(const std::string &file, const char *expression)
{
    std::string out = ravotest::runProcess(XMLLINT_PATH, {"--xpath", expression, file}).out;
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}
inline std::string XPath(const QString &file, const char *expression)
{
    return XPath(file.toStdString(), expression);
}
#endif

// A configuration over a temporary home; its cache directory is Cache.
class TTestCache {
public:
    TTestCache()
    {
        Root = QString::fromStdString(ravotest::makeTempDir("model"));
        set("XDG_CONFIG_HOME", Root + QStringLiteral("/config"));
        set("XDG_CONFIG_DIRS", Root + QStringLiteral("/etc"));
        set("XDG_CACHE_HOME", Root + QStringLiteral("/cache"));
        set("XDG_DATA_HOME", Root + QStringLiteral("/data"));
        set("XDG_DOCUMENTS_DIR", Root + QStringLiteral("/documents"));
        Config = ravo::IPtr<ravo::IConfig>(ravo::MakeObj<ravo::TV2DConfig>(Root + QStringLiteral("/program/Ravo2D-4")));
        ravo::SetConfig(Config.get());
        Cache = Config->GetCacheDirectory();
    }
    ~TTestCache() { ravo::SetConfig(nullptr); }
    TTestCache(const TTestCache &) = delete;
    TTestCache &operator=(const TTestCache &) = delete;

    QString Root;
    QString Cache;  // with a trailing "/"
    ravo::IPtr<ravo::IConfig> Config;

private:
    static void set(const char *name, const QString &value) { setenv(name, value.toUtf8().constData(), 1); }
};
