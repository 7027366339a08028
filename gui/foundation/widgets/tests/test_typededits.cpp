// Typed edits driven by keys: what stays, what is undone and what is heard.
#include "TRavoEdit.h"
#include "TSpinValueEdit.h"
#include "TValueEdit.h"
#include "WidgetTestSupport.h"

#include <QClipboard>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>

using namespace ravo;
using namespace widgettest;

namespace {

// One row of the typing table: the edit gets the type and the negative switch, the typed
// characters arrive one key at a time, and the expected text is what remains after the last key.
// Both strings are read as Latin-1.
struct TypingCase {
    TEditType type;
    bool allowNegativ;
    const char *typed;
    const char *expected;
};

// GoogleTest finds this printer by the namespace of its argument, so it has to stay beside
// TypingCase. Without it a failing case would be shown as raw bytes instead of the typed text.
void PrintTo(const TypingCase &c, std::ostream *os)
{
    *os << '"' << c.typed << '"';
}

class TypedEditTest : public ::testing::TestWithParam<TypingCase> {};

// "FloatNeg_MinusOneDot5" and the like.
std::string typingCaseName(const ::testing::TestParamInfo<TypingCase> &info)
{
    // The edit type itself is the index, so the order here must follow the values of etString,
    // etInteger and etFloat.
    static const char *types[] = {"String", "Integer", "Float"};
    std::string name = types[info.param.type];
    name += info.param.allowNegativ ? "Neg_" : "_";
    // GoogleTest refuses punctuation in a case name, so each sign is spelled out: a float
    // "-2.5e+3" with negatives allowed becomes "FloatNeg_Minus2Dot5ePlus3". Names must also be
    // unique within the suite; the "Neg" part is what keeps the two integer cases typed "-12"
    // apart.
    for (const char *p = info.param.typed; *p; ++p) {
        switch (*p) {
        case ',': name += "Comma"; break;
        case '.': name += "Dot"; break;
        case '-': name += "Minus"; break;
        case '+': name += "Plus"; break;
        default: name += *p;
        }
    }
    return name;
}

// Delivers a vertical wheel turn to the middle of the widget and returns once it has been handled,
// so the caller can check the text at once. Qt counts the delta in eighths of a degree; 120 is one
// notch of a usual wheel.
void sendWheel(QWidget *w, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(w, &wheel);
}

} // namespace

TEST_P(TypedEditTest, KeepsOnlyTextOfItsType)
{
    const TypingCase &c = GetParam();
    TRavoEdit edit;
    edit.SetEditType(c.type);
    edit.SetAllowNegativ(c.allowNegativ);
    // Every key is checked against the text as it stands at that moment, so the intermediate texts
    // matter too. For "1.2.3" the text grows to "1.2", the second point is undone, and the "3"
    // then lands behind the "2", which gives "1.23".
    QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.expected)) << "typed " << c.typed;
}

INSTANTIATE_TEST_SUITE_P(Typing, TypedEditTest,
                         ::testing::Values(
                             // a comma counts as the decimal point
                             TypingCase{etFloat, false, "1,5", "1,5"},
                             // an exponent being typed stays
                             TypingCase{etFloat, false, "1.5E-", "1.5E-"},
                             TypingCase{etFloat, true, "-2.5e+3", "-2.5e+3"},
                             // "E" without a mantissa is undone, the "5" stays
                             TypingCase{etFloat, false, "E5", "5"},
                             // a second point makes no number
                             TypingCase{etFloat, false, "1.2.3", "1.23"},
                             // letters of "inf" and "nan" never pass
                             TypingCase{etFloat, false, "inf", ""},
                             TypingCase{etFloat, true, "nan", ""},
                             // a minus is undone unless negatives are allowed
                             TypingCase{etFloat, false, "-1", "1"},
                             TypingCase{etInteger, false, "-12", "12"},
                             TypingCase{etInteger, true, "-12", "-12"},
                             // a minus only at the start, no point or exponent
                             TypingCase{etInteger, true, "1-2", "12"},
                             TypingCase{etInteger, true, "1.5e2", "152"},
                             TypingCase{etString, false, "a,b-E", "a,b-E"}),
                         typingCaseName);

TEST(TypedEdit, UndoneTextRestoresTheCaret)
{
    TRavoEdit edit;
    QTest::keyClicks(&edit, QStringLiteral("12"));
    QTest::keyClick(&edit, Qt::Key_Home);
    // At the start the letter would make "e12", an exponent without a mantissa, so it is undone
    // and the caret must go back to 0 instead of staying behind the vanished letter. The same
    // letter at the end makes "12E", which may still become a number and stays. No type is set, so
    // the default one is tested here.
    QTest::keyClick(&edit, Qt::Key_E, Qt::NoModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    EXPECT_EQ(edit.cursorPosition(), 0);
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClicks(&edit, QStringLiteral("E"));
    EXPECT_EQ(edit.text(), QStringLiteral("12E"));
    EXPECT_EQ(edit.cursorPosition(), 3);
}

TEST(TypedEdit, PastedTextPassesTheSameCheckAndOnChangeSeesOnlyAcceptedText)
{
    TRavoEdit edit;
    // Records every emission of the signal. The comparison at the end therefore fails if refused
    // text is announced even briefly, or if putting the "3" back is announced as a change of its
    // own.
    QStringList changes;
    QObject::connect(&edit, &QLineEdit::textChanged, [&](const QString &t) { changes << t; });
    QTest::keyClicks(&edit, QStringLiteral("3"));
    // Each paste would land behind the "3", for example as "312a". A refused paste is dropped as a
    // whole: the valid "12" at its start is not kept.
    for (const char *refused : {"12a", "inf", "nan", "1e5e"}) {
        QGuiApplication::clipboard()->setText(QString::fromLatin1(refused));
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit.text(), QStringLiteral("3")) << "pasted " << refused;
        EXPECT_EQ(edit.cursorPosition(), 1);
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("4,5"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("34,5"));
    EXPECT_EQ(changes, (QStringList{QStringLiteral("3"), QStringLiteral("34,5")}));
}

TEST(TypedEdit, ClipboardKeysOffRefusesCtrlV)
{
    TRavoEdit edit;
    edit.SetClipboardKeys(false);
    QTest::keyClicks(&edit, QStringLiteral("7"));
    // "78" would be a valid text for this edit, so only the clipboard switch can explain that the
    // "7" stays alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("8"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("7"));
}

// Changing the type checks the text already present: "abc" is no float and is cleared, while "12"
// is valid both as a float and as an integer and survives the change.
TEST(TypedEdit, NewTypeClearsTextThatIsNotOfIt)
{
    TRavoEdit edit;
    edit.SetEditType(etString);
    edit.setText(QStringLiteral("abc"));
    edit.SetEditType(etFloat);
    EXPECT_EQ(edit.text(), QString());
    edit.setText(QStringLiteral("12"));
    edit.SetEditType(etInteger);
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
}

TEST(TypedEdit, CharCaseTurnsTypedPastedAndSetLetters)
{
    TRavoEdit edit;
    edit.SetEditType(etString);
    edit.SetCharCase(ecUpperCase);
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    EXPECT_EQ(edit.text(), QStringLiteral("AB"));
    EXPECT_EQ(edit.cursorPosition(), 2);
    edit.setText(QStringLiteral("cd"));
    EXPECT_EQ(edit.text(), QStringLiteral("CD"));
    // Changing the case also converts the text that is already in the edit, here from "CD" to
    // "cd", without a new setText.
    edit.SetCharCase(ecLowerCase);
    EXPECT_EQ(edit.text(), QStringLiteral("cd"));
}

// The colour written by SetColor is kept apart from the one shown. Green is written while the grey
// is on display, so the edit must return to green and not to the yellow it had on entering
// read-only.
TEST(TypedEdit, ReadOnlyShowsItsColourAndReturnsToTheFormerOne)
{
    TRavoEdit edit;
    QColor yellow(Qt::yellow), green(Qt::green);
    edit.SetColor(yellow);
    edit.SetReadOnly(true);
    EXPECT_EQ(edit.palette().color(QPalette::Base), edit.ColorReadOnly());
    EXPECT_EQ(edit.ColorReadOnly(), QColor(192, 192, 192));
    // A colour written while read-only is the one to return to.
    edit.SetColor(green);
    EXPECT_EQ(edit.palette().color(QPalette::Base), edit.ColorReadOnly());
    edit.SetReadOnly(false);
    EXPECT_EQ(edit.palette().color(QPalette::Base), green);
    EXPECT_FALSE(edit.isReadOnly());
    // Read-only written by property name, as the edit table does, colours too.
    edit.setProperty("readOnly", true);
    EXPECT_EQ(edit.palette().color(QPalette::Base), edit.ColorReadOnly());
}

TEST(ValueEdit, ShowsDigitsSignificantDigitsWithAPoint)
{
    TValueEdit edit;
    // Digits counts significant digits, not decimals: 1234.5678 rounds to 1235, 0.5 gets no zeros
    // added, and 0.000012346 rounds to 1.235 with a three-digit exponent.
    edit.SetDigits(4);
    edit.SetValue(1234.5678);
    EXPECT_EQ(edit.text(), QStringLiteral("1235"));
    edit.SetValue(0.5);
    EXPECT_EQ(edit.text(), QStringLiteral("0.5"));
    edit.SetValue(-0.000012346);
    EXPECT_EQ(edit.text(), QStringLiteral("-1.235E-005"));
}

TEST(ValueEdit, ReadsCommaOrPointAndNothingElse)
{
    TValueEdit edit;
    struct {
        const char *text;
        double value;
    } cases[] = {{"1,5", 1.5}, {"2.25", 2.25}, {"-3e2", -300}, {"abc", 0}, {"inf", 0}, {"nan", 0}, {"", 0}};
    // Text that is no finite number reads as 0 and raises nothing, and that includes "inf" and
    // "nan", which common number parsers accept.
    for (const auto &c : cases) {
        edit.setText(QString::fromLatin1(c.text));
        EXPECT_DOUBLE_EQ(edit.Value(), c.value) << c.text;
    }
}

// Equal bounds switch the clamping off. If the range from 0 to 0 were applied, both 12345 and -7
// would come back as 0.
TEST(ValueEdit, EqualBoundsLeaveTheValueUnclamped)
{
    TValueEdit edit;  // MinValue = MaxValue = 0
    edit.setText(QStringLiteral("12345"));
    EXPECT_DOUBLE_EQ(edit.Value(), 12345);
    edit.SetValue(-7);
    EXPECT_EQ(edit.text(), QStringLiteral("-7"));
    EXPECT_DOUBLE_EQ(edit.Value(), -7);
}

TEST(ValueEdit, BoundsClampWritingAndReading)
{
    TValueEdit edit;  // the page setup's scale
    edit.SetMinValue(0.1);
    edit.SetMaxValue(5);
    edit.SetIncrement(0.1);
    // SetValue clamps before it shows the text, so 0.05 appears as 0.1. Text set directly is
    // clamped when Value reads it, so "7" gives 5.
    edit.SetValue(0.05);
    EXPECT_EQ(edit.text(), QStringLiteral("0.1"));
    edit.setText(QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(edit.Value(), 5);
}

// The steps follow from one another, with an increment of 0.5: the keys lead from 1 to 1.5, 1 and
// 0.5, and the wheel then to 1.5, 4 and 3. Changing one step shifts all the later expectations.
TEST(ValueEdit, StepsByKeysAndWheel)
{
    TValueEdit edit;
    edit.SetIncrement(0.5);
    edit.SetValue(1);
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.text(), QStringLiteral("1.5"));
    QTest::keyClick(&edit, Qt::Key_Down);
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.text(), QStringLiteral("0.5"));
    sendWheel(&edit, 120);
    EXPECT_EQ(edit.text(), QStringLiteral("1.5"));  // 2 x Increment
    sendWheel(&edit, 120, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("4"));  // 5 x Increment
    sendWheel(&edit, -120);
    EXPECT_EQ(edit.text(), QStringLiteral("3"));
}

TEST(ValueEdit, CharacterRules)
{
    // The count runs on through the whole test and is not reset, so each check expects the total
    // so far.
    BeepCounter beeps;
    TValueEdit edit;
    QTest::keyClicks(&edit, QStringLiteral("12"));
    QTest::keyClicks(&edit, QStringLiteral(","));  // becomes the program's point
    QTest::keyClicks(&edit, QStringLiteral("5.,"));  // further separators: dropped silently
    EXPECT_EQ(edit.text(), QStringLiteral("12.5"));
    EXPECT_EQ(beeps.Count, 0);
    QTest::keyClicks(&edit, QStringLiteral("eE3"));  // one exponent letter
    EXPECT_EQ(edit.text(), QStringLiteral("12.5e3"));
    EXPECT_EQ(beeps.Count, 0);
    QTest::keyClicks(&edit, QStringLiteral("x "));  // anything else beeps
    EXPECT_EQ(edit.text(), QStringLiteral("12.5e3"));
    EXPECT_EQ(beeps.Count, 2);
    // With the editor disabled, Backspace and "4" are both refused with a beep, which raises the
    // count from 2 to 4.
    edit.SetEditorEnabled(false);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, QStringLiteral("4"));
    EXPECT_EQ(edit.text(), QStringLiteral("12.5e3"));
    EXPECT_EQ(beeps.Count, 4);
}

TEST(ValueEdit, SpinButtonsStep)
{
    TSpinValueEdit edit;
    edit.resize(80, 24);
    EXPECT_EQ(edit.text(), QStringLiteral("0"));
    // With an increment of 2 the clicks lead from 0 to 2, 4 and back to 2.
    edit.SetIncrement(2);
    QTest::mouseClick(edit.UpButton(), Qt::LeftButton);
    QTest::mouseClick(edit.UpButton(), Qt::LeftButton);
    QTest::mouseClick(edit.DownButton(), Qt::LeftButton);
    EXPECT_EQ(edit.text(), QStringLiteral("2"));
}
