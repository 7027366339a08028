/*
 * Pumps the user-defined data into a staged file through an SQLite writer and lets that file
 * replace the destination only after both the pump and the closing succeeded. Standard and ravo
 * exceptions become report lines, so callers read the outcome from the result.
 */
#include "ConvertUserData.h"

#include "MatPumpExceptions.h"
#include "PumpDatabase.h"
#include "RavoSQLite25.h"
#include "StagedFile.h"
#include "TransReporterTXT.h"

#include <memory>

namespace ravo::accessdb {

TConvertResult ConvertUserData(const std::string &Source, const std::string &Destination, IPumpProgressView *Form)
{
    TConvertResult result;
    auto reporter = std::make_shared<TransReporterTXT>();
    try {
        TStagedFile staged(Destination);
        const std::string &temporary = staged.Path();
        // Declared after staged, so this reference to the writer is released before the staged
        // file is removed.
        auto writer = std::make_shared<TRavoSQLite25>(temporary);
        TPumpOptions options;
        options.UpdateUserDefined = true;
        result.Succeeded = PumpDatabase(Form, Source, writer, options, reporter, 100000, TPumpProgram::Converter);
        result.Skipped = writer->SkippedCount();
        // Close runs after a failed pump too, but its own failure is reported only when the pump
        // succeeded, which keeps the first error's report.
        if (!writer->Close() && result.Succeeded) {
            reporter->SetTitle(QStringLiteral("Error occurred while updating :"));
            reporter->AddLine(QStringLiteral("Cannot close the database \"%1\"").arg(QString::fromStdString(temporary)));
            result.Succeeded = false;
        }
        if (result.Succeeded)
            result.KeptAs = staged.ReplaceDestination();
    } catch (const ravo::Exception &e) {
        reporter->SetTitle(QStringLiteral("Error occurred while updating :"));
        reporter->AddLine(e.Message());
        result.Succeeded = false;
    } catch (const std::exception &e) {
        reporter->SetTitle(QStringLiteral("Error occurred while updating :"));
        reporter->AddLine(QString::fromUtf8(e.what()));
        result.Succeeded = false;
    }
    result.Report = reporter->Text();
    return result;
}

} // namespace ravo::accessdb
