/*
 * Asks the user for texts, numbers, colours and file names. Each of the three basic dialogs first
 * looks for an installed function and shows Qt's dialog only when there is none. The number boxes
 * and the step box are built on InputQuery, so a function installed there answers them as well.
 */
#include "ViewerDialogs.h"

#include "NumberFormat.h"
#include "TFloatIniFile.h"
#include "TKVDProject.h"
#include "Translator.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>

namespace ravo::viewer {

namespace {

// The static is created at the first call, and the returned reference lets the setter and
// InputQuery share the same slot.
TInputQueryProc &InputProc()
{
    static TInputQueryProc p;
    return p;
}
TColorDialogProc &ColorProc()
{
    static TColorDialogProc p;
    return p;
}
TFileDialogProc &FileProc()
{
    static TFileDialogProc p;
    return p;
}

// "ColorA=rrggbb" entries <-> the dialog's custom colours.
void PutCustomColors(const QStringList &custom)
{
    for (int i = 0; i < custom.size() && i < QColorDialog::customCount(); ++i) {
        // Takes the text after the first "=": "ColorA=ff8000" gives ff8000, that is red 255, green
        // 128, blue 0. An entry that is not a hex number leaves its slot as it was.
        const QString hex = custom[i].section(QLatin1Char('='), 1);
        bool ok = false;
        const unsigned v = hex.toUInt(&ok, 16);
        if (ok)
            QColorDialog::setCustomColor(i, QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
    }
}

QStringList TakeCustomColors(const QStringList &before)
{
    QStringList out;
    for (int i = 0; i < before.size() && i < QColorDialog::customCount(); ++i) {
        const QColor c = QColorDialog::customColor(i);
        // The name comes from the old entry at the same position. Padding to two digits writes a
        // blue of 0 as "00", so that the channels stay in place when read back.
        out << before[i].section(QLatin1Char('='), 0, 0) + QLatin1Char('=') +
                   QStringLiteral("%1%2%3")
                       .arg(c.red(), 2, 16, QLatin1Char('0'))
                       .arg(c.green(), 2, 16, QLatin1Char('0'))
                       .arg(c.blue(), 2, 16, QLatin1Char('0'));
    }
    return out;
}

} // namespace

QColor ToQColor(TColor c)
{
    const TColor rgb = ColorToRGB(c);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

void SetInputQueryProc(TInputQueryProc proc) { InputProc() = std::move(proc); }
void SetColorDialogProc(TColorDialogProc proc) { ColorProc() = std::move(proc); }
void SetFileDialogProc(TFileDialogProc proc) { FileProc() = std::move(proc); }

bool InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    if (InputProc())
        return InputProc()(caption, prompt, value);
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = text;
    return ok;
}

bool ChooseColor(TColor &color, QStringList &customColors)
{
    if (ColorProc())
        return ColorProc()(color, customColors);
    PutCustomColors(customColors);
    const QColor c = QColorDialog::getColor(ToQColor(color), QApplication::activeWindow());
    // Cancel gives an invalid colour; both arguments then stay unchanged.
    if (!c.isValid())
        return false;
    color = RGBColor(c.red(), c.green(), c.blue());
    customColors = TakeCustomColors(customColors);
    return true;
}

bool PromptForFileName(bool save, const QString &filter, const QString &defaultExt, QString &path)
{
    bool ok = false;
    if (FileProc()) {
        ok = FileProc()(save, filter, defaultExt, path);
    } else {
        // The class library's filter "Name|*.ext|..." as Qt's "Name (*.ext);;...".
        const QStringList parts = filter.split(QLatin1Char('|'));
        QStringList qtFilters;
        // Parts are taken in pairs, so "Text|*.txt|All|*.*" gives "Text (*.txt);;All (*.*)", and a
        // last part without a partner is left out. A name that already has a bracket is used as it
        // is.
        for (int i = 0; i + 1 < parts.size(); i += 2)
            qtFilters << (parts[i].contains(QLatin1Char('(')) ? parts[i] : parts[i] + " (" + parts[i + 1] + ")");
        const QString f = qtFilters.join(QStringLiteral(";;"));
        const QString chosen = save ? QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), path, f)
                                    : QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), path, f);
        ok = !chosen.isEmpty();
        if (ok)
            path = chosen;
    }
    // Applies to the path from an installed function too. With defaultExt "*.txt", "result"
    // becomes "result.txt", while "result.dat" stays.
    if (ok && save && !defaultExt.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + QString(defaultExt).remove(QLatin1Char('.')).remove(QLatin1Char('*'));
    return ok;
}

bool InputFloat(const QString &caption, const QString &prompt, double &value)
{
    // The text is rebuilt from value in each round, so a rejected entry is lost. An installed
    // function has to give a readable number or return false at some point, as nothing else ends
    // the loop.
    for (;;) {
        QString text = FloatText(value);
        if (!InputQuery(caption, prompt, text))
            return false;
        double v = 0;
        if (TryReadFloat(text, v)) {
            value = v;
            return true;
        }
    }
}

bool InputInteger(const QString &caption, const QString &prompt, int &value)
{
    for (;;) {
        QString text = QString::number(value);
        if (!InputQuery(caption, prompt, text))
            return false;
        std::int32_t v = 0;
        if (TryStrToInt(text, v)) {
            value = v;
            return true;
        }
    }
}

bool GotoStepDialog(TKVDProject &result)
{
    QString value = result.GotoDefault();
    if (!InputQuery(TKVDProject::GotoCaption(), result.GotoPrompt(), value))
        return false;
    // Unlike in the number boxes, a text that is no number is not asked for again; the error
    // passes to the caller.
    result.GotoStepText(value);
    return true;
}

} // namespace ravo::viewer
