// Starts the bridge in whatever program folder and environment the driver
// prepared, calls the typed operations twice and prints every report and
// the answers, for the driver to check:
//   report: <text>            one line per message shown
//   answers: <count>|<id>|<version>|<region>|<grid>|<languages>|<geo message>
// With RAVO_TEST_PRELOAD_JVM naming a libjvm.so, a JVM is created first, so
// that the bridge's own start finds one running.
#include "MessageDialogs.h"
#include "RJNI.h"
#include "TestJavaHost.h"

#include <QCoreApplication>

#include <jni.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

using namespace ravo;

namespace {

bool preloadJvm(const char *path)
{
    void *lib = ::dlopen(path, RTLD_NOW | RTLD_GLOBAL);
    auto create = lib ? reinterpret_cast<jint(JNICALL *)(JavaVM **, void **, void *)>(::dlsym(lib, "JNI_CreateJavaVM"))
                      : nullptr;
    if (!create)
        return false;
    JavaVMOption option{const_cast<char *>("-XX:-UsePerfData"), nullptr};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_4;
    args.nOptions = 1;
    args.options = &option;
    args.ignoreUnrecognized = JNI_TRUE;
    JavaVM *vm = nullptr;
    void *env = nullptr;
    return create(&vm, &env, &args) == JNI_OK;
}

QString answers()
{
    int id = 42;
    QString d, c1, c0, r1, s1, s0, version, message;
    bool rain = true;
    const int count = NoOfHeatTransfer();
    HeatTransfer(0, id, d, c1, c0, r1, s1, s0, rain);
    JavaVersion(version);
    std::vector<double> half, ratios, nodes;
    std::vector<int> cells;
    const int grid = GenerateGrid(3, 1, 4, {100.0}, half, ratios, cells, nodes);
    double v1 = 9, v2 = 9, v3 = 9, v4 = 9, v5 = 9;
    WeatherGeoData(QStringLiteral("x.wet"), v3, v1, v2, v4, v5, message);
    return QStringList{QString::number(count), QString::number(id), version, QString::number(SelectedRegionId(7)),
                       QString::number(grid), QString::number(JavaNumberOfLanguages()), message}
        .join(u'|');
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList reports;
    ravotest::TTestJavaHost &host = ravotest::InstallEnvironmentHost(reports);
    if (const char *jvm = std::getenv("RAVO_TEST_PRELOAD_JVM"); jvm && !preloadJvm(jvm)) {
        std::printf("preload failed\n");
        return 2;
    }
    const QString first = answers();
    const QString second = answers();
    ravotest::PrintReports(reports, host);
    std::printf("answers: %s\n", first.toUtf8().constData());
    if (second != first)
        std::printf("second answers differ: %s\n", second.toUtf8().constData());
    std::fflush(stdout);
    FinalizeJavaBridge();
    return 0;
}
