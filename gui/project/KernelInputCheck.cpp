/*
 * Decides before a calculation which kernel input is stale, checks it and writes just that part.
 * WriteKernelInput drives the rest: InputChanged compares fresh checksums with those in
 * data.CheckSums, then a trial build of the text and PrepareClimateExports look for faults, and
 * after that the climate exports start and input.dat is written. The Changed flags in
 * data.CheckSums carry the comparison to the later steps, so InputChanged must run first. Faults
 * found on the way end in ShowInputError, which removes input.dat so that the next check writes it
 * again.
 */
#include "KernelInputCheck.h"

#include "CRC32.h"
#include "CacheFile.h"
#include "ClimateReaderExt.h"
#include "DateTime.h"
#include "ClimateDataConnector.h"
#include "TCheckSumData.h"
#include "MessageDialogs.h"
#include "TCFDFace.h"
#include "TClimateExporter.h"
#include "TConstruction_Path.h"
#include "TMaterial2D.h"
#include "TRavoClimate.h"
#include "TSource.h"
#include "GlobalTexts.h"
#include "NumberFormat.h"
#include "ProjectLimits.h"
#include "ResultSizeEstimate.h"
#include "Tools.h"
#include "Translator.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <memory>
#include <set>
#include <typeinfo>

namespace ravo {

namespace {

const QString kInputName = QStringLiteral("input.dat");
// The climate library's code of a 29 February its calendar has not.
constexpr int kLeapDayCode = 107;

std::int32_t textCRC(const QByteArray &text)
{
    return static_cast<std::int32_t>(BlockCRC32(text.constData(), static_cast<std::size_t>(text.size()), 0xFFFFFFFFu));
}

// The checksum of a file in the cache folder, or none.
bool cacheFileCRC(const QString &name, std::int32_t &crc)
{
    // On false crc keeps the caller's value; InputChanged relies on this for input.dat.
    if (!IsBareFileName(name) || !QFileInfo(CacheDirectory() + name).isFile())
        return false;
    crc = FileCRC32(CacheDirectory() + name);
    return true;
}

// Halves go to even in the default rounding mode: "2.5" gives 2 and "3.5" gives 4. Text that is no
// finite number gives 0.
std::int64_t rounded(const QString &text)
{
    double v = 0;
    return StrToFloatComma(text, v) && std::isfinite(v) ? static_cast<std::int64_t>(std::nearbyint(v)) : 0;
}

} // namespace

std::vector<TClimateSurface> CollectSurfaces(TConstruction_Path &path)
{
    std::vector<TClimateSurface> surfaces;
    for (const TSurfaceClimateFile &c : SurfaceClimateFiles(path))
        if (c.Face->GetOutletBoundary() == 0 && RavoClimateOf(c.Face))
            surfaces.push_back({c.Face->GetName(), c.FileName, c.Face});
    return surfaces;
}

// Each recorded checksum is compared before Update replaces it, since afterwards the difference is
// gone. This is therefore no pure query: a second call right after the first compares with the
// values just seen.
bool InputChanged(TData &data)
{
    TCheckSumData &cs = *data.CheckSums;
    TConstruction_Path *path = data.GetPath();
    {
        TV2DInput w;
        ConfigureInputWriter(w, data);
        try {
            // A text that cannot be built is no error yet: checksum 0 leads to the last branch
            // below, which asks for writing, and WriteKernelInput then builds the text again and
            // reports the fault.
            w.BuildText();
            cs.InputChecksum = textCRC(w.Text);
        } catch (const std::exception &) {
            cs.InputChecksum = 0;
        }
    }

    bool result = false;
    // By climate file: two surfaces never share one.
    for (const auto &[surface, name, face] : CollectSurfaces(*path)) {
        const IPtr<IRavoClimate> climate = RavoClimateOf(face);
        const std::int32_t settings = textCRC(climate->ToXML().toUtf8());
        // -1 stands for a climate file that is not there, so its disappearance or return counts as
        // a change.
        std::int32_t file = -1;
        const QString fileName = ClimateFilePath(climate->GetFilename());
        if (!fileName.isEmpty() && QFileInfo(fileName).isFile())
            file = FileCRC32(fileName);
        auto it = cs.Climates.find(name);
        if (it == cs.Climates.end()) {
            // Seen for the first time: its climate file must be written.
            cs.Climates.emplace(name, TWeatherCheckSumObject(settings, file));
            result = true;
        } else {
            result = result || settings != it->second.Checksum || file != it->second.FileChecksum;
            it->second.Update(settings);
            it->second.UpdateFile(file);
        }
    }

    std::int32_t c = 0;
    // The series can change while the parameter text stays the same, so the file has a checksum of
    // its own and forces input.dat to be rewritten through InputFile.Changed.
    if (!data.Numerics->GetConstTimestep() && cacheFileCRC(data.Numerics->GetTimestepFile(), c)) {
        result = result || c != cs.TimestepFile.Checksum;
        cs.TimestepFile.Update(c);
    }

    bool sourcesChanged = false;
    if (path->Sources)
        for (int i = 0; i < path->Sources->GetCount(); ++i) {
            TSource *q = path->Sources->GetSource(i);
            if (!q || !cacheFileCRC(q->FileName, c))
                continue;
            auto it = cs.SourceFiles.find(q->FileName);
            if (it == cs.SourceFiles.end()) {
                cs.SourceFiles.emplace(q->FileName, TCheckSumObject(c));
                result = true;
                sourcesChanged = true;
            } else {
                // Two sources may name the same file: the first finds the change and updates the
                // entry, the second sees equal checksums. The "or" keeps what the first one found.
                sourcesChanged = sourcesChanged || c != it->second.Checksum;
                result = result || c != it->second.Checksum;
                it->second.Update(c);
            }
        }

    // Starts at the recorded checksum, so that a missing input.dat does not count as edited by
    // hand and raises no question.
    std::int32_t onDisk = cs.InputFile.Checksum;
    cacheFileCRC(kInputName, onDisk);
    result = result || cs.InputChecksum != onDisk;
    if (sourcesChanged || cs.TimestepFile.Changed)
        cs.InputFile.Changed = true;
    if (cs.InputChecksum != 0) {
        result = result || cs.InputChecksum != cs.InputFile.Checksum;
        // Examples with InputFile.Changed still false: recorded 10, disk 10, text 20 rewrites
        // without a question. Recorded 10, disk 30, text 20 asks first. Recorded 10, disk 30, text
        // 10 keeps the edited file and only says so. Recorded 10, disk 20, text 20 asks nothing
        // and records 20.
        const bool w = cs.InputFile.Changed ||
                       (cs.InputChecksum != cs.InputFile.Checksum && cs.InputChecksum != onDisk);
        cs.InputFile.Changed = w;
        if (cs.InputFile.Checksum != onDisk) {
            // After No the recorded checksum stays, so the question returns at the next check
            // while the text matches neither the record nor the disk. The result is true even
            // then, so changed climates are still exported.
            if (w)
                cs.InputFile.Changed =
                    MsgDlg(QStringLiteral("Overwrite input.dat"), mtConfirmation, mb::Yes | mb::No) == mr::Yes;
            else if (cs.InputChecksum == onDisk)
                cs.InputFile.Update(cs.InputChecksum);
            else
                MsgDlg(QStringLiteral("Preserve input.dat"), mtInformation, mb::OK);
        }
    } else {
        result = true;
        cs.InputFile.Changed = true;
    }
    return result;
}

QString MaterialWarnings(TConstruction_Path &path)
{
    std::vector<TMaterial2D *> materials;
    path.GetMaterialList(materials);
    QString warnings;
    for (TMaterial2D *m : materials) {
        QString text;
        // A true from GetErrors means here that the material has nothing to report.
        if (!m || m->GetErrors(text))
            continue;
        if (!text.endsWith(u'\n'))
            text += QStringLiteral("\r\n");
        warnings += m->GetCaption() + QStringLiteral(":\r\n") + text;
    }
    return warnings;
}

QString InputErrorPage(const std::exception &error, bool &known)
{
    // typeid of the reference gives the class actually thrown, and the match is exact: a class
    // derived from one of these would end with known false.
    const std::type_info &t = typeid(error);
    known = true;
    if (t == typeid(EClimate) || t == typeid(EUnassignedOuterFace) || t == typeid(EBV))
        return QStringLiteral("Surface/Climate");
    if (t == typeid(EUnassignedMaterial) || t == typeid(EMaterial))
        return QStringLiteral("Materials");
    if (t == typeid(ENumeric))
        return QStringLiteral("Computational Parameters");
    if (t == typeid(EIC))
        return QStringLiteral("Initial Conditions");
    if (t == typeid(ESource))
        return QStringLiteral("Sources");
    if (t == typeid(EGridInput))
        return QStringLiteral("Grid");
    known = t == typeid(EMCLS) || t == typeid(EDiskSpace);
    return {};
}

void ShowInputError(TData &data, const std::exception &error, const TOpenPageEvent &openPage)
{
    const QString input = CacheDirectory() + kInputName;
    // Done before the fault is classed, so a silent or rethrown fault also leaves no outdated
    // input behind. With the file gone and 0 recorded, the next InputChanged has onDisk 0 too, so
    // a text with checksum 20 differs from both and is written without a question.
    if (QFileInfo::exists(input)) {
        QFile::remove(input);
        data.CheckSums->InputFile.Checksum = 0;
    }
    bool known = false;
    const QString page = InputErrorPage(error, known);
    QString message = QString::fromUtf8(error.what());
    if (!known)
        throw Exception(message);
    if (typeid(error) == typeid(EMCLS))
        return;
    // A value of the project's own: the message names the file that holds
    // it (material and climate files name themselves).
    const std::type_info &t = typeid(error);
    if (!data.ProjectFolder.isEmpty() && (t == typeid(EGridInput) || t == typeid(ENumeric) || t == typeid(EIC) ||
                                          t == typeid(EBV) || t == typeid(ESource)))
        message += QStringLiteral("\r") + TranslateFmt(QStringLiteral("(project file \"%s\")"),
                                                       {data.ProjectFolder + ProjectFileName()});
    MsgDlg(message, mtError, mb::OK);
    if (openPage)
        openPage(page);
}

void ConfigureInputWriter(TV2DInput &w, TData &data)
{
    TConstruction_Path *path = data.GetPath();
    // Must come before Grid.get(), so that the writer gets the grid as it is after the update.
    path->UpdateGrid();
    w.SetPath(path);
    w.SetGrid(path->Grid.get());
    w.SetNumerics(data.Numerics.get());
}

void PrepareClimateExports(TData &data, std::vector<std::int64_t> &counts, std::vector<std::int64_t> &steps)
{
    INumericProperties &n = *data.Numerics;
    counts = n.GetConstTimestepCount() ? std::vector<std::int64_t>{rounded(n.GetTimestepCount())}
                                       : ReadIntSeries(n.GetTimestepFileCount());
    steps = n.GetConstTimestep() ? std::vector<std::int64_t>{rounded(n.GetTimestep())}
                                 : ReadIntSeries(n.GetTimestepFile());
    // What the exporters will write and walk through, as they count it.
    std::int64_t records = 0;
    double seconds = 0;
    // Entry i of the counts repeats step i, and a shorter step series starts over. Counts 2, 3, 1
    // with steps 3600, 60 give 6 records and 2*3600 + 3*60 + 1*3600 = 10980 seconds.
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const std::int64_t count = std::max<std::int64_t>(counts[i], 0);
        records += count;
        if (!steps.empty())
            seconds += static_cast<double>(count) * static_cast<double>(steps[i % steps.size()]);
        // Further entries cannot lower the sum, so the outcome is settled. The time sum is then
        // incomplete, which does not matter because the record limit is tested first.
        if (records > kMaxTimeSteps)
            break;
    }
    if (records > kMaxTimeSteps)
        throw ENumeric(Format(GT().SOutOfRange, {GT().SNTimeStepLabel}) + QStringLiteral(" %1>%2")
                                                                               .arg(records)
                                                                               .arg(kMaxTimeSteps));
    if (seconds > kMaxRunSeconds)
        throw ENumeric(TranslateFmt(QStringLiteral("Error in numerical input: %sThe time steps of the run add up "
                                                   "to %s days, more than the %s days a run may span."),
                                    {QStringLiteral("\r"), QString::number(seconds / 86400, 'f', 0),
                                     QString::number(kMaxRunSeconds / 86400, 'f', 0)}));
    std::int64_t files = 0;
    std::vector<TClimateSurface> exports;
    // The same choice as in the export loop of WriteKernelInput: entries marked Changed and files
    // without an entry. If the two differed, the space check would cover other files than those
    // written.
    for (const TClimateSurface &c : CollectSurfaces(*data.GetPath())) {
        auto it = data.CheckSums->Climates.find(c.FileName);
        if (it == data.CheckSums->Climates.end() || it->second.Changed)
            exports.push_back(c);
    }
    files = static_cast<std::int64_t>(exports.size());
    CheckClimatesStart(n.GetStartDate(), exports);
    // The product is formed in double, so that it cannot overflow an integer. 8760 records for 3
    // surfaces count as 26280 records.
    const double needed = static_cast<double>(records) * kClimateRecordBytes * static_cast<double>(files) /
                          kBytesPerMiB;
    const QString problem = DiskSpaceProblem(CacheDirectory(), needed);
    if (!problem.isEmpty())
        throw EDiskSpace(problem);
}

void CheckClimatesStart(TDateTime start, const std::vector<TClimateSurface> &surfaces)
{
    if (surfaces.empty())
        return;
    // Every clock of the climate library runs in a calendar of 365 days.
    const TDateTimeParts d = DecodeDateTime(start);
    if (d.Month == 2 && d.Day == 29) {
        QString reason = ClimateLib::decodeError(kLeapDayCode);
        if (reason.isEmpty())
            reason = QStringLiteral("Leap days are not allowed");
        throw ENumeric(TranslateFmt(QStringLiteral("Error in numerical input: %sThe start date %s (\"StartDate\") "
                                                   "cannot be used with the climate files of the surfaces: %s, since "
                                                   "the climate files have a calendar of 365 days. Start on 28 "
                                                   "February or on 1 March."),
                                    {QStringLiteral("\r"),
                                     QStringLiteral("%1-%2-%3").arg(d.Year, 4, 10, QChar(u'0')).arg(d.Month, 2, 10,
                                                                                                   QChar(u'0'))
                                         .arg(d.Day, 2, 10, QChar(u'0')),
                                     reason}));
    }
    // Each climate is read and started as its export will do it, so that a
    // damaged or cut-off climate file is named before anything is written.
    InitClimateDataConnector(ClimateExportStationData());
    for (const TClimateSurface &c : surfaces) {
        const IPtr<IRavoClimate> climate = RavoClimateOf(c.Face);
        if (!climate)
            continue;
        // The trial needs the run's start date, but the climate belongs to the project, so its own
        // date is put back on success and before the EClimate is raised again.
        const TDateTime previous = climate->GetStartDate();
        climate->SetStartDate(start);
        try {
            // Declared before trial, so that trial is released while the lock is still held.
            std::lock_guard lock(ClimateExportLock());
            IPtr<IClimateData> trial;
            ConvertClimateHook()(climate.get(), trial);
        } catch (const EClimate &e) {
            climate->SetStartDate(previous);
            throw EClimate(3, e.Message(), c.Name);
        }
        climate->SetStartDate(previous);
    }
}

void WriteKernelInput(TData &data, const TInputReadyEvent &done, bool runInProgress, const TOpenPageEvent &openPage)
{
    TConstruction_Path *path = data.GetPath();
    if (!path)
        return;
    // While a run is in progress the short-circuit skips InputChanged: no checksum is recorded and
    // no question asked, so the next call still finds the changes.
    if (runInProgress || !InputChanged(data)) {
        if (done)
            done(false);
        return;
    }
    TCheckSumData &cs = *data.CheckSums;
    bool climatesChanged = false;
    for (auto &[name, entry] : cs.Climates)
        if (entry.Changed) {
            StopClimateExporter(name);
            climatesChanged = true;
        }

    const QString problems = MaterialWarnings(*path);
    if (!problems.isEmpty())
        MsgDlg(problems + QStringLiteral("\rThis might cause unexpected results!"), mtWarning, mb::OK);

    // Every value is checked before the first file is written: a faulty
    // input starts no climate export.
    std::vector<std::int64_t> counts, steps;
    // Builds the text a second time, now letting the fault through that InputChanged turned into
    // checksum 0. The two series are filled, and later used, only when climates changed.
    try {
        TV2DInput check;
        ConfigureInputWriter(check, data);
        check.BuildText();
        if (climatesChanged)
            PrepareClimateExports(data, counts, steps);
    } catch (const std::exception &e) {
        ShowInputError(data, e, openPage);
        return;
    }

    if (climatesChanged) {
        INumericProperties &n = *data.Numerics;
        // The failure callback can run after this function has returned, so data must outlive the
        // exports.
        TData *owner = &data;
        for (const auto &[name, file, face] : CollectSurfaces(*path)) {
            auto it = cs.Climates.find(file);
            if (it != cs.Climates.end() && !it->second.Changed)
                continue;
            // Cleared before StartExport, since a failing export sets the flag again through its
            // callback; clearing it afterwards could wipe that out.
            if (it != cs.Climates.end())
                it->second.Changed = false;
            double h = 0;
            StrToFloatComma(face->GetHeatTransferCoefficient(), h);
            const QString fileName = file;
            RavoClimateOf(face)->StartExport(
                n.GetStartDate(), name, steps, counts, h,
                [owner, openPage, fileName](const EClimate &error) {
                    ShowInputError(*owner, error, openPage);
                    auto e = owner->CheckSums->Climates.find(fileName);
                    if (e != owner->CheckSums->Climates.end())
                        e->second.Changed = true;
                },
                fileName);
        }
    }

    bool written = false;
    if (cs.InputFile.Changed) {
        // The time-step and source flags are cleared along with it, as they did their work by
        // setting InputFile.Changed. Recording comes before writing, so that the reset to 0 in
        // ShowInputError has the last word after a failure.
        cs.InputFile.Update(cs.InputChecksum);
        cs.InputFile.Changed = false;
        cs.TimestepFile.Changed = false;
        for (auto &[name, entry] : cs.SourceFiles)
            entry.Changed = false;
        TV2DInput w;
        ConfigureInputWriter(w, data);
        try {
            w.WriteInputFile();
            written = true;
        } catch (const std::exception &e) {
            ShowInputError(data, e, openPage);
            return;
        }
    }
    // The kernel may start from done: not before its climate files are
    // complete.
    WhenClimateExportsEnded([done, written](const QStringList &) {
        // May run after WriteKernelInput has returned, hence the captures by value.
        if (done)
            done(written);
    });
}

} // namespace ravo
