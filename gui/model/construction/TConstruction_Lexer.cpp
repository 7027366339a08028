/*
 * Narrows the inherited lexer to shapes whose edges run along the axes. RLineTo and Rotate take
 * their operands off the stack, test them and push them back for the inherited command. A refused
 * command has already consumed its operands, so when its error is passed over the script goes on
 * with the stack it expects.
 */
#include "TConstruction_Lexer.h"

#include "GlobalTexts.h"
#include "psparser.h"

#include <cmath>

namespace ravo {

namespace {

// Leaves room for rounding: a step of 100 by 1e-11 has the product 1e-9 and passes as horizontal,
// while 0.5 by 0.5 gives 0.25 and is refused.
constexpr double kAxisProduct = 1e-8;

} // namespace

TConstruction_Lexer::TConstruction_Lexer(TConstruction_Path *path) : TPSLexer(path) {}

void TConstruction_Lexer::Def()
{
    // The name below the procedure; the inherited def reports what is amiss.
    if (OnUserKeyword) {
        // The entries are only looked at, not popped, because the inherited def still needs both.
        const TStackEntry *body = Stack.Top();
        const TStackEntry *name = Stack.Second();
        if (body && name && body->Kind == psString && name->Kind == psString)
            OnUserKeyword(PSText(name->String));
    }
    TPSLexer::Def();
}

void TConstruction_Lexer::LineTo()
{
    Stack.Pop();
    Stack.Pop();
    RaiseUnsupportedCommand(QStringLiteral("lineto"), QStringLiteral("rlineto"));
}

void TConstruction_Lexer::RLineTo()
{
    const double dy = Stack.PopFloat();
    const double dx = Stack.PopFloat();
    if (std::fabs(dx * dy) >= kAxisProduct) {
        RaiseNotRectangular(GT().SRlineProduct);
        return;
    }
    Stack.PushFloat(dx);
    Stack.PushFloat(dy);
    TPSLexer::RLineTo();
}

void TConstruction_Lexer::Rotate()
{
    // Only the angle as a single-precision value rounded to whole degrees
    // is tested.
    const float angle = static_cast<float>(Stack.PopFloat());
    // The rounded angle is also the one used: 89.7 turns by exactly 90, while 45 leaves a
    // remainder and is refused. Negative multiples such as -90 pass.
    const float degrees = std::nearbyint(angle);
    if (!std::isfinite(degrees) || std::fmod(degrees, 90.0f) != 0) {
        const QString text = GT().SAngleMultiple90;
        if (!ReportPSMessage(text, psmError))
            throw Exception(text);
        return;
    }
    Stack.PushFloat(degrees);
    TPSLexer::Rotate();
}

void TConstruction_Lexer::Reset() { TPSLexer::Reset(); }

// With width 10 and height 20 the macro "r" moves to the corner, then draws (0, 20), (10, 0) and
// (0, -20) and closes the path, so each step passes the axis test.
QString DefaultConstructionScript()
{
    const QString lines[] = {
        QStringLiteral("/r{%") + GT().SMacroRectangle,
        QStringLiteral("  newpath "),
        QStringLiteral("  name"),
        QStringLiteral("  moveto "),
        QStringLiteral("  dup 0 exch rlineto"),
        QStringLiteral("  exch 0 rlineto"),
        QStringLiteral("  0 exch neg rlineto"),
        QStringLiteral("  closepath"),
        QStringLiteral("} def"),
        QStringLiteral("0 0 0 setrgbcolor"),
        QStringLiteral("/mm{1 mul}def%") + GT().SMacroMm,
        QStringLiteral("/cm{10 mul}def%") + GT().SMacroCm,
    };
    QString text;
    for (const QString &line : lines) {
        // The line breaks are needed, as a comment begun with % runs to the end of its line and
        // would swallow the code after it.
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += line;
    }
    return text;
}

} // namespace ravo
