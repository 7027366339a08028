#include "ConvertUserData.h"

#include "FileMoves.h"
#include "MatPumpExceptions.h"
#include "PumpDatabase.h"
#include "RavoSQLite25.h"
#include "TransReporterTXT.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace ravo::accessdb {

namespace {

// An empty temporary file beside the destination.
std::string createTemporary(const std::string &destination)
{
    std::string pattern = destination + ".new-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw EDatabaseError(QStringLiteral("Cannot create a file in the folder \"%1\": %2")
                                 .arg(QString::fromStdString(FolderOf(destination)),
                                      QString::fromLocal8Bit(std::strerror(errno))));
    ::close(fd);
    return name.data();
}

void removeDatabaseFile(const std::string &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        ::unlink((path + suffix).c_str());
}

} // namespace

TConvertResult ConvertUserData(const std::string &Source, const std::string &Destination, IPumpProgressView *Form)
{
    TConvertResult result;
    auto reporter = std::make_shared<TransReporterTXT>();
    std::string temporary;
    try {
        temporary = createTemporary(Destination);
        auto writer = std::make_shared<TRavoSQLite25>(temporary);
        TPumpOptions options;
        options.UpdateUserDefined = true;
        result.Succeeded = PumpDatabase(Form, Source, writer, options, reporter, 100000, TPumpProgram::Converter);
        result.Skipped = writer->SkippedCount();
        if (!writer->Close() && result.Succeeded) {
            reporter->SetTitle(QStringLiteral("Error occurred while updating :"));
            reporter->AddLine(QStringLiteral("Cannot close the database \"%1\"").arg(QString::fromStdString(temporary)));
            result.Succeeded = false;
        }
        if (result.Succeeded) {
            if (FileExists(Destination)) {
                result.KeptAs = NextNumberedName(Destination);
                RenameNoReplace(Destination, result.KeptAs);
            }
            try {
                RenameNoReplace(temporary, Destination);
            } catch (...) {
                if (!result.KeptAs.empty())
                    RenameNoReplace(result.KeptAs, Destination);
                result.KeptAs.clear();
                throw;
            }
            temporary.clear();
        }
    } catch (const ravo::Exception &e) {
        reporter->SetTitle(QStringLiteral("Error occurred while updating :"));
        reporter->AddLine(e.Message());
        result.Succeeded = false;
    } catch (const std::exception &e) {
        reporter->SetTitle(QStringLiteral("Error occurred while updating :"));
        reporter->AddLine(QString::fromUtf8(e.what()));
        result.Succeeded = false;
    }
    if (!temporary.empty())
        removeDatabaseFile(temporary);
    result.Report = reporter->Text();
    return result;
}

} // namespace ravo::accessdb
