// The construction language interpreter: one table of texts run with a hook
// that lets every error go on and without a hook; the editor's texts; a
// derived lexer; definitions that call themselves.
#include "GlobalTexts.h"
#include "NumberText.h"
#include "RecordingPath.h"
#include "TPSParser.h"
#include "psparser.h"

#include <QBuffer>
#include <QLocale>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>

using namespace ravo;
using namespace ravotest;

namespace {

// Installs a message hook for the scope of a test and records its messages.
class HookScope {
public:
    // Sets the global PSMessageHook to a function that holds this, which is why the class can't be
    // copied. Messages are stored as "kind: text", with 1 for a warning and 2 for an error. The go
    // value is handed back through Continue and decides whether a run carries on after an error.
    explicit HookScope(bool go = true)
    {
        PSMessageHook = [this, go](const QString &text, bool &Continue, int kind) {
            Messages.append(QString::number(kind) + QStringLiteral(": ") + text);
            Continue = go;
        };
    }
    // Clears the hook and doesn't put back an earlier one, so two scopes must not overlap. A test
    // that wants to see exceptions has to let its HookScope end first.
    ~HookScope() { PSMessageHook = nullptr; }
    HookScope(const HookScope &) = delete;
    HookScope &operator=(const HookScope &) = delete;

    QStringList Messages;
};

// Lists the stack from bottom to top with the kind in front of each value, so that a result of the
// wrong type fails a test even when its value is right: "6 3 div" must give f:2 and not i:2.
QString stackText(const TStack &stack)
{
    QStringList entries;
    for (const TStackEntry &e : stack.Entries()) {
        if (e.Kind == psInt)
            entries.append(QStringLiteral("i:%1").arg(e.Int));
        else if (e.Kind == psFloat)
            entries.append(QStringLiteral("f:") + QString::fromStdString(platform::shortestDouble(e.Float)));
        else
            entries.append(QStringLiteral("s:") + PSText(e.String));
    }
    return entries.join(QStringLiteral(", "));
}

// An interpreter on a recording path.
struct Interpreter {
    // The lexer needs the path and the parser needs the lexer, so the members must stay declared
    // in that order; C++ builds them in declaration order, whatever this list says.
    explicit Interpreter(int minDecimals = 0) : lexer(&path), parser(&lexer, minDecimals) {}

    // Runs the text; the exception that ended the run as "Class: text"
    // (CR shown as "|"), or empty.
    QString run(const QByteArray &text)
    {
        // Puts the class name in front, so a test checks the type of the exception as well as its
        // text.
        auto shown = [](const char *cls, const Exception &e) {
            return QString::fromLatin1(cls) + QStringLiteral(": ") + QString(e.Message()).replace(u'\r', u'|');
        };
        try {
            // An exception of a class not caught below leaves run() and fails the test that called
            // it.
            parser.Execute(text);
        } catch (const EAbort &) {
            // Reported by name alone, as the message has already gone to the hook by then.
            return QStringLiteral("EAbort");
        } catch (const EStackUnderflow &e) {
            return shown("EStackUnderflow", e);
        } catch (const ETypeMismatch &e) {
            return shown("ETypeMismatch", e);
        } catch (const EUndefinedCmd &e) {
            return shown("EUndefinedCmd", e);
        } catch (const ECmdUnsupported &e) {
            return shown("ECmdUnsupported", e);
        } catch (const EExecutionLimit &e) {
            return shown("EExecutionLimit", e);
        }
        return {};
    }

    TRecordingPath path;
    TRecordingLexer lexer;
    TPSParser parser;
};

// One row of the table: a text and what must come of it in two separate runs, with and without a
// hook. The fields with defaults may be left out at the end of a row.
struct Case {
    const char *text;
    // With a hook that lets every error go on:
    const char *stack;     // the stack afterwards, bottom first
    const char *messages;  // the messages, joined by " / "
    const char *events;    // the path events, joined by " / "
    // Without a hook: the exception that ends the run, or "".
    const char *thrown;
    // Further checks of the path after the run with the hook.
    std::function<bool(const TRecordingPath &)> path = {};
    int decimals = -1;  // Decimals after the run (MinDecimals 1), -1: not checked
    bool hookEndsRun = false;  // the run ends with EAbort even though the hook goes on
};

// The "2: " is put there by HookScope and marks an error. The hook sees a space where the
// exception's message has a CR, which is why the same message appears with "|" in the thrown
// column.
const char kMismatchFloatInt[] = "2: Type mismatch in pop. Expected int, found float.";

// Shows that a hook which goes on turns errors into messages and lets the rest of the text run,
// while without a hook the first error ends it. With the hook a failed pop supplies zero: "2.0 3
// imul" takes 3, refuses the float 2.0 and pushes 0 * 3 = 0. Likewise "(x) 1 moveto" goes to
// (0,1). Calls nested too deep end the run either way, because going on would repeat them.
TEST(Interpreter, TableOfTextsWithAndWithoutHook)
{
    // Integers are 32 bits wide: 2147483647 + 1 wraps to -2147483648, 65536 * 65536 gives 0, and
    // 3000000000 is read as a float. Trailing zeros don't count as decimals, so 2.50 has one. A
    // definition replaces an earlier one whose name differs in case, but a call must match the
    // case. In "/a {def 1} def (a) (7) a a" the first call redefines a as 7 and still finishes its
    // old body with 1; the second call gives 7. Colours keep the low byte of each part, red
    // lowest: -1 1 2 becomes 0x0201FF.
    const std::vector<Case> cases = {
        // Literals, numbers and tokens
        {"(a b) 1", "s:a b, i:1", "", "", ""},
        {"{ (x) }", "s: x, s:", "", "", ""},
        {"/mm", "s:mm", "", "", ""},
        {"abc) 3", "s:abc, i:3", "", "", ""},
        {"$FF x10 -7 +3", "i:255, i:16, i:-7, i:3", "", "", ""},
        {"3000000000 1.5e3 .5", "f:3e+09, f:1500, f:0.5", "", "", ""},
        {"1 % comment 2", "i:1", "", "", ""},
        {"(abc", "s:abc", "", "", ""},
        {"{1 2", "s:1 2", "", "", ""},
        {"", "", "", "", "", {}, 1},
        {"0.25 0.1", "f:0.25, f:0.1", "", "", "", {}, 2},
        {"2.50 3.0 1.5e3", "f:2.5, f:3, f:1500", "", "", "", {}, 1},
        {"0.125", "f:0.125", "", "", "", {}, 3},
        // Stack commands
        {"6 3 div", "f:2", "", "", ""},
        {"6 0 div", "", "2: Type mismatch in div. Expected float, found invalid.", "",
         "ETypeMismatch: Type mismatch in div.|Expected float, found invalid."},
        {"0 5 div", "f:0", "", "", ""},
        {"1e308 1e-308 div", "", "2: Type mismatch in div. Expected float, found invalid.", "",
         "ETypeMismatch: Type mismatch in div.|Expected float, found invalid."},
        {"1 (x) div", "",
         "2: Type mismatch in pop. Expected float, found string. / 2: Type mismatch in div. Expected float, found "
         "invalid.",
         "", "ETypeMismatch: Type mismatch in div.|Expected float, found invalid."},
        // A failed pop gives 0.0 when the hook goes on: 0 / 5.
        {"5 div", "f:0", "2: stack underflow in pop", "",
         "ETypeMismatch: Type mismatch in div.|Expected float, found invalid."},
        {"5 (abc) add", "s:abc 5", "", "", ""},
        {"2.5 (abc) add", "s:abc 2.50", "", "", ""},
        {"(abc) (def) add", "s:defabc", "", "", ""},
        {"(abc) 5 add 7", "i:7", "", "", ""},
        {"1 2.5 add", "f:3.5", "", "", ""},
        {"2147483647 1 add", "i:-2147483648", "", "", ""},
        {"1e308 1e308 add", "", "2: Type mismatch in add. Expected float, found invalid.", "",
         "ETypeMismatch: Type mismatch in add.|Expected float, found invalid."},
        {"1 add", "", "2: stack underflow in pop", "", "EStackUnderflow: stack underflow in pop"},
        {"3 4 mul", "f:12", "", "", ""},
        {"1e200 1e200 mul", "", "2: Type mismatch in mul. Expected float, found invalid.", "",
         "ETypeMismatch: Type mismatch in mul.|Expected float, found invalid."},
        {"65536 65536 imul -3 7 imul", "i:0, i:-21", "", "", ""},
        {"2.0 3 imul", "i:0", "2: Type mismatch in pop. Expected int, found float.", "",
         "ETypeMismatch: Type mismatch in imul.|Expected int, found invalid."},
        {"1 dup", "i:1, i:1", "", "", ""},
        {"dup", "", "2: stack underflow in dup", "", "EStackUnderflow: stack underflow in dup"},
        {"1 2 exch", "i:2, i:1", "", "", ""},
        {"1 exch", "i:1", "2: stack underflow in exch", "", "EStackUnderflow: stack underflow in exch"},
        {"3 neg 2.5 neg -2147483648 neg", "i:-3, f:-2.5, i:-2147483648", "", "", ""},
        {"neg", "", "2: stack underflow in neg", "", "EStackUnderflow: stack underflow in neg"},
        {"1 (a) neg", "i:1", "2: Type mismatch in neg. Expected Value, found string.", "",
         "ETypeMismatch: Type mismatch in neg.|Expected Value, found string."},
        // Words, definitions and commands
        {"Moveto", "", "2: Command \"Moveto\" is not defined.", "",
         "EUndefinedCmd: Command \"Moveto\" is not defined."},
        {"1 MOVETO 2", "i:1, i:2", "2: Command \"MOVETO\" is not defined.", "",
         "EUndefinedCmd: Command \"MOVETO\" is not defined."},
        {"/moveto {nop} def 1 2 moveto", "i:1, i:2", "", "", ""},
        {"/a {3} def a a add", "i:6", "", "", ""},
        {"/mm {1 mul} def /MM {2 mul} def 5 MM", "f:10", "", "", ""},
        {"/mm {1 mul} def /MM {2 mul} def 5 mm", "i:5", "2: Command \"mm\" is not defined.", "",
         "EUndefinedCmd: Command \"mm\" is not defined."},
        {"/a {1} def /a {} def a", "", "2: Command \"a\" is not defined.", "",
         "EUndefinedCmd: Command \"a\" is not defined."},
        // A definition that redefines itself while it runs.
        {"/a {def 1} def (a) (7) a a", "i:1, i:7", "", "", ""},
        {"1 (body) def", "", "2: Type mismatch in pop. Expected string, found int.", "",
         "ETypeMismatch: Type mismatch in pop.|Expected string, found int."},
        {"bind nop", "", "", "", ""},
        // Drawing commands on the path
        {"newpath 1 2 moveto 3 4 rlineto 5 5 lineto -1 0 rmoveto closepath stroke", "", "",
         "NewPath / AddPoint (1,2) / AddPoint (4,6) / AddPoint (5,5) / AddPoint (4,5) / ClosePath / Stroke", ""},
        {"1 2 moveto fill", "", "", "AddPoint (1,2) / Fill", ""},
        {"moveto", "", "2: stack underflow in pop / 2: stack underflow in pop", "AddPoint (0,0)",
         "EStackUnderflow: stack underflow in pop"},
        {"(x) 1 moveto", "", "2: Type mismatch in pop. Expected float, found string.", "AddPoint (0,1)",
         "ETypeMismatch: Type mismatch in pop.|Expected float, found string."},
        {"(wall) name (Hello) show", "", "", "Name wall / Show Hello", ""},
        {"(Courier) findfont 24 scalefont setfont", "", "", "SetFont", "",
         [](const TRecordingPath &p) { return p.FontName == QLatin1String("Courier") && p.FontSize == 24; }},
        {"12.0 scalefont", "", kMismatchFloatInt, "", "ETypeMismatch: Type mismatch in pop.|Expected int, found float.",
         [](const TRecordingPath &p) { return p.FontSize == 0; }},
        {"0.5 0.5 0.5 setrgbcolor", "", "2: Type mismatch in pop. Expected int, found float. / 2: Type mismatch in pop. "
                                        "Expected int, found float. / 2: Type mismatch in pop. Expected int, found float.",
         "", "ETypeMismatch: Type mismatch in pop.|Expected int, found float."},
        {"255 0 0 setrgbcolor", "", "", "", "", [](const TRecordingPath &p) { return p.Color == 255; }},
        {"256 0 0 setrgbcolor", "", "", "", "", [](const TRecordingPath &p) { return p.Color == 0; }},
        {"-1 1 2 setrgbcolor", "", "", "", "", [](const TRecordingPath &p) { return p.Color == 0x0201FF; }},
        // Graphics state
        {"2 1 scale 10 0 translate 0 0 moveto 1 1 lineto", "", "", "AddPoint (20,0) / AddPoint (22,1)", ""},
        {"90 rotate 1 0 moveto", "", "", "AddPoint (0,1)", ""},
        {"45 rotate 45 rotate 1 0 moveto", "", "", "AddPoint (0,1)", ""},
        {"3 1 scale 2 setlinewidth", "", "", "", "", [](const TRecordingPath &p) { return p.LineWidth == 4; }},
        {"gsave 2 2 scale 1 1 moveto grestore 3 3 lineto", "", "", "AddPoint (2,2) / AddPoint (3,3)", "",
         [](const TRecordingPath &p) { return p.ScaleX == 1 && p.ScaleY == 1 && p.Points.size() == 2; }},
        {"2 2 scale grestore 1 1 moveto", "", "2: stack underflow in grestore", "AddPoint (2,2)",
         "EStackUnderflow: stack underflow in grestore",
         [](const TRecordingPath &p) { return p.ScaleX == 2 && p.GStateCount() == 0; }},
        // Definitions that call themselves end the run, whatever the hook says.
        {"/x {x} def x", "",
         "2: Definitions are nested more than 1000 deep at \"x\". Does a definition call itself?", "",
         "EExecutionLimit: Definitions are nested more than 1000 deep at \"x\". Does a definition call itself?", {}, -1,
         true},
        {"/x {x x} def x", "",
         "2: Definitions are nested more than 1000 deep at \"x\". Does a definition call itself?", "",
         "EExecutionLimit: Definitions are nested more than 1000 deep at \"x\". Does a definition call itself?", {}, -1,
         true},
    };

    // Both runs use a fresh interpreter, so no stack, definition or path state passes from one to
    // the other or from row to row.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        {
            // Lives in its own block so that the hook is gone before the second run, which expects
            // exceptions.
            HookScope hook;
            // A minimum of 1 explains why the empty text is expected to report one decimal.
            Interpreter in(1);
            const QString ended = in.run(c.text);
            EXPECT_EQ(ended, c.hookEndsRun ? QStringLiteral("EAbort") : QString());
            EXPECT_EQ(stackText(in.lexer.Stack), QString::fromUtf8(c.stack));
            EXPECT_EQ(hook.Messages.join(QStringLiteral(" / ")), QString::fromUtf8(c.messages));
            EXPECT_EQ(in.path.Events.join(QStringLiteral(" / ")), QString::fromUtf8(c.events));
            // Most rows have no further check, and calling an empty std::function would throw.
            if (c.path) {
                EXPECT_TRUE(c.path(in.path));
            }
            if (c.decimals >= 0) {
                EXPECT_EQ(in.parser.Decimals, c.decimals);
            }
        }
        {
            Interpreter in(1);
            EXPECT_EQ(in.run(c.text), QString::fromUtf8(c.thrown));
        }
    }
}

// The editor's default text, line by line.
const char kDefaultText[] = "/r{%Macro for rectangle. Parameter: width height left bottom\n"
                            "  newpath \n"
                            "  name\n"
                            "  moveto \n"
                            "  dup 0 exch rlineto\n"
                            "  exch 0 rlineto\n"
                            "  0 exch neg rlineto\n"
                            "  closepath\n"
                            "} def\n"
                            "0 0 0 setrgbcolor\n"
                            "/mm{1 mul}def%Macro for dimension mm\n"
                            "/cm{10 mul}def%Macro for dimension cm\n";

// Draws the same rectangle with the editor's definitions, with the project's script header, and
// with both. The macro turns 1000 200 0 0 into the corners (0,0), (0,200), (1000,200) and
// (1000,0).
TEST(Interpreter, DefaultTextAndProjectHeaderDrawARectangle)
{
    ResetGlobalTexts();
    const QByteArray line = "1000 mm 200 mm 0 mm 0 mm (layer1) r stroke";
    const QByteArray header = GT().SScriptHeader.toUtf8();
    // The header is joined with a lone CR, and the third text uses CR LF. All of these have to end
    // a line, because a "%" comment that ran on would swallow the words after it.
    for (const QByteArray &text : {QByteArray(kDefaultText) + line, header + '\r' + line,
                                   header + '\r' + QByteArray(kDefaultText).replace('\n', "\r\n") + line}) {
        Interpreter in;
        // Starts from another colour, so that the 0 checked below shows that the text's own
        // setrgbcolor ran.
        in.path.SetColor(255);
        ASSERT_EQ(in.run(text), QString());
        EXPECT_EQ(in.path.Events.join(QStringLiteral(" / ")),
                  QStringLiteral("NewPath / Name layer1 / AddPoint (0,0) / AddPoint (0,200) / AddPoint (1000,200) / "
                                 "AddPoint (1000,0) / ClosePath / Stroke"));
        EXPECT_EQ(in.lexer.Stack.Count(), 0u);
        EXPECT_EQ(in.path.Color, 0);
        std::vector<QByteArray> names;
        // A definition is stored as "name=body". The third text defines the same words twice, yet
        // the list must hold three names, as a repeated definition replaces the first.
        for (const QByteArray &d : in.lexer.Definitions())
            names.push_back(d.left(d.indexOf('=')));
        EXPECT_EQ(names, (std::vector<QByteArray>{"r", "mm", "cm"}));
        EXPECT_EQ(in.lexer.Definitions()[1], QByteArray("mm= 1 mul"));
    }
    // A line as the DXF converter writes it, and as the editor inserts it.
    Interpreter in;
    // Width and height come from the edges: 100.25 - 12.5 = 87.75 and 40 - 7.5 = 32.50, followed
    // by the left and bottom edge.
    const QString inserted = FormatRectangleCommand(FRect(12.5, 40, 100.25, 7.5), QStringLiteral("Wand"), 2);
    EXPECT_EQ(inserted, QStringLiteral("87.75 mm 32.50 mm 12.50 mm 7.50 mm (Wand) r stroke"));
    ASSERT_EQ(in.run(QByteArray(kDefaultText) + "100 cm 20 mm 0 mm 0 mm (A) r stroke\n" + inserted.toUtf8()),
              QString());
    // The first rectangle accounts for eight events, so the inserted one starts at index 8. Its
    // corners lead back to the edges it was made from: 12.5 + 87.75 = 100.25 and 7.5 + 32.5 = 40.
    EXPECT_EQ(in.path.Events.mid(8).join(QStringLiteral(" / ")),
              QStringLiteral("NewPath / Name Wand / AddPoint (12.5,7.5) / AddPoint (12.5,40) / AddPoint (100.25,40) / "
                             "AddPoint (100.25,7.5) / ClosePath / Stroke"));
    // Comes from 87.75; the 32.50 beside it would count as one decimal.
    EXPECT_EQ(in.parser.Decimals, 2);
}

TEST(Interpreter, LabelsComeBackAsUtf8OrCp1252)
{
    Interpreter in;
    // The encoding is chosen for each label separately. C3 A4 is valid UTF-8 for an a-umlaut,
    // while a lone FC isn't valid and is taken as the Windows-1252 u-umlaut.
    ASSERT_EQ(in.run("(W\xC3\xA4nde) name (M\xFC" "ll) show"), QString());
    EXPECT_EQ(in.path.Events.join(QStringLiteral(" / ")),
              QString::fromUtf8("Name W\xC3\xA4nde / Show M\xC3\xBCll"));
}

// The construction editor's kind of lexer: refuses lineto, takes rlineto
// only along an axis and logs its definitions.
class RefusingLexer : public TRecordingLexer {
public:
    // Keeps its own pointer to the path because the one in TRecordingLexer is private.
    explicit RefusingLexer(TRecordingPath *path) : TRecordingLexer(path), path_(path) {}
    void LineTo() override
    {
        // Takes both operands off before refusing, so that a run which goes on doesn't find them
        // on the stack at the next command.
        Stack.PopFloat();
        Stack.PopFloat();
        RaiseUnsupportedCommand(QStringLiteral("lineto"), QStringLiteral("rlineto"));
    }
    void RLineTo() override
    {
        // dy was pushed last and therefore comes off first.
        const double dy = Stack.PopFloat();
        const double dx = Stack.PopFloat();
        // The product is zero when the line runs along an axis: 5 0 gives 0 and passes, 1 1 gives
        // 1 and is refused. The small limit leaves room for rounding in computed lengths.
        if (std::fabs(dx * dy) >= 1e-8) {
            RaiseUnsupportedCommand(QStringLiteral("rlineto"));
            // RaiseUnsupportedCommand comes back when the hook goes on; without this return the
            // refused line would still be drawn.
            return;
        }
        // Puts the operands back in their original order, as the base method takes them from the
        // stack itself.
        Stack.PushFloat(dx);
        Stack.PushFloat(dy);
        TPSLexer::RLineTo();
    }
    void Def() override
    {
        path_->Record(QStringLiteral("Def"));
        TPSLexer::Def();
    }

private:
    TRecordingPath *path_;
};

TEST(Interpreter, DerivedLexerAndPathGetTheCalls)
{
    // With the hook, the refused lineto leaves the point at (0,0), so 5 0 rlineto leads to (5,0).
    // The refused 1 1 changes nothing either, and 0 5 then leads to (5,5). The last word shows
    // that a command inside a definition also reaches the path.
    const QByteArray text = "/p {closepath} def 0 0 moveto 10 0 lineto 5 0 rlineto 1 1 rlineto 0 5 rlineto p";
    {
        HookScope hook;
        TRecordingPath path;
        RefusingLexer lexer(&path);
        TPSParser parser(&lexer, 0);
        parser.Execute(text);
        EXPECT_EQ(hook.Messages.join(QStringLiteral(" / ")),
                  QStringLiteral("2: Command \"lineto\" is not suppurted. Use \"rlineto\" instead. / "
                                 "2: Command \"rlineto\" is not suppurted."));
        EXPECT_EQ(path.Events.join(QStringLiteral(" / ")),
                  QStringLiteral("Def / AddPoint (0,0) / AddPoint (5,0) / AddPoint (5,5) / ClosePath"));
    }
    {
        // No hook is installed in this block, so the first refusal throws. The events stop after
        // the moveto.
        TRecordingPath path;
        RefusingLexer lexer(&path);
        TPSParser parser(&lexer, 0);
        try {
            parser.Execute(text);
            FAIL() << "lineto was not refused";
        } catch (const ECmdUnsupported &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Command \"lineto\" is not suppurted.\rUse \"rlineto\" instead."));
        }
        EXPECT_EQ(path.Events.join(QStringLiteral(" / ")), QStringLiteral("Def / AddPoint (0,0)"));
    }
    {
        // A hook that refuses to go on: shown once, then the silent abort.
        HookScope hook(false);
        TRecordingPath path;
        RefusingLexer lexer(&path);
        TPSParser parser(&lexer, 0);
        EXPECT_THROW(parser.Execute(text), EAbort);
        // The text holds two refused commands; a single message shows that the run stopped at the
        // first.
        EXPECT_EQ(hook.Messages.size(), 1);
    }
}

TEST(Interpreter, ResetEmptiesDictionaryAndStackOnly)
{
    Interpreter in;
    // moveto takes 3 and 4 and leaves 2 on the stack, so there is a definition, a stack entry and
    // a current point to check after the reset.
    in.parser.Execute("/a {1} def 2 3 4 moveto");
    in.lexer.Reset();
    EXPECT_TRUE(in.lexer.Definitions().empty());
    EXPECT_EQ(in.lexer.Stack.Count(), 0u);
    // The current point is not part of what Reset clears.
    EXPECT_EQ(in.lexer.CurrentX, 3);
    // Counts the built-in commands, which Reset must leave in place. The number has to change when
    // a command is added or removed.
    EXPECT_EQ(in.lexer.CommandNames().size(), 30u);
    EXPECT_EQ(in.lexer.CommandNames().front(), QByteArray("add"));
    EXPECT_EQ(in.parser.FindDefinition("a"), -1);
}

TEST(Interpreter, ReportingWithoutAndWithHook)
{
    // With no hook installed the message isn't shown to anyone, and false tells the caller so; an
    // error doesn't throw here.
    EXPECT_FALSE(ReportPSMessage(QStringLiteral("x"), psmError));
    {
        HookScope hook;
        EXPECT_TRUE(ReportPSMessage(QString(), psmClear));
    }
    {
        HookScope hook(false);
        // A hook that refuses to go on makes a warning return false, but an error throws EAbort.
        // Both still reach the hook, as the list below shows.
        EXPECT_FALSE(ReportPSMessage(QStringLiteral("note"), psmWarning));
        EXPECT_THROW(ReportPSMessage(QStringLiteral("bad"), psmError), EAbort);
        EXPECT_EQ(hook.Messages, QStringList({QStringLiteral("1: note"), QStringLiteral("2: bad")}));
    }
    // A number that belongs to no type still has to give a name, since it ends up in error
    // messages.
    EXPECT_EQ(PSTypeName(4), QStringLiteral("unknown"));
}

TEST(Interpreter, WordBudgetEndsARunThatWouldNotEnd)
{
    // Ten times ten times ... words at a nesting depth of only six.
    const QByteArray text = "/f {nop nop nop nop nop nop nop nop nop nop} def /e {f f f f f f f f f f} def "
                            "/d {e e e e e e e e e e} def /c {d d d d d d d d d d} def "
                            "/b {c c c c c c c c c c} def /a {b b b b b b b b b b} def a";
    {
        Interpreter in;
        // The text would come to a million nops: a calls b 10 times, c runs 100 times, d 1000, e
        // 10 000 and f 100 000 times, with ten nops in each f. The nesting limit of 1000 can't
        // catch that, so the word count has to. The lower budget keeps the test short.
        in.parser.MaxWords = 50'000;
        EXPECT_EQ(in.run(text),
                  QStringLiteral("EExecutionLimit: The text executed more than 50000 words. Does a definition call itself?"));
    }
    {
        HookScope hook;
        Interpreter in;
        in.parser.MaxWords = 50'000;
        // The hook asks to go on, but the limit ends the run all the same, after one message. The
        // interpreter is then used again to show that the count starts afresh.
        EXPECT_EQ(in.run(text), QStringLiteral("EAbort"));
        EXPECT_EQ(hook.Messages.size(), 1);
        // The next run has its own budget.
        EXPECT_EQ(in.run("1 2 add"), QString());
    }
    // A 10 000-line import stays far below the default budget.
    QByteArray import = kDefaultText;
    // With the macros written out a line comes to 34 words: 11 of its own, 8 from the four mm and
    // 15 from r. That makes 340 000 for the whole import.
    for (int i = 0; i < 10000; ++i)
        import += "1000 mm 200 mm " + QByteArray::number(i) + " mm 0 mm (layer" + QByteArray::number(i) +
                  ") r stroke\n";
    Interpreter in;
    EXPECT_EQ(in.run(import), QString());
    // Eight events for each of the 10 000 rectangles.
    EXPECT_EQ(in.path.Events.size(), 80000);
}

TEST(Interpreter, NumbersReadAndWrittenWithPointInAnyLocale)
{
    // German writes a decimal comma, so code that followed the locale would misread 1.5 or print
    // 2,50. Both the C locale and Qt's default are switched, because number code may depend on
    // either.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the German locale is missing (package locales-all)";
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Interpreter in;
    const QString ended = in.run("1.5 2 mul 2.5 (abc) add");
    // The width is 1.25 - 0.5 = 0.75, written as 0.8 with one decimal.
    const QString inserted = FormatRectangleCommand(FRect(0.5, 2, 1.25, 0), QStringLiteral("x"), 1);
    // Both locales are global to the process. They are set back before the checks, with the
    // results already held in variables, so that later tests run with the usual ones.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(ended, QString());
    EXPECT_EQ(stackText(in.lexer.Stack), QStringLiteral("f:3, s:abc 2.50"));
    EXPECT_EQ(inserted, QStringLiteral("0.8 mm 2.0 mm 0.5 mm 0.0 mm (x) r stroke"));
}

TEST(Interpreter, ExecutesTheRestOfAStream)
{
    QByteArray text = "1 2 3 add";
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    // Skips "1 ", so reading from here leaves 2 + 3 = 5 alone on the stack. Had Execute gone back
    // to the start, a 1 would lie below it.
    buffer.seek(2);
    Interpreter in;
    in.parser.Execute(buffer);
    EXPECT_EQ(stackText(in.lexer.Stack), QStringLiteral("i:5"));
}

} // namespace
