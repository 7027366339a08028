// The weather editor embedded through AWT's embedded frame: the scenario
// runs under xvfb-run with Qt on X11 and a JVM that is not headless.
#include "BridgeFolder.h"

#include <gtest/gtest.h>

TEST(JavaBridgeFrame, WeatherEditorEmbeddedInAPanel)
{
    const ravotest::Prepared p = ravotest::prepare("frame", SCENARIO_FRAME, true);
    ravotest::expectClean(ravotest::run(p, {"-a"}, {"QT_QPA_PLATFORM=xcb"}, XVFB_RUN));
}
