/*
 * Turns the log into a tree of steps with a cursor, Current, to which each line is applied. Marker
 * lines move the cursor or set AwaitsSubSteps on it, a time line opens a new step there, and the
 * remaining lines fill the current step; before the first time line they are ignored. NextFailure
 * and PrevFailure move the same cursor, so lines parsed after them would go to the step chosen
 * there.
 */
#include "TConvergence.h"

#include "Exceptions.h"
#include "NumberFormat.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace ravo {

namespace {

// The markers are in lower case because Parse lowers the line before it searches.
const QString kTimeMarker = QStringLiteral("time =");
const QString kNumberMarker = QStringLiteral("no.:");
const QString kPhiMarker = QStringLiteral("phi..");
const QString kThetaMarker = QStringLiteral("theta.");
const QString kResidualMarker = QStringLiteral("residual");
constexpr double kSecondsPerHour = 3600.0;

// The text after the first occurrence of marker (empty without one).
QString after(const QString &s, const QString &marker)
{
    const qsizetype at = s.indexOf(marker);
    return at < 0 ? QString() : s.mid(at + marker.size());
}

} // namespace

QString StripDotLeader(const QString &text)
{
    QString s = text;
    for (qsizetype i = 0; i < s.size() && s[i] == u'.'; ++i)
        s[i] = u' ';
    return s.trimmed();
}

double ReadLogNumber(const QString &text)
{
    double value = 0;
    if (TryStrToFloat(text, value))
        return value;
    const QString t = text.trimmed();
    // Exactly three exponent digits are required: "0.1234-100" splits into 0.1234 and -100 and
    // gives 0.1234e-100, while "1-10" does not fit.
    static const QRegularExpression fortran(QStringLiteral("^([+-]?(?:\\d+\\.?\\d*|\\.\\d+))([+-]\\d{3})$"));
    const QRegularExpressionMatch m = fortran.match(t);
    double mantissa = 0, exponent = 0;
    if (m.hasMatch() && TryStrToFloat(m.captured(1), mantissa) && TryStrToFloat(m.captured(2), exponent))
        return mantissa * std::pow(10.0, exponent);
    const QString lower = t.toLower();
    if (lower == QLatin1String("nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (lower == QLatin1String("infinity") || lower == QLatin1String("inf"))
        return std::numeric_limits<double>::infinity();
    if (lower == QLatin1String("-infinity") || lower == QLatin1String("-inf"))
        return -std::numeric_limits<double>::infinity();
    // No form fitted, so this call is there to raise the conversion error for the original text.
    return StrToFloat(text);
}

void TConvergence::Parse(const QString &line)
{
    const QString s = line.toLower();
    // Markers are handled before the time, so that a new step from the same line would already be
    // placed by the moved cursor and its flag.
    if (Current)
        ParseATSCMarkers(s);
    if (s.contains(kTimeMarker)) {
        ParseTimeStep(s);
        return;
    }
    if (Current)
        ParseIteration(s);
}

void TConvergence::ParseATSCMarkers(const QString &s)
{
    // A line "Switch Back; Try Step ..." is both a switch back and a try.
    if (s.contains(QLatin1String("switch back"))) {
        // A switch back climbs one level even when the line names no stage; at the top level the
        // cursor stays.
        if (Current->Parent) {
            Current = Current->Parent;
            Current->AwaitsSubSteps = false;
        }
        QString stage;
        const qsizetype at = s.indexOf(QLatin1String("stage"));
        if (at >= 0) {
            const qsizetype from = at + 5;
            const qsizetype semicolon = s.indexOf(u';', from);
            if (semicolon >= 0)
                stage = s.mid(from, semicolon - from).trimmed();
        }
        if (!stage.isEmpty()) {
            // The named stage may lie further up. From stage 3 with "stage 1;" the step above has
            // led to stage 2, and as 1 < 2 the loop climbs once more.
            const std::int32_t m = StrToInt(stage);
            while (m < Current->Stage && Current->Parent) {
                Current = Current->Parent;
                Current->AwaitsSubSteps = false;
            }
        }
    }
    if (s.contains(QLatin1String("switch to")))
        Current->AwaitsSubSteps = true;
    if (s.contains(QLatin1String("try step"))) {
        // A step that awaits no sub-steps was itself a try, so the new try belongs beside it,
        // under its parent. After a switch back from stage 2 to stage 1 the flag is off, so the
        // cursor climbs to stage 0 and the next time line opens a new stage 1 step.
        if (Current->Parent && !Current->AwaitsSubSteps)
            Current = Current->Parent;
        Current->AwaitsSubSteps = true;
    }
    if (s.contains(QLatin1String("terminated succ"))) {
        if (Current->Parent)
            Current = Current->Parent;
        // With the flag off, a time line that follows directly opens a top-level step, however
        // deep this one lies.
        Current->AwaitsSubSteps = false;
    }
}

void TConvergence::ParseTimeStep(const QString &s)
{
    const QString rest = after(s, kTimeMarker).trimmed();
    const qsizetype blank = rest.indexOf(u' ');
    double factor = 1;
    QString number = rest;
    // The unit is looked for behind the number: "2.5 [h]" becomes 9000 seconds, while a time
    // without "h]" is taken as it stands.
    if (blank >= 0) {
        number = rest.left(blank).trimmed();
        if (rest.mid(blank).contains(QLatin1String("h]")))
            factor = kSecondsPerHour;
    }
    auto step = std::make_unique<TTimeStep>(Current, ReadLogNumber(number) * factor);
    // The plain pointer is taken before the move. It stays valid while the lists grow, since they
    // hold the steps through unique_ptr.
    TTimeStep *t = step.get();
    if (Current && Current->AwaitsSubSteps) {
        t->Stage = Current->Stage + 1;
        t->Parent = Current;
        Current->SubSteps.push_back(std::move(step));
    } else {
        Steps.push_back(std::move(step));
    }
    Current = t;
}

void TConvergence::ParseIteration(const QString &s)
{
    if (s.contains(kNumberMarker)) {
        QString r = after(s, kNumberMarker).trimmed();
        if (!r.contains(QLatin1String("rain"))) {
            // Everything behind the marker has to be one integer here; other text raises the
            // conversion error.
            TTimeStep::AddIteration(*Current, StrToInt(r));
            return;
        }
        // A rain line: the rain residual, and with a rain-iteration number
        // the step goes on in a rain sub-step.
        const qsizetype residual = r.indexOf(kResidualMarker);
        Current->RainResidual = static_cast<float>(ReadLogNumber(StripDotLeader(after(r, kResidualMarker))));
        // The cut keeps the text of the residual out of the search for the second number. It
        // leaves the "r" of the marker, which the cut at the blank below removes.
        r = r.left(residual + 1);
        if (!r.contains(kNumberMarker))
            return;
        QString n = after(r, kNumberMarker).trimmed();
        const qsizetype blank = n.indexOf(u' ');
        if (blank >= 0)
            n = n.left(blank + 1);
        const std::int32_t rainIteration = StrToInt(n.trimmed());
        // The finished step keeps the number read and its successor gets the next one: after rain
        // iteration 2 the new step has 3, at the same time. The step before owns it, and the
        // iterations that follow go to the new one.
        Current->RainIteration = rainIteration;
        auto rain = std::make_unique<TTimeStep>(Current, Current->Time);
        rain->PrevRainStep = Current;
        rain->RainIteration = rainIteration + 1;
        TTimeStep *next = rain.get();
        Current->NextRainStep = std::move(rain);
        Current = next;
        return;
    }
    // Residuals belong to the latest iteration, so a residual line ahead of the first iteration is
    // skipped.
    TIterationRecord *last = Current->LastIteration();
    if (!last || !s.contains(kPhiMarker))
        return;
    last->Phi = static_cast<float>(ReadLogNumber(StripDotLeader(after(s, kPhiMarker))));
    // Theta is sought only to the left of phi, so that its number ends where the phi marker
    // begins.
    const QString before = s.left(s.indexOf(kPhiMarker));
    last->Theta = static_cast<float>(ReadLogNumber(StripDotLeader(after(before, kThetaMarker))));
}

int TConvergence::IndexOfStep(const TTimeStep *step) const
{
    if (!step)
        return -1;
    auto indexOf = [this](const TTimeStep *s) {
        for (std::size_t i = 0; i < Steps.size(); ++i)
            if (Steps[i].get() == s)
                return static_cast<int>(i);
        return -1;
    };
    int index = indexOf(step);
    if (index >= 0)
        return index;
    const TTimeStep *top = step;
    while (top->Parent)
        top = top->Parent;
    index = indexOf(top);
    if (index >= 0)
        return index;
    // Rain sub-steps are held by their predecessor and not by Steps, so only the head of the chain
    // can be found there.
    return indexOf(top->RainChainHead());
}

bool TConvergence::IsConverged(const TTimeStep &step) const
{
    const TIterationRecord *r = step.LastIteration();
    // A NaN residual fails the comparison, so such a step counts as not converged.
    return r && r->Phi <= Criterion && r->Theta <= Criterion;
}

TTimeStep *TConvergence::NextFailure()
{
    // Without a current step the index is -1 and the search starts at 0, so the cast never sees a
    // negative value.
    for (std::size_t i = static_cast<std::size_t>(CurrentIndex() + 1); i < Steps.size(); ++i) {
        if (!IsConverged(*Steps[i])) {
            Current = Steps[i].get();
            break;
        }
    }
    return Current;
}

TTimeStep *TConvergence::PrevFailure()
{
    // From index 0 or -1 the loop does not run and Current is returned as it is, possibly null.
    for (int i = CurrentIndex() - 1; i >= 0; --i) {
        if (!IsConverged(*Steps[static_cast<std::size_t>(i)])) {
            Current = Steps[static_cast<std::size_t>(i)].get();
            break;
        }
    }
    return Current;
}

} // namespace ravo
