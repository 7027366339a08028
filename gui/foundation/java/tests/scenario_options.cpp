// The JVM's options as the stand-in components see them: the options file,
// the program's "-D" arguments and the class path of the program folder.
#include "RJNI.h"
#include "ScenarioMain.h"
#include "SpecialFolders.h"
#include "StubAccess.h"

#include <gtest/gtest.h>

using namespace ravo;

TEST(JavaBridgeOptions, StubSeesTheOptionsFileTheArgumentsAndTheClassPath)
{
    JavaNewProject();
    ASSERT_EQ(ravotest::StubCount("climate.onNewProject"), 1);
    const QString program = QString::fromStdString(platform::programDir()) + u'/';
    EXPECT_EQ(ravotest::StubProperty("app"), program + "lib");
    EXPECT_EQ(ravotest::StubProperty("x"), "1");
    EXPECT_EQ(ravotest::StubProperty("java.class.path"),
              program + ":" + program + "lib/Z-copy.JAR:" + program + "lib/a-stubs.jar:" + program +
                  "lib/ext/b-copy.jar");
    // The argument and the lines of the options file, and no other ones.
    EXPECT_EQ(ravotest::StubCall("ravo/stub/Log", "inputArguments", "()Ljava/lang/String;"),
              "-Dx=1 -Xcheck:jni -XX:-UsePerfData -Xmx64m -Dapp=" + program + "lib");
    // The heap option before the comment took effect.
    const int heap = ravotest::StubCall("ravo/stub/Log", "maxHeapMiB", "()I").toInt();
    EXPECT_GT(heap, 0);
    EXPECT_LE(heap, 64);
    EXPECT_TRUE(ravotest::Host().Errors.isEmpty());
    EXPECT_TRUE(ravotest::Messages().isEmpty());
}

int main(int argc, char **argv) { return ravotest::RunScenario(argc, argv, 1); }
