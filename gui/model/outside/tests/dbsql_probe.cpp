// The database lists over the real Java bridge, in whatever program folder
// and environment the driving test prepared.  Prints every message shown and
// the lines of the lists, for the test to check:
//   report: <text>
//   usable: 0|1
//   <list>: <text>|<key>|<values...>   one line per list line
#include "JavaComponents.h"
#include "MessageDialogs.h"
#include "RJNI.h"
#include "TDBSQL.h"
#include "TestJavaHost.h"

#include <QCoreApplication>

#include <cstdio>

using namespace ravo;

namespace {

void print(const char *name, const TLSLines &lines)
{
    for (const auto &[text, row] : lines) {
        QStringList cells{text, QString::number(row->GetInteger(0))};
        for (int i = 1; i < row->Count(); ++i)
            cells << (row->Item(i)->TypeCode() == lso::String ? row->GetString(i) : QString::number(row->GetByte(i)));
        std::printf("%s: %s\n", name, cells.join(u'|').toUtf8().constData());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList reports;
    ravotest::TTestJavaHost &host = ravotest::InstallEnvironmentHost(reports);

    CreateDBInterface(JavaDatabase());
    IDBSQL *lists = DBInterface();
    TLSLines lines;
    lists->GetHeatTransferList(lines);
    print("heat", lines);
    lists->GetAbsEmList(lines);
    print("absem", lines);
    lists->GetDepositionFactorList(lines);
    print("deposition", lines);
    IPtr<IList> languages;
    lists->GetLanguages(languages);
    std::printf("languages: %d\n", languages->GetCount());
    std::printf("usable: %d\n", dynamic_cast<TDBSQL *>(lists)->DatabaseUsable() ? 1 : 0);
    ravotest::PrintReports(reports, host);
    std::fflush(stdout);
    FreeDBInterface();
    FinalizeJavaBridge();
    return 0;
}
