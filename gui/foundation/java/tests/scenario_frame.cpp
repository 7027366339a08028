// The weather editor embedded in a panel through AWT's embedded frame: Qt on
// X11 (run under xvfb-run), a JVM that is not headless.
#include "JavaUnit.h"
#include "RJNI.h"
#include "ScenarioMain.h"
#include "StubAccess.h"
#include "TRJNI.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace ravo;
using ravotest::StubCount;
using ravotest::StubLast;

TEST(JavaBridgeFrame, WeatherEditorFillsThePanel)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QWidget panel;
    panel.setAutoFillBackground(true);
    QPalette palette = panel.palette();
    palette.setColor(panel.backgroundRole(), QColor(10, 120, 200));
    panel.setPalette(palette);
    panel.resize(300, 200);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, 10000));

    ShowWeatherEditor(&panel);  // no bridge yet: nothing happens
    EXPECT_EQ(javaunit::ExistingBridge(), nullptr);

    JavaNewProject();
    ASSERT_TRUE(javaunit::ExistingBridge() && javaunit::ExistingBridge()->Running());
    EXPECT_TRUE(ravotest::Host().Errors.isEmpty()) << ravotest::Host().Errors.join(u'\n').toStdString();
    // The database windows get the hidden parent frame.
    EXPECT_EQ(StubLast("db.initialize").section(u'|', 0, 0), "true");
    ASSERT_EQ(ravotest::StubCall("java/awt/GraphicsEnvironment", "isHeadless", "()Z"), "false");

    ShowWeatherEditor(&panel);
    EXPECT_EQ(StubLast("climate.getWeatherEditor"), QStringLiteral("%1|300|200").arg(10 * 65536 + 120 * 256 + 200));
    EXPECT_EQ(StubLast("climate.setWeatherEditorVisible"), "true");
    ResizeWeatherEditor(&panel);
    EXPECT_EQ(ravotest::StubCall("ravo/climate/V6", "editorSize", "()Ljava/lang/String;"), "296x196");

    // The same panel keeps its frame; after hiding, showing makes a new one.
    ShowWeatherEditor(&panel);
    EXPECT_EQ(StubCount("climate.getWeatherEditor"), 1);
    HideWeatherEditor();
    EXPECT_EQ(javaunit::ExistingBridge()->WeatherFrame(), nullptr);
    ShowWeatherEditor(&panel);
    EXPECT_EQ(StubCount("climate.getWeatherEditor"), 2);
    EXPECT_EQ(ravotest::StubCall("ravo/climate/V6", "editorSize", "()Ljava/lang/String;"), "300x200");

    FreeBridge();  // frames disposed, the JVM destroyed while the panel lives
}

int main(int argc, char **argv) { return ravotest::RunScenario(argc, argv, 2); }
