/*
 * Turns interpreter errors into messages and decides how the run continues, and formats text for
 * the editor. Each Raise function builds its text and passes it to ReportPSMessage, which asks the
 * hook. For errors a false result can only mean that no hook is set, since a refusal has already
 * thrown EAbort, so the callers answer false with their own exception.
 */
#include "psparser.h"

#include "GlobalTexts.h"
#include "NumberFormat.h"
#include "TextCodec.h"

#include <algorithm>

namespace ravo {

TPSMessageHook PSMessageHook;

namespace {

const QString kBlank = QStringLiteral(" ");
const QString kCR = QStringLiteral("\r");

} // namespace

QString PSTypeName(int kind)
{
    switch (kind) {
    case psInvalid:
        return QStringLiteral("invalid");
    case psFloat:
        return QStringLiteral("float");
    case psInt:
        return QStringLiteral("int");
    case psString:
        return QStringLiteral("string");
    case psValue:
        return QStringLiteral("Value");
    default:
        return QStringLiteral("unknown");
    }
}

bool ReportPSMessage(const QString &text, int kind)
{
    if (!PSMessageHook)
        return false;
    // Starts true, so a hook that leaves it untouched lets the run go on.
    bool Continue = true;
    PSMessageHook(text, Continue, kind);
    // Only a refused error ends the run; for other kinds a refusal is just returned as false.
    if (!Continue && kind == psmError)
        throw EAbort();
    return Continue;
}

void RaiseStackUnderflow(const QString &where)
{
    const QString text = Format(GT().SStackUnderflow, {where});
    if (!ReportPSMessage(text, psmError))
        throw EStackUnderflow(text);
}

void RaiseTypeMismatch(const QString &where, int expected, int found)
{
    // Built once per use because the separator differs: a blank for the hook's message, a carriage
    // return for the exception's text.
    auto text = [&](const QString &separator) {
        return Format(GT().STypeMismatch, {where, separator, PSTypeName(expected), PSTypeName(found)});
    };
    if (!ReportPSMessage(text(kBlank), psmError))
        throw ETypeMismatch(text(kCR));
}

void RaiseUndefinedCommand(const QByteArray &word)
{
    const QString text = Format(GT().SCommandNotDefined, {PSText(word)});
    if (!ReportPSMessage(text, psmError))
        throw EUndefinedCmd(text);
}

void RaiseUnsupportedCommand(const QString &command, const QString &replacement)
{
    auto text = [&](const QString &separator) {
        QString t = Format(GT().SCommandNotSuppurted, {command});
        if (!replacement.isEmpty())
            t += separator + Format(GT().SUseInstead, {replacement});
        return t;
    };
    if (!ReportPSMessage(text(kBlank), psmError))
        throw ECmdUnsupported(text(kCR));
}

void RaiseExecutionLimit(const QString &text)
{
    // Even a hook that wants to go on gets EAbort here, which keeps the promise never to return.
    if (ReportPSMessage(text, psmError))
        throw EAbort();
    throw EExecutionLimit(text);
}

QString FormatRectangleCommand(const TFRect &rect, const QString &label, int decimals)
{
    // A negative count is raised to 0. With 1 decimal, Left 10, Right 30, Bottom 5 and Top 25 the
    // line begins "20.0 mm 20.0 mm 10.0 mm 5.0 mm".
    const int d = std::max(decimals, 0);
    return Format(QStringLiteral("%.*f mm %.*f mm %.*f mm %.*f mm (%s) r stroke"),
                  {d, rect.Right - rect.Left, d, rect.Top - rect.Bottom, d, rect.Left, d, rect.Bottom, label});
}

QString PSText(const QByteArray &bytes)
{
    // The length is passed along, so a zero byte does not cut the text short.
    return QString::fromStdString(platform::utf8OrCp1252(std::string_view(bytes.constData(), bytes.size())));
}

} // namespace ravo
