#include "TKVDProject.h"

#include "Animation.h"
#include "Exceptions.h"
#include "MotionFileFactory.h"
#include "NumberFormat.h"
#include "SpecialFolders.h"
#include "TFloatIniFile.h"
#include "Translator.h"
#include "ViewSession.h"

#include <QFileInfo>

#include <stdexcept>

namespace ravo::viewer {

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
    ready_ = true;
    UpdateViews();
}

TKVDProject::~TKVDProject()
{
    run_.reset();
    // The views go from the last to the first.
    while (!views_.empty())
        views_.pop_back();
}

void TKVDProject::MovieStateChanged()
{
    if (OnMovieState)
        OnMovieState();
}

void TKVDProject::StartMovie()
{
    if (!run_)
        run_ = std::make_unique<TRunOne>(*this);
    else if (run_->Suspended())
        run_->Resume();
    MovieStateChanged();
}

void TKVDProject::StopMovie()
{
    if (run_ && !run_->Suspended())
        run_->Suspend();
    MovieStateChanged();
}

bool TKVDProject::IsRunning() const { return run_ && !run_->Suspended(); }

void TKVDProject::Reset()
{
    if (IsRunning())
        run_->Suspend();
    reader_->Rewind(false);
    reader_->NextStep();
}

void TKVDProject::UpdateViews()
{
    const TDateTime date = reader_->StartDate() + reader_->CurrentTime() / 86400.0;
    for (const std::unique_ptr<IResultView> &v : views_)
        v->ShowStep(date);
}

int TKVDProject::Step(bool forward)
{
    int pause = 0;
    if (!(forward ? reader_->NextStep() : reader_->PreviousStep())) {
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
    reader_->GotoStep(n > last ? last : n < 0 ? 0 : n);
    UpdateViews();
}

void TKVDProject::GotoStepText(const QString &text)
{
    std::int64_t n = 0;
    if (!TryStrToInt64(text, n))
        throw EConvertError(TranslateFmt("'%s' is not a valid integer value", {text}));
    GotoStep(n);
}

void TKVDProject::SaveSession(const QString &path, IResultView *only)
{
    const QString file = path.isEmpty() ? SessionFilePath() : path;
    try {
        TFloatIniFile ini;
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
    for (const std::unique_ptr<IResultView> &v : views_)
        v->SetFrozen(true);
    for (const std::unique_ptr<IResultView> &v : views_)
        v->LoadSession(ini);
    for (const std::unique_ptr<IResultView> &v : views_)
        v->SetFrozen(false);
    return true;
}

QString TKVDProject::GotoCaption() { return TranslateText("Goto step"); }

QString TKVDProject::GotoPrompt() const
{
    return TranslateFmt("jump to (last step is %u):", {static_cast<unsigned long long>(reader_->LastStep())});
}

QString TKVDProject::GotoDefault() const { return QString::number(reader_->CurrentStep()); }

} // namespace ravo::viewer
