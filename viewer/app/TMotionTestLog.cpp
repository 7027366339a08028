/*
 * Writes a running record of opened results to a text file and reports when all of them have
 * played through. Opened registers a result, hooks its step callback and starts its movie; from
 * then on Step logs and watches for the jump from last step to first. Closed and Failed take a
 * result out of the waiting, and each change ends in CheckAllWrapped, which decides from the
 * shared map whether to call OnAllWrapped.
 */
#include "TMotionTestLog.h"

#include "Exceptions.h"
#include "TKVDProject.h"
#include "TRavoProgress.h"
#include "TfrmGLBase.h"
#include "NumberFormat.h"
#include "ViewerTexts.h"

namespace ravo::viewer {

namespace {
// Digits enough to read a double back exactly.
constexpr int kDigits = 17;
} // namespace

std::unique_ptr<TMotionTestLog> TMotionTestLog::FromEnvironment()
{
    const QString path = qEnvironmentVariable(kVariable);
    if (path.isEmpty())
        return nullptr;
    return std::make_unique<TMotionTestLog>(path);
}

TMotionTestLog::TMotionTestLog(const QString &path) : file_(path)
{
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFileError(Format(ViewerText(TViewerText::CanNotOpenFile), {path}) + u'\n' + file_.errorString());
}

void TMotionTestLog::Line(const QString &text)
{
    file_.write(text.toUtf8() + '\n');
    // Flushed line by line, so that what was logged is in the file even if the program ends
    // abruptly.
    file_.flush();
}

void TMotionTestLog::Message(const QString &text)
{
    // One line per message: line breaks become blanks.
    QString flat = text;
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    Line(QStringLiteral("message\t") + flat);
}

void TMotionTestLog::Opened(TKVDProject &result)
{
    Line(QStringLiteral("result\t%1\t%2").arg(result.FileName()).arg(result.Reader().LastStep()));
    for (const auto &v : result.Views())
        if (const auto *view = dynamic_cast<const TfrmGLBase *>(v.get()))
            Line(QStringLiteral("view\t") + view->windowTitle());
    // The entry must exist before Step runs, since Step ignores unknown results. The direct call
    // logs the step already on show before the movie moves on.
    followed_[&result] = {};
    result.OnStepShown = [this, &result] { Step(result); };
    Step(result);
    result.StartMovie();
}

void TMotionTestLog::Closed(TKVDProject &result)
{
    result.OnStepShown = nullptr;
    followed_.erase(&result);
    CheckAllWrapped();
}

void TMotionTestLog::Failed(TKVDProject &result)
{
    const auto it = followed_.find(&result);
    if (it == followed_.end())
        return;
    failed_ = true;
    // Counts as wrapped so that it does not hold up the others; failed_ stays set and makes the
    // final report false.
    it->second.Wrapped = true;
    CheckAllWrapped();
}

void TMotionTestLog::Step(TKVDProject &result)
{
    const auto it = followed_.find(&result);
    if (it == followed_.end() || it->second.Wrapped)
        return;
    double date = 0;
    for (const auto &v : result.Views())
        if (const auto *view = dynamic_cast<const TfrmGLBase *>(v.get())) {
            // The first 3D view's date stands for the result; without such a view 0 is logged.
            date = view->RavoProgress->CurDate();
            break;
        }
    const std::int64_t step = result.ShownStep();
    Line(QStringLiteral("step\t%1\t%2\t%3\t%4")
             .arg(result.FileName())
             .arg(step)
             .arg(QString::number(result.Reader().CurrentTime() / 3600.0, 'g', kDigits))
             .arg(QString::number(date, 'g', kDigits)));
    TFollowed &f = it->second;
    // With last step 5, step 5 sets SawLast and the next 0 wraps. If the only step is 0, its first
    // showing sets SawLast and its second wraps.
    if (step == result.Reader().LastStep() && !f.SawLast) {
        f.SawLast = true;
    } else if (step == 0 && f.SawLast) {
        f.Wrapped = true;
        result.StopMovie();
        CheckAllWrapped();
    }
}

void TMotionTestLog::CheckAllWrapped()
{
    // An empty map passes the loop, so with nothing open the callback runs at once.
    for (const auto &[result, f] : followed_)
        if (!f.Wrapped)
            return;
    if (OnAllWrapped)
        OnAllWrapped(!failed_);
}

void TMotionTestLog::CommandLineDone() { CheckAllWrapped(); }

} // namespace ravo::viewer
