// The checks of the Java callers that the JNI libraries' tests run: each
// check counts as passed or failed, a failure is printed, and finish()
// prints "N passed, M failed" and ends the program with 0 only when nothing
// failed.
package ravo.test;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.DoubleBuffer;
import java.nio.IntBuffer;

public final class JniChecks {
    private static int passed;
    private static int failed;

    private JniChecks() {
    }

    public interface Body {
        void run();
    }

    public static void check(String what, boolean ok) {
        if (ok) {
            ++passed;
        } else {
            ++failed;
            System.out.println("FAILED: " + what);
        }
    }

    public static void eq(String what, double actual, double expected) {
        check(what + " (got " + actual + ", expected " + expected + ")", actual == expected);
    }

    public static void throwsIt(String what, Class<?> type, Body body) {
        try {
            body.run();
            check(what + ": no exception", false);
        } catch (Throwable t) {
            check(what + ": " + t, type.isInstance(t));
        }
    }

    // Direct buffers of n doubles or ints in the machine's byte order.
    public static DoubleBuffer doubles(int n) {
        return ByteBuffer.allocateDirect(8 * n).order(ByteOrder.nativeOrder()).asDoubleBuffer();
    }

    public static IntBuffer ints(int n) {
        return ByteBuffer.allocateDirect(4 * n).order(ByteOrder.nativeOrder()).asIntBuffer();
    }

    public static void finish() {
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
