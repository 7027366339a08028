/*
 * Holds an opened result together: the reader, the grid built from it, the views and the movie
 * run. Every step change goes through the reader first, then shownStep_ is updated and UpdateViews
 * passes the new date to the views. Playback is a run object that is created once and afterwards
 * only suspended and resumed. Sessions are saved and loaded by handing one ini object to the views
 * in turn. The material window is optional and receives its text as finished lines.
 */
#include "TKVDProject.h"

#include "Animation.h"
#include "Exceptions.h"
#include "MotionFileFactory.h"
#include "NumberFormat.h"
#include "SpecialFolders.h"
#include "TFloatIniFile.h"
#include "Translator.h"
#include "ViewSession.h"
#include "ViewerTexts.h"

#include <QFileInfo>

#include <stdexcept>

namespace ravo::viewer {

// The grid and snapshot are filled before the factory runs, because each view is created with a
// reference to this project. The first step is read only after the views are set up, so the
// closing UpdateViews already has data to show.
TKVDProject::TKVDProject(const QString &fileName, TViewFactory viewFactory) : fileName_(fileName)
{
    reader_ = CreateMotionFile(fileName);
    TMotionFile &r = *reader_;
    grid_.Build(r.nx, r.ny, r.ClassMap, r.MaterialCount(), r.YFaces, r.XFaces);

    snapshot_.StartDateText = r.StartDateText;
    snapshot_.QuantityCodes = r.QuantityCodes;
    snapshot_.ViewTitles = r.ViewTitles;
    snapshot_.HeaderFlags = r.HeaderFlags;
    snapshot_.MinMax = r.MinMax;

    // The views from the highest slot to the lowest.
    if (viewFactory) {
        for (int slot = kQuantitySlots - 1; slot >= 0; --slot) {
            const int code = r.QuantityCodes[static_cast<std::size_t>(slot)];
            if (code == qcEmpty)
                continue;
            // The factory may decline a quantity by returning null; the slot then has no view.
            std::unique_ptr<IResultView> view = viewFactory(*this, slot, code);
            if (!view)
                continue;
            TViewSetup setup;
            setup.Slot = slot;
            setup.QuantityCode = code;
            setup.StartDate = r.StartDate();
            setup.EndDate = r.EndDate();
            if (static_cast<std::size_t>(slot) < r.ViewTitles.size())
                setup.Title = r.ViewTitles[static_cast<std::size_t>(slot)].trimmed();
            view->Setup(setup);
            views_.push_back(std::move(view));
        }
    }

    r.NextStep();
    shownStep_ = r.CurrentStep();
    ready_ = true;
    UpdateViews();
}

TKVDProject::~TKVDProject()
{
    // The run was given this project and must end before the views it could still reach are
    // destroyed.
    run_.reset();
    // The views go from the last to the first, then the material window.
    while (!views_.empty())
        views_.pop_back();
    materialWindow_.reset();
}

void TKVDProject::MovieStateChanged()
{
    if (OnMovieState)
        OnMovieState();
}

// The first call creates the run, later ones resume it if suspended; on a running movie nothing
// changes. The state callback is called in each case.
void TKVDProject::StartMovie()
{
    if (!run_)
        run_ = std::make_unique<TRunOne>(*this);
    else if (run_->Suspended())
        run_->Resume();
    MovieStateChanged();
}

// Suspends but keeps the run, so that StartMovie can carry on with it.
void TKVDProject::StopMovie()
{
    if (run_ && !run_->Suspended())
        run_->Suspend();
    MovieStateChanged();
}

bool TKVDProject::IsRunning() const { return run_ && !run_->Suspended(); }

// Goes back to the first step as the constructor does, by a rewind followed by a read. It neither
// updates the views nor reports the movie state; that is left to the caller.
void TKVDProject::Reset()
{
    if (IsRunning())
        run_->Suspend();
    reader_->Rewind(false);
    reader_->NextStep();
    shownStep_ = reader_->CurrentStep();
}

void TKVDProject::UpdateViews()
{
    // The reader's time is in seconds and a date counts in days: 43200 s adds 0.5.
    const TDateTime date = reader_->StartDate() + reader_->CurrentTime() / 86400.0;
    for (const std::unique_ptr<IResultView> &v : views_)
        v->ShowStep(date);
    if (OnStepShown)
        OnStepShown();
}

// Returns the pause in milliseconds before the next step, 0 except at the end of the data.
int TKVDProject::Step(bool forward)
{
    int pause = 0;
    const bool more = forward ? reader_->NextStep() : reader_->PreviousStep();
    shownStep_ = reader_->CurrentStep();
    if (!more) {
        // Past the last step the reader goes back to the start, and past the first one to the end,
        // so repeated calls run in a loop. shownStep_ was taken before this and is not changed by
        // the rewind.
        reader_->Rewind(!forward);
        pause = kEndPauseMs;
    }
    UpdateViews();
    return pause;
}

int TKVDProject::StepForward() { return Step(true); }

int TKVDProject::StepBackward() { return Step(false); }

void TKVDProject::GotoStep(std::int64_t n)
{
    const std::int64_t last = reader_->LastStep();
    // Limits n to the existing steps: with 100 as the last one, 150 goes to 100 and -3 to 0.
    reader_->GotoStep(n > last ? last : n < 0 ? 0 : n);
    shownStep_ = reader_->CurrentStep();
    UpdateViews();
}

// Throws on text that is no integer, before the step changes; a number out of range is limited by
// GotoStep instead.
void TKVDProject::GotoStepText(const QString &text)
{
    std::int64_t n = 0;
    if (!TryStrToInt64(text, n))
        throw EConvertError(TranslateFmt("'%s' is not a valid integer value", {text}));
    GotoStep(n);
}

// An empty path means the default session file. If only is given, just that view writes its
// settings.
void TKVDProject::SaveSession(const QString &path, IResultView *only)
{
    const QString file = path.isEmpty() ? SessionFilePath() : path;
    try {
        TFloatIniFile ini;
        // The existing entries are loaded first, so saving a single view keeps what the file holds
        // for the others.
        ini.load(file.toStdString());
        for (const std::unique_ptr<IResultView> &v : views_)
            if (!only || v.get() == only)
                v->SaveSession(ini);
        platform::makeDirectories(QFileInfo(file).absolutePath().toStdString());
        ini.save(file.toStdString());
    } catch (const std::runtime_error &e) {
        throw EFileError(QString::fromUtf8(e.what()));
    }
}

// Returns false if there is no file, which is no error; a file that cannot be read throws.
bool TKVDProject::LoadSession(const QString &path)
{
    const QString file = path.isEmpty() ? SessionFilePath() : path;
    if (!QFileInfo::exists(file))
        return false;
    TFloatIniFile ini;
    try {
        ini.load(file.toStdString());
    } catch (const std::runtime_error &e) {
        throw EFileError(QString::fromUtf8(e.what()));
    }
    // Freezing, loading and thawing are separate passes, so no view is thawed before the last one
    // has its settings.
    for (const std::unique_ptr<IResultView> &v : views_)
        v->SetFrozen(true);
    for (const std::unique_ptr<IResultView> &v : views_)
        v->LoadSession(ini);
    for (const std::unique_ptr<IResultView> &v : views_)
        v->SetFrozen(false);
    return true;
}

void TKVDProject::ToggleMaterialWindow()
{
    if (materialWindow_) {
        materialWindow_.reset();
        return;
    }
    // No valid index equals -1, so the first ShowMaterial call for a new window always gets
    // through, even for material 0.
    shownMaterial_ = -1;
    if (MaterialViewFactory)
        materialWindow_ = MaterialViewFactory(*this);
}

// An index out of range is remembered but leaves the text standing; returning to the earlier
// material then sets its lines again.
void TKVDProject::ShowMaterial(int i)
{
    if (!materialWindow_ || i == shownMaterial_)
        return;
    shownMaterial_ = i;
    if (i >= 0 && i < reader_->MaterialCount())
        materialWindow_->SetLines(MaterialLines(reader_->GetMaterial(i)));
}

// Fills with dots so that values line up: a label of 5 characters at width 40 gets a space and 36
// dots, 42 characters in all. A label longer than width gets only the space and is not aligned.
QString TKVDProject::PadLabel(const QString &label, int width, const QString &format)
{
    QString s = label + u' ';
    if (width >= label.size())
        s += QString(width - label.size() + 1, u'.');
    return s + format;
}

QStringList TKVDProject::MaterialLines(const TMaterial &m)
{
    using T = TViewerText;
    constexpr int kWidth = 40;
    const auto vt = [](T id) { return ViewerText(id); };
    const auto line = [&](const QString &label, double value) {
        return Format(PadLabel(label, kWidth, QStringLiteral(" %f")), {value});
    };
    // The first and last value of a table; a table without points shows
    // "-" in place of a number.
    const auto ends = [&](const QString &label, const TMaterialFunction &t, bool last) {
        // Without this test an empty table would be read at index 0 or -1.
        if (t.Count < 1)
            return PadLabel(label, kWidth, QStringLiteral(" -"));
        return line(label, t.Y(last ? t.Count - 1 : 0));
    };

    QStringList lines{m.Name, QString()};
    lines << line(vt(T::BulkDensity) + u' ' + vt(T::UnitDensity), m.Scalars[msBulkDensity])
          << line(vt(T::Porosity) + u' ' + vt(T::UnitVolumeFraction), m.Scalars[msPorosity])
          << line(vt(T::FreeWaterSaturation) + u' ' + vt(T::UnitDensity), m.Scalars[msFreeSaturation])
          << line(vt(T::SpecificHeatCapacity) + u' ' + vt(T::UnitHeatCapacity), m.Scalars[msHeatCapacity]);

    lines << vt(T::MoistureStorageFunction)
          << QStringLiteral("  ") + vt(T::RelHumidity) + u' ' + vt(T::UnitNone) + QStringLiteral(" | ") +
                 vt(T::WaterContent) + u' ' + vt(T::UnitDensity);
    const TMaterialFunction &storage = m.Tables[mtStorage];
    for (int p = 0; p < storage.Count - 1; ++p)
        lines << Format("   %1.4f | %f", {storage.X(p), storage.Y(p)});

    // The dry value is the first entry of a table and the wet value the last, so a table with one
    // point shows the same number twice.
    const auto direction = [&](T heading, TMaterialTable lambda, TMaterialTable diffusion) {
        const QString dry = QStringLiteral("  ") + vt(T::Dry), wet = QStringLiteral("  ") + vt(T::Wet);
        const QString conductivity = u' ' + vt(T::UnitConductivity);
        lines << QString() << vt(heading) << vt(T::ThermalConductivity)
              << ends(dry + conductivity, m.Tables[lambda], false) << ends(wet + conductivity, m.Tables[lambda], true)
              << vt(T::DiffusionResistance) << ends(dry + u' ' + vt(T::UnitNone), m.Tables[diffusion], false)
              << ends(wet + u' ' + vt(T::UnitNone), m.Tables[diffusion], true);
    };
    direction(T::XDirection, mtLambdaX, mtDiffusionX);
    direction(T::YDirection, mtLambdaY, mtDiffusionY);
    return lines;
}

QString TKVDProject::GotoCaption() { return ViewerText(TViewerText::GotoStep); }

// Names the last step as the upper limit, the same one GotoStep applies.
QString TKVDProject::GotoPrompt() const
{
    return Format(ViewerText(TViewerText::JumpTo), {static_cast<unsigned long long>(reader_->LastStep())});
}

QString TKVDProject::GotoDefault() const { return QString::number(reader_->CurrentStep()); }

} // namespace ravo::viewer
