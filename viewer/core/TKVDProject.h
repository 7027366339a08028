// One opened result file: its reader, its grid, one view per quantity
// present in the file, and the animation that steps it.
//
// Every step is read and shown in the GUI thread.  The animations are
// single-shot timers of that thread: the next step is taken only after the
// last one was shown, and the pause after the last step is a timer delay.
#pragma once

#include "IResultView.h"
#include "TGrid.h"
#include "TMotionFile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace ravo::viewer {

class TKVDProject;
class TRunOne;

// Creates the view of one slot's quantity; may return null (no view).
using TViewFactory = std::function<std::unique_ptr<IResultView>(TKVDProject &result, int slot, int code)>;

// The material data window of a result: a text window that shows the lines
// it is given.
class IMaterialView {
public:
    virtual ~IMaterialView() = default;
    virtual void SetLines(const QStringList &lines) = 0;
};
// Creates the material data window of a result and shows it.
using TMaterialViewFactory = std::function<std::unique_ptr<IMaterialView>(TKVDProject &result)>;

// A copy of the reader's header data.
struct THeaderSnapshot {
    QString StartDateText;
    std::array<std::int16_t, kQuantitySlots> QuantityCodes{};
    std::vector<QString> ViewTitles;
    std::array<unsigned char, 9> HeaderFlags{};
    TMinMaxTable MinMax{};
};

class TKVDProject {
public:
    // The pause after the last step before the animation of all results
    // starts again with the first one.
    static constexpr int kEndPauseMs = 100;

    // Opens the result: reader, grid, the views from the highest slot to the
    // lowest, then the first step is read and shown.  Failures propagate (the
    // reader's EFilerError or EFileError); nothing is kept then.
    explicit TKVDProject(const QString &fileName, TViewFactory viewFactory = {});
    ~TKVDProject();
    TKVDProject(const TKVDProject &) = delete;
    TKVDProject &operator=(const TKVDProject &) = delete;

    // Animation of this result: StartMovie creates it on the first start
    // (it runs at once) and resumes it afterwards; StopMovie suspends it.
    void StartMovie();
    void StopMovie();
    bool IsRunning() const;
    // Suspends the animation, rewinds and reads the first step; the caller
    // updates the views.
    void Reset();

    // Tells every view the date of the step in the reader's buffers, then
    // OnStepShown.
    void UpdateViews();
    // One step forward; after the last step the reader is rewound.  Returns
    // the pause before the next animated step: kEndPauseMs after the last
    // step, else 0.
    int StepForward();
    // One step back; returns the pause as StepForward does.
    int StepBackward();
    // Reads step n, limited to 0..LastStep, and updates the views.
    void GotoStep(std::int64_t n);
    // The text of the "Goto step" box: an integer (EConvertError otherwise),
    // then as GotoStep.
    void GotoStepText(const QString &text);
    // Caption, prompt and default text of the "Goto step" box.
    static QString GotoCaption();
    QString GotoPrompt() const;
    QString GotoDefault() const;

    // The session file (default: SessionFilePath()).  SaveSession lets every
    // view (or only the one given) write its section into it (EFileError
    // naming the file when it cannot be written; an earlier file stays as it
    // was).  LoadSession
    // returns false when the file does not exist; else every view is frozen,
    // reads its section, and is unfrozen and repainted.
    void SaveSession(const QString &path = {}, IResultView *only = nullptr);
    bool LoadSession(const QString &path = {});

    // The material data window: ToggleMaterialWindow closes it when it is
    // open, else creates it through MaterialViewFactory (nothing without
    // one).  ShowMaterial fills it with the data of material i when it is
    // open and i is not the material shown last; an index outside the
    // materials leaves the text as it is.
    void ToggleMaterialWindow();
    void ShowMaterial(int i);
    IMaterialView *MaterialWindow() const { return materialWindow_.get(); }
    TMaterialViewFactory MaterialViewFactory;
    // The lines of the material window for one material.
    static QStringList MaterialLines(const TMaterial &m);
    // label + " ", width - length + 1 dots when the label is not longer than
    // width, then format (to be filled with the value).
    static QString PadLabel(const QString &label, int width, const QString &format);

    const TFieldBufferTable &FieldBuffers() const { return reader_->FieldBuffers; }
    THeaderSnapshot HeaderSnapshot() const { return snapshot_; }
    void SavePosition() { reader_->SavePosition(); }
    void RestorePosition() { reader_->RestorePosition(); }

    TMotionFile &Reader() { return *reader_; }
    const TMotionFile &Reader() const { return *reader_; }
    TGrid &Grid() { return grid_; }
    const TGrid &Grid() const { return grid_; }
    const QString &FileName() const { return fileName_; }
    bool Ready() const { return ready_; }
    const std::vector<std::unique_ptr<IResultView>> &Views() const { return views_; }
    int ShownMaterial() const { return shownMaterial_; }
    // Index of the step whose data the views show (after the last step of
    // the animation the reader is already rewound, the views still show it).
    std::int64_t ShownStep() const { return shownStep_; }

    // Told when the animation starts or stops (the main window refreshes its
    // Start action), and when it stops because a step cannot be read.
    std::function<void()> OnMovieState;
    std::function<void(const QString &message)> OnAnimationError;
    // Told after the views were given a step.
    std::function<void()> OnStepShown;

private:
    void MovieStateChanged();
    int Step(bool forward);

    QString fileName_;
    std::unique_ptr<TMotionFile> reader_;
    TGrid grid_;
    std::vector<std::unique_ptr<IResultView>> views_;
    std::unique_ptr<TRunOne> run_;
    std::unique_ptr<IMaterialView> materialWindow_;
    bool ready_ = false;
    int shownMaterial_ = -1;
    std::int64_t shownStep_ = -1;
    THeaderSnapshot snapshot_;
};

} // namespace ravo::viewer
