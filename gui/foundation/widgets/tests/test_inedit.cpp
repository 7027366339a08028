// The in-place edit tells its owner why it is being left.
#include "TInEdit.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ravo;
using namespace widgettest;

namespace {

// The handler notes each reason and answers with allowExit. That is false at first, so a test that
// wants the edit to leave must say so.
class InEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(300, 200);
        // The host is the parent of both edits and deletes them with itself.
        other = new QLineEdit(&host);
        other->move(10, 100);
        edit = new TInEdit(&host);
        edit->move(10, 10);
        edit->SetOnGoingOff([this](TInEdit *sender, TGoingOffReason reason, const QString &value, bool &allow) {
            EXPECT_EQ(sender, edit);
            reasons.push_back(reason);
            lastValue = value;
            allow = allowExit;
        });
    }

    // Keys and focus changes mean something only in an active window, and the focus may arrive
    // late, so the helper waits for it. Its ASSERTs end the helper, not the test.
    void showEdit()
    {
        ASSERT_TRUE(showActive(host));
        edit->show();
        edit->setFocus();
        ASSERT_TRUE(waitFor([this] { return edit->hasFocus(); }));
    }

    QWidget host;
    QLineEdit *other = nullptr;
    TInEdit *edit = nullptr;
    std::vector<TGoingOffReason> reasons;
    QString lastValue;
    bool allowExit = false;
};

} // namespace

TEST_F(InEditTest, HiddenAtCreation)
{
    EXPECT_TRUE(edit->isHidden());
}

TEST_F(InEditTest, KeysGiveTheirReasons)
{
    showEdit();
    edit->setText(QStringLiteral("ab"));
    // With "ab" the caret can stand at 0, 1 or 2. Plain Left leaves only from 0 and plain Right
    // only from 2; at 1 both just move the caret. Ctrl+Left leaves even from 1.
    struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int caret;
        TGoingOffReason reason;  // goNone: the edit keeps the key
    } cases[] = {
        {Qt::Key_Tab, Qt::NoModifier, 1, goRTab},
        {Qt::Key_Tab, Qt::ShiftModifier, 1, goLTab},
        {Qt::Key_Backtab, Qt::ShiftModifier, 1, goLTab},
        {Qt::Key_Return, Qt::NoModifier, 1, goEnter},
        {Qt::Key_PageUp, Qt::NoModifier, 1, goPgUp},
        {Qt::Key_PageDown, Qt::NoModifier, 1, goPgDn},
        {Qt::Key_Home, Qt::ControlModifier, 1, goHome},
        {Qt::Key_End, Qt::ControlModifier, 1, goEnd},
        {Qt::Key_Up, Qt::NoModifier, 1, goUp},
        {Qt::Key_Down, Qt::NoModifier, 1, goDown},
        {Qt::Key_Left, Qt::NoModifier, 0, goLeft},
        {Qt::Key_Left, Qt::ControlModifier, 1, goLeft},
        {Qt::Key_Right, Qt::NoModifier, 2, goRight},
        {Qt::Key_Left, Qt::NoModifier, 1, goNone},
        {Qt::Key_Right, Qt::NoModifier, 1, goNone},
        {Qt::Key_Home, Qt::NoModifier, 1, goNone},
    };
    for (const auto &c : cases) {
        reasons.clear();
        // Keys the edit keeps move the caret, so each row sets its own position.
        edit->setCursorPosition(c.caret);
        QTest::keyClick(edit, c.key, c.modifiers);
        if (c.reason == goNone)
            EXPECT_TRUE(reasons.empty()) << "key " << c.key;
        else
            EXPECT_EQ(reasons, std::vector<TGoingOffReason>{c.reason}) << "key " << c.key;
        // Every exit is refused here, so the edit has to stay in place for the next row.
        EXPECT_TRUE(edit->isVisible());
        EXPECT_TRUE(edit->hasFocus());
    }
    EXPECT_EQ(lastValue, QStringLiteral("ab"));
}

TEST_F(InEditTest, RefusedEscapeBeepsOnceAndKeepsTheFocus)
{
    showEdit();
    BeepCounter beeps;
    QTest::keyClick(edit, Qt::Key_Escape);
    // A single reason shows that refusing the key does not lead on to a second question about lost
    // focus.
    EXPECT_EQ(reasons, std::vector<TGoingOffReason>{goEscape});
    EXPECT_EQ(beeps.Count, 1);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_TRUE(edit->isVisible());
}

TEST_F(InEditTest, AllowedEnterHidesTheEditAndTheParentTakesTheFocus)
{
    showEdit();
    allowExit = true;
    BeepCounter beeps;
    QTest::keyClick(edit, Qt::Key_Return);
    // Hiding the edit takes its focus away, which must not ask again with goNone. Qt would hand
    // the focus on to the next widget in tab order, so other is checked for not having it.
    EXPECT_EQ(reasons, std::vector<TGoingOffReason>{goEnter});
    EXPECT_TRUE(edit->isHidden());
    EXPECT_EQ(beeps.Count, 0);
    EXPECT_FALSE(other->hasFocus());
}

TEST_F(InEditTest, LosingTheFocusAsksAndARefusalTakesItBack)
{
    showEdit();
    BeepCounter beeps;
    other->setFocus();
    // Here goNone is a real reason, focus lost without a key, unlike in the key table. setFocus
    // reports the loss at once, so reason and beep are checked directly, while the focus coming
    // back is waited for.
    EXPECT_EQ(reasons, std::vector<TGoingOffReason>{goNone});
    EXPECT_EQ(beeps.Count, 1);
    EXPECT_TRUE(waitFor([this] { return edit->hasFocus(); }));
    allowExit = true;
    reasons.clear();
    other->setFocus();
    EXPECT_EQ(reasons, std::vector<TGoingOffReason>{goNone});
    EXPECT_TRUE(edit->isHidden());
}
