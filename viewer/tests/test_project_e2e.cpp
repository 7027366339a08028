// Opened results on files of real runs: the views, stepping and "Goto step",
// the animation timers, and the data extractor's series against h5py.
#include "Animation.h"
#include "Data1DSeries.h"
#include "Exceptions.h"
#include "TKVDProject.h"
#include "viewerfixtures.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace ravo;
using namespace ravo::viewer;
using namespace viewertest;

namespace {

constexpr double kDriverStep = 5400.0; // seconds between the driver's steps

// A view that records what it was told.
struct TRecordingView : IResultView {
    TKVDProject &result;
    TViewSetup setup;
    double dt = 1;                    // seconds between the steps of the file
    std::vector<std::int64_t> steps;  // the step in the buffers, by its time
    std::vector<TDateTime> dates;
    std::function<void(TRecordingView &)> onStep;

    TRecordingView(TKVDProject &r, double stepSeconds) : result(r), dt(stepSeconds) {}
    void Setup(const TViewSetup &s) override { setup = s; }
    void ShowStep(TDateTime date) override
    {
        steps.push_back(std::llround(result.Reader().CurrentTime() / dt));
        dates.push_back(date);
        if (onStep)
            onStep(*this);
    }
};

// Opens a result with a recording view for every quantity; views() lists
// them in creation order.
struct TRecorded {
    std::vector<TRecordingView *> views;
    std::unique_ptr<TKVDProject> result;
    TRecorded(const std::string &file, double dt)
    {
        result = std::make_unique<TKVDProject>(QString::fromStdString(file), [this, dt](TKVDProject &r, int, int) {
            auto v = std::make_unique<TRecordingView>(r, dt);
            views.push_back(v.get());
            return v;
        });
    }
};

// Runs the event loop until done() holds; false after a generous timeout.
bool WaitFor(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(60000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

std::vector<std::int64_t> Range(std::int64_t from, std::int64_t to)
{
    std::vector<std::int64_t> v;
    for (std::int64_t s = from; s <= to; ++s)
        v.push_back(s);
    return v;
}

} // namespace

TEST(OpenedResult, OneViewPerQuantityFromTheHighestSlot)
{
    // Water content, temperature and heat flux (output flags 1, 3 and 7).
    TRecorded o(DriverResult("views", {"--outsel", "69", "--steps", "3"}), kDriverStep);
    ASSERT_EQ(o.views.size(), 3u);
    EXPECT_EQ(o.views[0]->setup.QuantityCode, qcHeatFlux);
    EXPECT_EQ(o.views[1]->setup.QuantityCode, qcTemperature);
    EXPECT_EQ(o.views[2]->setup.QuantityCode, qcWaterContent);
    EXPECT_EQ(o.result->Views().size(), 3u);
    EXPECT_TRUE(o.result->Ready());
    // The first step is read and shown once.
    for (TRecordingView *v : o.views) {
        EXPECT_EQ(v->steps, std::vector<std::int64_t>{0});
        EXPECT_DOUBLE_EQ(v->setup.StartDate, o.result->Reader().StartDate());
        EXPECT_DOUBLE_EQ(v->setup.EndDate, o.result->Reader().StartDate() + 2 * 1.5 / 24);
        EXPECT_TRUE(v->setup.Title.isEmpty());
    }
    EXPECT_EQ(o.result->HeaderSnapshot().StartDateText, "1.10.2020_7.00");
    // A step's date: start + t / 86400.
    o.result->GotoStep(2);
    EXPECT_DOUBLE_EQ(o.views[0]->dates.back(), o.result->Reader().StartDate() + 3.0 / 24);
}

TEST(OpenedResult, GotoStepStaysWithinTheSteps)
{
    TRecorded o(DriverResult("goto", {"--steps", "100"}), kDriverStep);
    TKVDProject &p = *o.result;
    EXPECT_EQ(p.GotoPrompt(), "jump to (last step is 99):");
    EXPECT_EQ(TKVDProject::GotoCaption(), "Goto step");
    p.GotoStepText("99999");
    EXPECT_EQ(p.Reader().CurrentStep(), 99);
    EXPECT_EQ(p.GotoDefault(), "99");
    p.GotoStepText(" -5 ");
    EXPECT_EQ(p.Reader().CurrentStep(), 0);
    p.GotoStepText("42");
    EXPECT_EQ(p.Reader().CurrentTime(), 42 * 5400.0);
    EXPECT_THROW(p.GotoStepText("4x2"), EConvertError);
    EXPECT_EQ(p.Reader().CurrentStep(), 42);
    EXPECT_EQ(o.views.front()->steps.back(), 42);
}

TEST(OpenedResult, StepForwardAndBackward)
{
    TRecorded o(DriverResult("steps", {"--steps", "5"}), kDriverStep);
    TKVDProject &p = *o.result;
    p.GotoStep(2);
    EXPECT_EQ(p.StepForward(), 0);
    EXPECT_EQ(p.Reader().CurrentStep(), 3);
    // The last step is shown, the reader rewound, and a pause follows.
    EXPECT_EQ(p.StepForward(), TKVDProject::kEndPauseMs);
    EXPECT_EQ(o.views.front()->steps.back(), 4);
    EXPECT_EQ(p.ShownStep(), 4);
    EXPECT_EQ(p.StepForward(), 0);
    EXPECT_EQ(p.Reader().CurrentStep(), 0);
    EXPECT_EQ(p.StepBackward(), 0);
    EXPECT_EQ(p.Reader().CurrentStep(), 4);
    p.Reset();
    EXPECT_EQ(p.Reader().CurrentStep(), 0);
}

TEST(OpenedResult, AnimationShowsEveryRecordOnceThenTheFirst)
{
    TRecorded o(WallcornerResult(), 3600.0);
    TKVDProject &p = *o.result;
    const std::int64_t last = p.Reader().LastStep();
    ASSERT_EQ(last, 48);
    TRecordingView &v = *o.views.front();
    int stateChanges = 0;
    p.OnMovieState = [&] { ++stateChanges; };
    // The view stops the animation once the first step came round again.
    v.onStep = [&](TRecordingView &view) {
        if (view.steps.size() == static_cast<std::size_t>(last) + 2)
            p.StopMovie();
    };
    p.StartMovie();
    EXPECT_TRUE(p.IsRunning());
    ASSERT_TRUE(WaitFor([&] { return !p.IsRunning(); }));
    // Step 0 was shown when the result was opened.
    std::vector<std::int64_t> want = Range(0, last);
    want.push_back(0);
    EXPECT_EQ(v.steps, want);
    EXPECT_EQ(stateChanges, 2);
    // Every view saw the same steps, and nothing moves while stopped.
    for (TRecordingView *w : o.views)
        EXPECT_EQ(w->steps, want);
    QCoreApplication::processEvents();
    EXPECT_EQ(v.steps.size(), want.size());

    // Started again, it goes on from where it stopped.
    v.onStep = [&](TRecordingView &view) {
        if (view.steps.size() == want.size() + 2)
            p.StopMovie();
    };
    p.StartMovie();
    ASSERT_TRUE(WaitFor([&] { return !p.IsRunning(); }));
    EXPECT_EQ(std::vector<std::int64_t>(v.steps.end() - 2, v.steps.end()), (std::vector<std::int64_t>{1, 2}));
}

TEST(OpenedResult, AllResultsStepTogether)
{
    TRecorded a(DriverResult("all-a", {"--steps", "3"}), kDriverStep);
    TRecorded b(DriverResult("all-b", {"--steps", "5"}), kDriverStep);
    TRunAll run([&] { return std::vector<TKVDProject *>{a.result.get(), b.result.get()}; });
    EXPECT_TRUE(run.Suspended());
    TRecordingView &vb = *b.views.front();
    vb.onStep = [&](TRecordingView &view) {
        if (view.steps.size() == 8)
            run.Suspend();
    };
    run.Resume();
    ASSERT_TRUE(WaitFor([&] { return run.Suspended(); }));
    EXPECT_EQ(a.views.front()->steps, (std::vector<std::int64_t>{0, 1, 2, 0, 1, 2, 0, 1}));
    EXPECT_EQ(vb.steps, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 0, 1, 2}));
}

TEST(OpenedResult, MaterialWindowFollowsTheMouse)
{
    // A material window that counts what it was given.
    struct TCountingWindow : IMaterialView {
        std::vector<QStringList> given;
        void SetLines(const QStringList &lines) override { given.push_back(lines); }
    };
    TRecorded o(DriverResult("material", {"--steps", "2"}), kDriverStep);
    TKVDProject &p = *o.result;
    TCountingWindow *window = nullptr;
    p.MaterialViewFactory = [&](TKVDProject &) {
        auto w = std::make_unique<TCountingWindow>();
        window = w.get();
        return w;
    };
    // Without the window nothing is shown.
    p.ShowMaterial(0);
    EXPECT_EQ(p.MaterialWindow(), nullptr);
    p.ToggleMaterialWindow();
    ASSERT_NE(p.MaterialWindow(), nullptr);
    EXPECT_EQ(p.ShownMaterial(), -1);
    p.ShowMaterial(1);
    p.ShowMaterial(1);  // the same material: no new text
    ASSERT_EQ(window->given.size(), 1u);
    EXPECT_EQ(window->given[0], TKVDProject::MaterialLines(p.Reader().GetMaterial(1)));
    EXPECT_EQ(window->given[0].front(), QString::fromUtf8("Mineral wool \xc3\xa4"));
    // An index outside the materials leaves the text.
    p.ShowMaterial(7);
    p.ShowMaterial(-1);
    EXPECT_EQ(window->given.size(), 1u);
    p.ShowMaterial(0);
    ASSERT_EQ(window->given.size(), 2u);
    EXPECT_EQ(window->given[1].front(), "Brick");
    // Closed and opened again, it starts without a material.
    p.ToggleMaterialWindow();
    EXPECT_EQ(p.MaterialWindow(), nullptr);
    p.ToggleMaterialWindow();
    p.ShowMaterial(0);
    EXPECT_EQ(window->given.size(), 1u);
}

TEST(OpenedResult, AFileThatCannotBeReadIsNotOpened)
{
    const std::string dir = ravotest::makeTempDir("unreadable");
    ravotest::writeFile(dir + "/text.kvd", "no result\n");
    EXPECT_THROW(TKVDProject(QString::fromStdString(dir + "/text.kvd")), EFilerError);
    EXPECT_THROW(TKVDProject(QString::fromStdString(dir + "/missing.kvd")), EFileError);
}

TEST(DataExtractor, OneCellIsTheFilesValueAtEveryStep)
{
    const std::string kvd = WallcornerResult();
    TKVDProject p(QString::fromStdString(kvd));
    TMotionFile &r = p.Reader();
    const TDateTime S = r.StartDate();
    // Cell (5, 7) of the views' numbering is element [s][6][4] of the file.
    auto py = ravotest::runProcess(
        kPython, {"-c",
                  "import h5py, sys\n"
                  "f = h5py.File(sys.argv[1], 'r')\n"
                  "print(' '.join(repr(float(v)) for v in f['results/teta'][:, 6, 4]))\n",
                  kvd});
    ASSERT_EQ(py.exitCode, 0) << py.err;
    std::vector<double> file;
    std::istringstream in(py.out);
    for (double v; in >> v;)
        file.push_back(v);
    ASSERT_EQ(file.size(), 49u);

    r.GotoStep(7);
    p.SavePosition();
    TSeriesRequest q;
    q.QuantityCode = qcTemperature;
    q.BLx = q.URx = 5;
    q.BLy = q.URy = 7;
    q.From = S;
    q.To = S + 10; // beyond the last step: the series ends with it
    int pumped = 0;
    const TSeriesResult s = ComputeSeries(r, p.Grid(), q, [&] { ++pumped; });
    // The first point is the step after the first one at or after from - 1 h.
    ASSERT_EQ(s.Points.size(), 48u);
    EXPECT_TRUE(s.Note.isEmpty());
    EXPECT_EQ(pumped, 48);
    for (std::size_t k = 0; k < s.Points.size(); ++k) {
        EXPECT_DOUBLE_EQ(s.Points[k].X, S + static_cast<double>(k + 1) / 24.0);
        EXPECT_NEAR(s.Points[k].Y, file[k + 1], 1e-12 * std::max(1.0, std::abs(file[k + 1]))) << k;
    }
    // The view's step is back in the buffers.
    p.RestorePosition();
    EXPECT_EQ(r.CurrentStep(), 7);
    EXPECT_EQ(r.CurrentTime(), 7 * 3600.0);
    EXPECT_FLOAT_EQ(r.FieldBuffers[qcTemperature].Value[5 * r.ny + 7], static_cast<float>(file[7]));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
