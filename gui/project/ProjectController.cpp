/*
 * Opens a project, writes the kernel input for it and drives a whole batch run. The project lives
 * in Folder: OpenProject copies it into the cache and loads it, the checks and WriteInput work on
 * the loaded data, and RunBatch puts these steps in order around the calculation and its hooks.
 * Steps return false with a reason, which RunBatch turns into exit codes. Who reports a fault
 * differs: WriteInput shows its own, while OpenProject, CheckConstruction and CheckResultSpace
 * leave that to the caller.
 */
#include "ProjectController.h"

#include "Exceptions.h"
#include "GlobalTexts.h"
#include "KernelInputCheck.h"
#include "MessageDialogs.h"
#include "ResultSizeEstimate.h"
#include "TClimateExporter.h"
#include "TConstructionDocument.h"
#include "TIMaterial.h"
#include "TProjectCommands.h"
#include "TRavo2DCommandLineParser.h"
#include "TSpawnApp.h"
#include "Tools.h"
#include "Translator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

namespace ravo {

namespace {

const QString kInputName = QStringLiteral("input.dat");

// Processes events until the condition holds.  The climate exports report
// through events, so no time limit: they end with success or failure.
template <typename Condition>
void processEventsUntil(Condition condition)
{
    // processEvents returns early when nothing is pending, so the short sleep keeps the loop from
    // spinning. The second test skips that sleep once an event has met the condition.
    while (!condition()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!condition())
            QThread::msleep(5);
    }
}

void waitForClimateExports()
{
    // The callback holds a reference to this local, which is sound because the loop below does not
    // leave before the flag is set.
    bool ended = false;
    WhenClimateExportsEnded([&ended](const QStringList &) { ended = true; });
    processEventsUntil([&] { return ended; });
}

bool sameFolder(const QString &a, const QString &b)
{
    // Canonical paths resolve links, ".." and a trailing slash. A path that does not exist gives
    // an empty string, so a target still to be created differs from an existing cache folder.
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

} // namespace

TProjectController::TProjectController()
{
    InstallMaterialFactory();
}

QString TProjectController::CompletenessMessage(const TCompleteness &found)
{
    // Code 1 with the name "Wall" and the detail "x" gives the material text, " (Wall)", a
    // carriage return and "x".
    const QString name = QStringLiteral(" (") + found.Name + u')';
    const QString detail = found.Detail.isEmpty() ? QString() : u'\r' + found.Detail;
    switch (found.Code) {
    case -1: return GT().SNoGeometryDefined;
    case 1: return GT().SUnassignedMaterial + name + detail;
    case 2: return GT().SUnassignedSurfaceCondition + name + detail;
    case 3: return GT().SUnassignedClimateSurfaceCondition + name + detail;
    default: return {};
    }
}

QString TProjectController::CompletenessPage(const TCompleteness &found)
{
    // Uses the same codes as CompletenessMessage; a new code needs a case in both.
    switch (found.Code) {
    case -1: return QStringLiteral("Geometry");
    case 1: return QStringLiteral("Materials");
    case 2:
    case 3: return QStringLiteral("Surface/Climate");
    default: return {};
    }
}

bool TProjectController::OpenProject(const QString &folder, QString &reason)
{
    const QString dir = WithTrailingSlash(folder);
    if (!QFileInfo::exists(dir + ProjectFileName())) {
        reason = QStringLiteral("The folder \"%1\" holds no project file \"%2\".").arg(dir, ProjectFileName());
        return false;
    }
    // Set before the copy, and not put back here when a later step fails.
    Folder.ProjectDir = dir;
    if (!Folder.CopyProjectToCache(dir)) {
        reason = QStringLiteral("The project \"%1\" could not be copied into the cache folder \"%2\": %3")
                     .arg(dir, TProjectFolder::CacheDir(), Folder.LastError);
        return false;
    }
    // Success is judged afterwards by two signs: no read error, and a project file still present
    // in the cache.
    Folder.Revert(false);
    // An unreadable project file is put aside by Revert.
    if (!Folder.ReadError.isEmpty() || !QFileInfo::exists(TProjectFolder::CacheDir() + ProjectFileName())) {
        reason = QStringLiteral("The project file \"%1\" could not be read: %2")
                     .arg(dir + ProjectFileName(), Folder.ReadError);
        return false;
    }
    Folder.Fresh = true;
    return true;
}

bool TProjectController::WriteInput(QString &reason)
{
    // Without loaded data the user gets the same text as for code -1, but no page is opened.
    TData *data = Folder.Data.get();
    if (!data) {
        reason = GT().SNoGeometryDefined;
        MsgDlg(reason, mtError, mb::OK);
        return false;
    }
    const TCompleteness found = data->CheckComplete();
    if (found.Code != 0) {
        reason = CompletenessMessage(found);
        MsgDlg(reason, mtError, mb::OK);
        // The page comes after the message box has been closed, and only when a listener is set.
        if (OnOpenPage)
            OnOpenPage(CompletenessPage(found));
        return false;
    }
    // told: the input is in place; shown: a fault was shown (with its page,
    // which may be none).
    bool told = false, shown = false, failed = false;
    QString failedPage;
    const QString input = TProjectFolder::CacheDir() + kInputName;
    try {
        // The call may return while climates are still being exported, so its outcome arrives
        // through the callbacks, partly from the event loop below. They refer to locals of this
        // function, which therefore has to stay until an outcome is known.
        WriteKernelInput(
            *data, [&told](bool) { told = true; }, Running,
            [&shown, &failedPage](const QString &page) {
                shown = true;
                failedPage = page;
            });
        // A failed write of the parameter file deletes it and tells
        // nothing more; otherwise done comes once the climates are written.
        if (!told && !QFileInfo::exists(input))
            failed = true;
        // Ends at once if the writer has already reported or failed; otherwise events must run for
        // the report to arrive.
        processEventsUntil([&] { return told || failed || shown; });
    } catch (const std::exception &e) {
        // Marks the fault as shown, so the general message further down does not follow this one.
        shown = true;
        reason = QString::fromUtf8(e.what());
        MsgDlg(reason, mtError, mb::OK);
    }
    // A shown fault outweighs the done signal: with both told and shown set the attempt still
    // fails.
    if (!failed && !shown)
        return true;
    // No thread of a climate export may outlive the attempt.
    waitForClimateExports();
    // The writer's fault callback hands over only a page, so a caller gets this general text even
    // though the user saw a more exact one.
    if (reason.isEmpty())
        reason = QStringLiteral("The kernel input could not be written.");
    // Every fault is shown once: the writer's own message, else this one.
    if (!shown)
        MsgDlg(reason, mtError, mb::OK);
    // After an exception the page is usually empty, and the current page then stays.
    if (OnOpenPage && !failedPage.isEmpty())
        OnOpenPage(failedPage);
    return false;
}

bool TProjectController::CheckConstruction(QString &reason)
{
    TData *data = Folder.Data.get();
    TConstructionDocument *document = data ? data->GetDocument() : nullptr;
    // A project without data or without a construction document passes; missing data is reported
    // by WriteInput.
    if (!document || document->StatusLevel() < psmError)
        return true;
    QStringList errors;
    // Messages below the error level are left out, so the reason lists only what stops the run.
    for (const TConstructionMessage &m : document->Messages())
        if (m.Level >= psmError)
            errors << m.Text;
    reason = TranslateFmt(QStringLiteral("The construction script of the project has errors:%s%s"),
                          {QStringLiteral("\n"), errors.join(u'\n')});
    return false;
}

bool TProjectController::CheckResultSpace(const QString &folder, QString &reason)
{
    TData *data = Folder.Data.get();
    // Without a path there is nothing to estimate from, and the check passes.
    if (!data || !data->GetPath())
        return true;
    TV2DInput writer;
    // The writer is set up from the same data only to estimate the result size; no input is
    // written here.
    ConfigureInputWriter(writer, *data);
    std::int64_t freeMiB = 0;
    double needed = 0;
    writer.CheckDiskSpace(folder, freeMiB, needed);
    // The input and the climate files go there too, unless they are there.
    const QString cache = TProjectFolder::CacheDir();
    // Existing results are not counted, matching the endings RunBatch excludes from its copy.
    // Input files of 3 MiB in all add 3 to the need. The name is searched as a whole, so
    // "a.kvd.bak" is left out too.
    if (!sameFolder(folder, cache))
        for (const QFileInfo &f : QDir(cache).entryInfoList(QDir::Files | QDir::Hidden))
            if (!f.fileName().contains(QLatin1String(".kvd")) && !f.fileName().contains(QLatin1String(".xmf")))
                needed += static_cast<double>(f.size()) / kBytesPerMiB;
    // An empty text means that there is room enough.
    reason = DiskSpaceProblem(folder, needed);
    return reason.isEmpty();
}

bool TProjectController::RunBatchHook(int stage)
{
    TProjectCommands commands(Folder);
    if (commands.RunOnCmdHook(stage))
        return true;
    // The runner has said why on the console; the error goes to standard
    // error as well, and the run ends.
    const QString script = TProjectCommands::HookScript();
    const QString text = QFileInfo::exists(script)
                             ? QStringLiteral("The command hook \"%1\" could not be started.").arg(script)
                             : QStringLiteral("The command hook \"%1\" does not exist.").arg(script);
    // The temporary byte array lives until fprintf returns, so its pointer stays valid for the
    // call.
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    return false;
}

int TProjectController::RunBatch(TRavo2DCommandLineParser &parser)
{
    QString reason;
    // With a source folder the project is opened from there; without one, StartUp runs only if
    // input is to be written. A run that only calculates loads no project here.
    if (parser.HasSourceDir()) {
        parser.Print(QString(GT().SCopyInputDataCacheDir).replace(QStringLiteral("%s"), parser.GetSourceDir()));
        if (!OpenProject(parser.GetSourceDir(), reason)) {
            parser.Print(reason);
            return kExitProjectNotOpened;
        }
        if (!RunBatchHook(hook::Opened))
            return kSpawnNotStarted;
    } else if (parser.CreateInputOnly()) {
        Folder.StartUp();
    }

    const QString cache = TProjectFolder::CacheDir();
    if (parser.CreateInputOnly()) {
        parser.Print(GT().SCreatingInputData);
        // Comes first because WriteInput does not look at the script's messages itself.
        if (!CheckConstruction(reason)) {
            parser.Print(reason);
            return kExitInputNotWritten;
        }
        // WriteInput has shown its fault (printed in a batch run).
        if (!WriteInput(reason))
            return kExitInputNotWritten;
        // Asked only when a calculation follows, and after WriteInput, so that the new input files
        // count towards the space needed in another folder.
        if (parser.StartsCalculation() && !CheckResultSpace(parser.HasTargetDir() ? parser.GetTargetDir() : cache,
                                                            reason)) {
            parser.Print(reason);
            return kExitInputNotWritten;
        }
        if (parser.HasTargetDir()) {
            const QString target = parser.GetTargetDir();
            parser.Print(QString(GT().SCopyDataCacheDir).replace(QStringLiteral("%s"), target));
            // The copy is skipped when target and cache are one folder, even if spelled
            // differently. Old results stay behind, so the target receives no results of an
            // earlier run.
            if (!sameFolder(target, cache) &&
                !Folder.CopyCacheTo(target, {QStringLiteral(".kvd"), QStringLiteral(".xmf")})) {
                parser.Print(QStringLiteral("The kernel input could not be copied into \"%1\": %2")
                                 .arg(target, Folder.LastError));
                return kExitInputNotWritten;
            }
        }
    }
    // A run that only writes input ends here with success, before the calculation hooks.
    if (!parser.StartsCalculation())
        return 0;
    if (!RunBatchHook(hook::CalcStarted))
        return kSpawnNotStarted;
    const int code = parser.RunBatchCalculation();
    // The stage follows the calculation's code, but a hook that fails replaces that code: even
    // after 0 the run returns kSpawnNotStarted.
    if (!RunBatchHook(code == 0 ? hook::CalcFinished : hook::CalcStopped))
        return kSpawnNotStarted;
    // The results of a run in the cache stay there.
    if (!parser.HasTargetDir())
        parser.Print(QStringLiteral("The results are kept in the cache folder \"%1\".").arg(cache));
    return code;
}

} // namespace ravo
