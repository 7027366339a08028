// The natives that act on the program's windows and the result timer, with
// a QApplication and real windows (offscreen).
#include "JavaUnit.h"
#include "RJNI.h"
#include "ScenarioMain.h"
#include "StubAccess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace ravo;
using ravotest::StubCall;
using ravotest::StubCount;

namespace {

constexpr int kWait = 10000;  // [ms] generous: the machine may be busy

struct Delivery {
    QStringList texts;
    QObject *sender = nullptr;
    qint64 at = -1;  // [ms] on the test's clock
};

// The handler holds references, so d and clock must outlive the delivery. Texts are appended, not
// replaced, so a second delivery would show up as a second entry.
TResultHandler recordInto(Delivery &d, const QElapsedTimer &clock)
{
    return [&d, &clock](QObject *sender, const QString &text) {
        d.texts << text;
        d.sender = sender;
        d.at = clock.elapsed();
    };
}

// The block tests act on whichever window is active, so this waits until Qt reports w as such. A
// timeout ends only this function; the calling test goes on with the failure recorded.
void activate(QWidget &w)
{
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&w] { return QApplication::activeWindow() == &w; }, kWait));
}

} // namespace

// Runs first: the weather editor's text is asked for only after a change.
TEST(JavaBridgeGui, WeatherXmlCallsNoJavaUntilModified)
{
    // Starts non-empty, so that the empty text below proves that WeatherXML cleared it.
    QString text = "old";
    WeatherXML(false, text);
    EXPECT_EQ(text, "");
    // Holds only while no earlier test of this process has started the bridge.
    EXPECT_EQ(javaunit::ExistingBridge(), nullptr);
    JavaNewProject();
    WeatherXML(false, text);
    EXPECT_EQ(StubCount("climate.getXMLString"), 0);

    StubCall("ravo/climate/V6", "fireModified", "()V");
    EXPECT_TRUE(WeatherModified());
    WeatherXML(false, text);
    EXPECT_EQ(text, "<Climate/>");
    EXPECT_EQ(StubCount("climate.getXMLString"), 1);
    // Fetching the text used up the change: the next read gives empty text and the count stays at
    // 1.
    EXPECT_FALSE(WeatherModified());
    WeatherXML(false, text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(StubCount("climate.getXMLString"), 1);

    SetWeatherModified(true);
    // The flag was set just before, so the check below shows that handing over a new text resets
    // it.
    SetWeatherXML(QStringLiteral("<Klima Ort=\"Öhringen\"/>"));
    EXPECT_FALSE(WeatherModified());
    // With true the text is fetched although nothing is modified, which takes the count from 1 to
    // 2. The umlaut shows that non-ASCII text survives both directions.
    WeatherXML(true, text);
    EXPECT_EQ(text, QStringLiteral("<Klima Ort=\"Öhringen\"/>"));
    EXPECT_EQ(StubCount("climate.getXMLString"), 2);
}

TEST(JavaBridgeGui, ResultsWithinTheCallArriveOnceAfterIt)
{
    QElapsedTimer clock;
    Delivery d;
    EditMaterialInDatabase(QStringLiteral("Ziegel"), recordInto(d, clock));
    clock.start();
    EXPECT_EQ(ravotest::StubLast("db.editMaterial"), "false|0|Ziegel");
    // The handler runs from the result timer, which needs the event loop; qWaitFor below is the
    // first to run it.
    EXPECT_TRUE(d.texts.isEmpty()) << "delivered within the Java call";
    ASSERT_TRUE(QTest::qWaitFor([&d] { return !d.texts.isEmpty(); }, kWait));
    EXPECT_EQ(d.texts, QStringList{"edited Ziegel"});
    EXPECT_EQ(d.sender, &ResultTimer());
    EXPECT_GE(d.at, TDBResultTimer::kInterval);
    // Nothing is left to deliver a second time.
    EXPECT_FALSE(ResultTimer().Enabled());
    EXPECT_FALSE(ResultTimer().ResultHandler);
}

TEST(JavaBridgeGui, ResultsFromAJavaThreadArriveOnceOnTheGuiThread)
{
    QWidget form;
    activate(form);
    QElapsedTimer clock;
    Delivery d;
    SelectMaterialFromDatabase(recordInto(d, clock));
    EXPECT_EQ(ravotest::StubLast("db.showmdb"), "false|0|true");

    // The thread ends before the call returns; its acts wait in the queue.
    StubCall("ravo/db/V6", "fireResultsOnThread", "(Ljava/lang/String;Ljava/lang/String;)V",
             {JObj(ravotest::StubString("Kalkputz")), JObj(ravotest::StubString("Lehmputz"))});
    clock.start();
    EXPECT_TRUE(d.texts.isEmpty());
    // Still enabled, because the thread's block(true) is queued and the event loop has not run
    // since.
    EXPECT_TRUE(form.isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&d] { return !d.texts.isEmpty(); }, kWait));
    // Two texts went in and one delivery comes out, holding the second: "Lehmputz" has displaced
    // "Kalkputz".
    EXPECT_EQ(d.texts, QStringList{"Lehmputz"});
    EXPECT_GE(d.at, TDBResultTimer::kInterval);
    EXPECT_FALSE(ResultTimer().Enabled());
    // block(true) and setHelpId(77) of that thread acted on the GUI thread.
    EXPECT_FALSE(form.isEnabled());
    EXPECT_EQ(form.property(kHelpContextProperty).toInt(), 77);

    // Ends the block while form still exists; one left held would keep the next test's first block
    // from disabling its window.
    StubCall("ravo/db/V6", "fireBlock", "(Z)V", {JBool(false)});
    EXPECT_TRUE(form.isEnabled());
}

TEST(JavaBridgeGui, TwoBlocksDisableTheActiveWindowOnce)
{
    QWidget first, second;
    activate(first);
    StubCall("ravo/db/V6", "fireBlock", "(Z)V", {JBool(true)});
    EXPECT_FALSE(first.isEnabled());

    activate(second);
    // This block comes from another Java class than the first, so the check below also shows that
    // both share one block state.
    StubCall("ravo/climate/V6", "block", "(Z)V", {JBool(true)});
    EXPECT_TRUE(second.isEnabled()) << "a second block disabled another window";
    StubCall("ravo/db/V6", "fireHelpId", "(I)V", {JInt(31)});
    // While the block is held, the help id goes to the blocked window and not to the active one.
    EXPECT_EQ(first.property(kHelpContextProperty).toInt(), 31);
    EXPECT_FALSE(second.property(kHelpContextProperty).isValid());

    // Unblocking enables the active window and brings the blocked one back.
    StubCall("ravo/db/V6", "fireBlock", "(Z)V", {JBool(false)});
    // Two block(true) calls are undone by a single block(false), so blocks are not counted.
    EXPECT_TRUE(second.isEnabled());
    EXPECT_TRUE(first.isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&first] { return QApplication::activeWindow() == &first; }, kWait));
}

TEST(JavaBridgeGui, ProcessMessagesRunsTheQueueOfTheGuiThread)
{
    bool ran = false;
    // A queued call is only posted, even from the same thread. ran can therefore be true after
    // StubCall only if the native itself ran the event queue before returning.
    QMetaObject::invokeMethod(qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    StubCall("ravo/project/V6", "fireProcessMessages", "()V");
    EXPECT_TRUE(ran);
    // Reset, so that the second class has to prove the same by itself.
    ran = false;
    QMetaObject::invokeMethod(qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    StubCall("ravo/db/V6", "fireProcessMessages", "()V");
    EXPECT_TRUE(ran);
}

// Kind 2, since Qt aborts when a QWidget is made without a QApplication.
int main(int argc, char **argv) { return ravotest::RunScenario(argc, argv, 2); }
