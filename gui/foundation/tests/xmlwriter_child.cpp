// Writes the same XML project file over and over (or once with --once), so
// that a test can kill it while it writes.  Each document carries its cycle
// number in a header, in every item and in a closing section.
#include "TFilerStack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace ravo;

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: xmlwriter_child target items [--once]\n");
        return 2;
    }
    QString target = QString::fromLocal8Bit(argv[1]);
    std::int32_t items = std::atoi(argv[2]);
    bool once = argc > 3 && std::strcmp(argv[3], "--once") == 0;
    QString text = QStringLiteral("a text long enough to make the document large, with umlauts \u00e4\u00f6\u00fc");
    for (std::int32_t cycle = 1;; ++cycle) {
        OpenFiler(target, kFilerXML, kFilerModeWrite, QStringLiteral("Project"));
        TFilerScope scope;
        BeginSection(QStringLiteral("Header"));
        WritePTs({MakePT(&cycle, PTKind::Int32, QStringLiteral("Cycle")),
                  MakePT(&items, PTKind::Int32, QStringLiteral("Items"))});
        EndSection();
        for (std::int32_t i = 0; i < items; ++i) {
            double value = i * 0.25;
            BeginSection(QStringLiteral("Item"));
            WritePTs({MakePT(&i, PTKind::Int32, QStringLiteral("Index"), true),
                      MakePT(&cycle, PTKind::Int32, QStringLiteral("Cycle")),
                      MakePT(&value, PTKind::Double, QStringLiteral("Value")),
                      MakePT(&text, PTKind::String, QStringLiteral("Text"))});
            EndSection();
        }
        BeginSection(QStringLiteral("End"));
        WritePTs({MakePT(&cycle, PTKind::Int32, QStringLiteral("Cycle"))});
        EndSection();
        scope.Close();
        std::printf("written %d\n", cycle);
        std::fflush(stdout);
        if (once)
            return 0;
    }
}
