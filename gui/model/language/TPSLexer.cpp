/*
 * Carries out the operators of the construction language. RegisterCommands fills a table of names
 * and handlers, AddCommand changes it, and ExecuteCommand looks a name up and runs its handler.
 * The handlers take their operands from Stack, last one first, and pass the results to Path, while
 * Def stores a definition. CurrentX and CurrentY last from one command to the next, because
 * relative moves start from them.
 */
#include "TPSLexer.h"

#include "TPSParser.h"
#include "psparser.h"

#include <algorithm>
#include <stdexcept>

namespace ravo {

namespace {

// Orders the command table only. Lookups compare the exact bytes, so two names that differ in case
// are two commands.
bool lessIgnoringCase(const QByteArray &a, const QByteArray &b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

// The name part of a dictionary entry: the bytes before its first "=".
QByteArray entryName(const QByteArray &entry)
{
    // The body may contain "=" itself: "a=b=c" has the name "a".
    const qsizetype eq = entry.indexOf('=');
    return eq < 0 ? entry : entry.left(eq);
}

QByteArray trimmedRight(QByteArray text)
{
    qsizetype end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    text.truncate(end);
    return text;
}

} // namespace

TPSLexer::TPSLexer(TPath *path) : Path(path)
{
    // The handlers use Path without testing it, so a lexer without one must not come into being.
    if (!Path)
        throw std::invalid_argument("TPSLexer needs a path");
    RegisterCommands();
}

void TPSLexer::RegisterCommands()
{
    // Handlers call virtual operations when they run, so they reach the
    // most derived lexer and path.
    const std::pair<const char *, std::function<void()>> table[] = {
        {"add", [this] { Stack.Add(); }},
        {"bind", {}},
        {"closepath", [this] { Path->ClosePath(); }},
        {"def", [this] { Def(); }},
        {"div", [this] { Stack.Div(); }},
        {"dup", [this] { Stack.Dup(); }},
        {"exch", [this] { Stack.Exch(); }},
        {"findfont", [this] { FindFont(); }},
        {"fill", [this] { Path->Fill(); }},
        {"grestore",
         [this] {
             // An unmatched grestore is reported as a stack underflow, and the path is not asked
             // to restore anything.
             if (Path->GStateCount() == 0)
                 RaiseStackUnderflow(QStringLiteral("grestore"));
             else
                 Path->GRestore();
         }},
        {"gsave", [this] { Path->GSave(); }},
        {"lineto", [this] { LineTo(); }},
        {"moveto", [this] { MoveTo(); }},
        {"mul", [this] { Stack.Mul(); }},
        {"imul", [this] { Stack.IMul(); }},
        {"name", [this] { Name(); }},
        {"neg", [this] { Stack.Neg(); }},
        {"newpath", [this] { Path->NewPath(); }},
        {"nop", [] {}},
        {"rlineto", [this] { RLineTo(); }},
        {"rmoveto", [this] { RMoveTo(); }},
        {"rotate", [this] { Rotate(); }},
        {"scale", [this] { Scale(); }},
        {"scalefont", [this] { ScaleFont(); }},
        {"setfont", [this] { Path->SetFont(); }},
        {"setlinewidth", [this] { SetLineWidth(); }},
        {"setrgbcolor", [this] { SetRGBColor(); }},
        {"show", [this] { Show(); }},
        {"stroke", [this] { Path->Stroke(); }},
        {"translate", [this] { Translate(); }},
    };
    for (const auto &[name, code] : table)
        commands_.emplace_back(QByteArray(name), TCmdHandler(code));
    std::stable_sort(commands_.begin(), commands_.end(),
                     [](const auto &a, const auto &b) { return lessIgnoringCase(a.first, b.first); });
}

void TPSLexer::AddCommand(const QByteArray &name, std::function<void()> code)
{
    for (auto &command : commands_)
        if (command.first == name) {
            command.second = TCmdHandler(std::move(code));
            return;
        }
    // Inserting behind the names that are equal apart from case keeps the table sorted without
    // sorting it again.
    const auto at = std::upper_bound(commands_.begin(), commands_.end(), name,
                                     [](const QByteArray &n, const auto &c) { return lessIgnoringCase(n, c.first); });
    commands_.emplace(at, name, TCmdHandler(std::move(code)));
}

bool TPSLexer::ExecuteCommand(const QByteArray &name)
{
    for (const auto &command : commands_)
        if (command.first == name) {
            command.second();
            return true;
        }
    // An unknown name is no error here; the caller decides what false means.
    return false;
}

std::vector<QByteArray> TPSLexer::CommandNames() const
{
    std::vector<QByteArray> names;
    for (const auto &command : commands_)
        names.push_back(command.first);
    return names;
}

void TPSLexer::SetDefinition(const QByteArray &name, const QByteArray &body)
{
    // Unlike commands, definitions are found without regard to case, and the names are compared as
    // decoded text.
    const QString key = PSText(name);
    auto it = std::find_if(definitions_.begin(), definitions_.end(), [&](const QByteArray &entry) {
        return PSText(entryName(entry)).compare(key, Qt::CaseInsensitive) == 0;
    });
    // An empty body removes the definition; without one of that name nothing happens.
    if (body.isEmpty()) {
        if (it != definitions_.end())
            definitions_.erase(it);
        return;
    }
    QByteArray entry = name + '=' + body;
    // The whole entry is replaced at its old place, so it takes on the new spelling of the name as
    // well.
    if (it != definitions_.end())
        *it = std::move(entry);
    else
        definitions_.push_back(std::move(entry));
}

void TPSLexer::Def()
{
    // The body lies on top of the name and has to be popped first.
    const QByteArray body = Stack.PopString();
    // The body's tokens joined by single blanks: comments and line breaks
    // are gone, the stored body starts with a blank.
    QByteArray text;
    TByteStream stream(body);
    while (!stream.AtEnd()) {
        const QByteArray token = TPSParser::ReadToken(stream);
        // Cuts blanks that the previous token brought along before the single blank is added, so
        // "2 mul" is stored as " 2 mul". An empty body skips the loop, stays empty and makes
        // SetDefinition remove the name.
        text = trimmedRight(std::move(text));
        text += ' ';
        text += token;
    }
    const QByteArray name = Stack.PopString();
    SetDefinition(name, text);
}

void TPSLexer::FindFont() { Path->SetFontName(PSText(Stack.PopString())); }

// moveto and lineto, and rmoveto and rlineto, give the path the same
// point; each calls these rather than the other's virtual operation, so that
// a lexer that refuses one of them keeps the other.
void TPSLexer::pointTo()
{
    // The last operand is on top: "3 4 moveto" pops 4 as y and then 3 as x. Both are popped before
    // the current point changes.
    const double y = Stack.PopFloat();
    const double x = Stack.PopFloat();
    CurrentX = x;
    CurrentY = y;
    Path->AddPoint(FPoint(CurrentX, CurrentY));
}

void TPSLexer::pointBy()
{
    const double dy = Stack.PopFloat();
    const double dx = Stack.PopFloat();
    // From the point (3, 4), "1 2 rlineto" leads to (4, 6), and the path gets this absolute point,
    // not the offset.
    CurrentX += dx;
    CurrentY += dy;
    Path->AddPoint(FPoint(CurrentX, CurrentY));
}

void TPSLexer::LineTo() { pointTo(); }

void TPSLexer::MoveTo() { pointTo(); }

void TPSLexer::Name() { Path->Name = PSText(Stack.PopString()); }

void TPSLexer::RLineTo() { pointBy(); }

void TPSLexer::RMoveTo() { pointBy(); }

void TPSLexer::Rotate() { Path->Rotate(Stack.PopFloat()); }

void TPSLexer::Scale()
{
    // The factor for y is on top, so "2 3 scale" passes 2 for x and 3 for y.
    const double sy = Stack.PopFloat();
    const double sx = Stack.PopFloat();
    Path->Scale(sx, sy);
}

// The size is popped as an integer, unlike the line width.
void TPSLexer::ScaleFont() { Path->SetFontSize(Stack.PopInt()); }

void TPSLexer::SetLineWidth() { Path->SetLineWidth(Stack.PopFloat()); }

void TPSLexer::SetRGBColor()
{
    // Components 0 to 255, each taken modulo 256.
    const TColor b = Stack.PopInt() & 0xFF;
    const TColor g = Stack.PopInt() & 0xFF;
    const TColor r = Stack.PopInt() & 0xFF;
    // Red is the lowest byte: "255 128 0 setrgbcolor" gives 255 + 256 * 128 = 33023. Blue is
    // popped first because it is written last.
    Path->SetColor(r + 256 * g + 65536 * b);
}

void TPSLexer::Show()
{
    // Show takes no argument, so the text has to be in the path before it is called.
    Path->SetText(PSText(Stack.PopString()));
    Path->Show();
}

void TPSLexer::Translate()
{
    const double ty = Stack.PopFloat();
    const double tx = Stack.PopFloat();
    Path->Translate(tx, ty);
}

void TPSLexer::Reset()
{
    // Only definitions and operands go. The commands, including those added later, the current
    // point and the path stay as they are.
    definitions_.clear();
    Stack.Clear();
}

} // namespace ravo
