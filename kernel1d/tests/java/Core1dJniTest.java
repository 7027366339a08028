// Calls the natives of the one-dimensional kernel in a real JVM.  Argument:
// the library.
import static ext.Core1d.*;
import static ravo.test.JniChecks.*;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.DoubleBuffer;

public class Core1dJniTest {
    // Progress objects: one that counts and may ask to stop, one that throws.
    public static final class Progress {
        int calls;
        int stopFrom; // answer 1 from this call on, 0 = never
        int lastId;

        public void doOnProgress(int id, int[] abort) {
            ++calls;
            lastId = id;
            if (abort[0] != 0)
                throw new IllegalStateException("abort flag not reset");
            if (stopFrom > 0 && calls >= stopFrom)
                abort[0] = 1;
        }
    }

    public static final class Throwing {
        int calls;

        public void doOnProgress(int id, int[] abort) {
            ++calls;
            throw new IllegalStateException("stop here");
        }
    }

    public static final class NotBound {
    }

    // A two-layer wall of 15 interior nodes, heat only.  itmax 1 and a tiny
    // convergence limit make every pass fail (for the adaptive control).
    static int wall(boolean failing) {
        int id = ravoCreateContext();
        double[] x = new double[16];
        int[] ks = new int[15];
        for (int i = 0; i < 16; ++i)
            x[i] = i < 11 ? 0.01 * i : 0.1 + 0.01 * (i - 10);
        for (int i = 0; i < 15; ++i)
            ks[i] = i < 10 ? 1 : 2;
        eq("grid", ravoSetGrid1(id, 16, x, 0, false, 0.0, ks, 0, false), 0);
        double[] urf = {1.0, 1.0, 0.3, 0.8, 0.2};
        eq("parameters", ravoSetParameterExt1(id, 1, 0, 0, 0, 0, 0, 1, 0, 0, failing ? 1 : 0, 2, 2, 5, urf, 0, false,
                failing ? 1e-30 : 1e-10, 100, failing ? 1 : 100, 0, 1, 0, 0.0, 0, 1, 0), 0);
        eq("surfaces", ravoSetSurfaceCondition(id, 101325, 8, -0.01, 0, 0, 0, 0, 0, 25, -0.01, 0, 0, 0, 0, 0), 0);
        double[] lx = {0.0};
        for (int k = 1; k <= 2; ++k) {
            eq("material", ravoSetMaterial(id, k, k == 1 ? 2000 : 50, 0.3, 1000, 0), 0);
            double[] ly = {k == 1 ? 1.0 : 0.05};
            eq("conductivity", ravoSetMaterialFunction1(id, k, 4, 0, 1, lx, 0, false, ly, 0, false), 0);
            eq("dry conductivity", ravoSetMaterialFunction1(id, k, 5, 0, 0, null, 0, false, null, 0, false), 0);
        }
        eq("climate", ravoTransBound(id, 8, -0.01, 20, 0.5, 0, 0, 0, 25, -0.01, -10, 0.8, 0, 0, 0, 101325), 0);
        return id;
    }

    public static void main(String[] args) {
        System.load(args[0]);
        final int n = 17;

        // Threads and the logical mapping.
        setNumThreads(1);
        check("getMaxThreads", getMaxThreads() >= 1);
        int[] i1 = {9}, bt = {9}, bf = {9};
        eq("checkbool", checkbool1(-1, i1, 0, false, bt, 0, false, bf, 0, false), -1 ^ 1);
        eq("checkbool i", i1[0], 0);
        eq("checkbool true", bt[0], 1);

        // A step with Java arrays (the profiles two doubles in) and one with
        // direct buffers must agree.
        int id = wall(false);
        double[] te = new double[n + 2], fi = new double[n + 2], w = new double[n + 2];
        java.util.Arrays.fill(fi, 0.5);
        te[0] = te[1] = 999.0;
        int[] it = {0}, flag = {-1};
        double[] resfi = {0}, reste = {0};
        eq("step with arrays", ravoStep1(id, 3600, n, te, 16, false, fi, 16, false, w, 16, false, it, 0, false,
                resfi, 0, false, reste, 0, false, flag, 0, false, null), 0);
        eq("flag", flag[0], 0);
        eq("offset kept the first doubles", te[0] + te[1], 1998.0);
        eq("air node at the offset", te[2], 20.0);
        check("iterations", it[0] >= 1);
        int id2 = wall(false);
        ByteBuffer raw = ByteBuffer.allocateDirect(8 * (n + 1)).order(ByteOrder.nativeOrder());
        DoubleBuffer teb = raw.asDoubleBuffer();
        DoubleBuffer fib = doubles(n), wb = doubles(n), rf = doubles(1), rt = doubles(1);
        for (int i = 0; i < n; ++i)
            fib.put(i, 0.5);
        int[] it2 = {0}, flag2 = {-1};
        eq("step with buffers", ravoStep1(id2, 3600, n, teb, 8, true, fib, 0, true, wb, 0, true, it2, 0, false,
                rf, 0, true, rt, 0, true, flag2, 0, false, null), 0);
        boolean same = true;
        for (int i = 0; i < n; ++i)
            same = same && teb.get(i + 1) == te[i + 2];
        check("buffers and arrays agree", same);
        eq("nothing written before the offset", teb.get(0), 0.0);

        // Queries through triples.
        double[] flute = new double[n - 1], fluh = new double[n - 1], fludif = new double[n - 1],
                flukap = new double[n - 1];
        double[] tq = java.util.Arrays.copyOfRange(te, 2, n + 2), fq = java.util.Arrays.copyOfRange(fi, 2, n + 2);
        eq("flux", ravoGetFlux1(id, n, tq, 0, false, fq, 0, false, flute, 0, false, fluh, 0, false, fludif, 0,
                false, flukap, 0, false), 0);
        check("flux at the w surface", Math.abs(flute[0] - 8 * (tq[0] - tq[1])) < 1e-9);
        double[] a = {0}, b = {0}, c = {0}, d = {0};
        eq("surface coefficients", ravoGetSurfaceCoeff1(id, a, 0, false, b, 0, false, c, 0, false, d, 0, false), 0);
        eq("alfaw", a[0], 8.0);
        double[] lam = {0};
        eq("callam", ravoCallam1(id, 2, 0.0, 10.0, lam, 0, false), 0);
        eq("lambda", lam[0], 0.05);
        double[] g = new double[16];
        eq("grid back", ravoGetGrid1(id, 16, g, 0, false), 0);
        eq("grid end", g[15], 0.1 + 0.01 * 5);

        // Refusals before the C entry: a too-short array, a negative or
        // misaligned offset, a null array the entry needs, an offset with a
        // null object.
        throwsIt("too short", ArrayIndexOutOfBoundsException.class,
                () -> ravoGetGrid1(id, 16, new double[15], 0, false));
        throwsIt("too short for the step", ArrayIndexOutOfBoundsException.class,
                () -> ravoStep1(id, 3600, n, new double[n - 1], 0, false, fi, 0, false, w, 0, false, it, 0, false,
                        resfi, 0, false, reste, 0, false, flag, 0, false, null));
        throwsIt("negative offset", ArrayIndexOutOfBoundsException.class,
                () -> ravoGetGrid1(id, 16, g, -8, false));
        throwsIt("misaligned offset", ArrayIndexOutOfBoundsException.class,
                () -> ravoGetGrid1(id, 15, g, 4, false));
        throwsIt("null array", NullPointerException.class, () -> ravoGetGrid1(id, 16, null, 0, false));
        throwsIt("offset with null", IllegalArgumentException.class, () -> ravoGetGrid1(id, 16, null, 8, false));

        // Progress: one call per pass; a callback object without
        // doOnProgress is reported and the step completes.
        Progress p = new Progress();
        ravoStep1(id, 3600, n, te, 16, false, fi, 16, false, w, 16, false, it, 0, false, resfi, 0, false, reste, 0,
                false, flag, 0, false, p);
        eq("one progress call", p.calls, 1);
        eq("progress id", p.lastId, id);
        eq("step without doOnProgress", ravoStep1(id, 3600, n, te, 16, false, fi, 16, false, w, 16, false, it, 0,
                false, resfi, 0, false, reste, 0, false, flag, 0, false, new NotBound()), 0);

        // An abort before the first adaptive try ends the step; the flag
        // says that sub-stepping had begun.
        int id3 = wall(true);
        double[] t3 = new double[n], f3 = new double[n], w3 = new double[n];
        java.util.Arrays.fill(f3, 0.5);
        Progress stop = new Progress();
        stop.stopFrom = 2;
        int[] flag3 = {-1};
        eq("aborted step", ravoStep1(id3, 3600, n, t3, 0, false, f3, 0, false, w3, 0, false, it, 0, false, resfi, 0,
                false, reste, 0, false, flag3, 0, false, stop), 0);
        eq("calls before the abort", stop.calls, 2);
        eq("flag of the aborted step", flag3[0], 2 | 8);
        eq("start state restored", t3[1], 0.0);

        // An exception in doOnProgress stops the step and reaches the caller.
        Throwing thrower = new Throwing();
        throwsIt("exception from doOnProgress", IllegalStateException.class,
                () -> ravoStep1(id3, 3600, n, t3, 0, false, f3, 0, false, w3, 0, false, it, 0, false, resfi, 0,
                        false, reste, 0, false, flag3, 0, false, thrower));
        eq("no call after the exception", thrower.calls, 1);

        for (int k : new int[] {id, id2, id3})
            eq("delete", ravoDeleteContext(k), 0);
        finish();
    }
}
