package ravo.grid;

import ravo.stub.Log;

/**
 * Stands in for the grid generator: every segment grows from both ends
 * (t = 10, d = 0) with first sizes 0.5 and 0.4 and factors 1.5 and 2; the
 * element widths are 1, 2, 3 ...  A scripted "gridCode" is returned instead.
 */
public final class Grid {
    private Grid() {}

    public static int generate(int n, double[] lengths, int elements, GridProfile profile, double[] a, int[] b,
                               double[] c, int[] d, double[] w) {
        StringBuilder l = new StringBuilder();
        for (double v : lengths) l.append(v).append(' ');
        Log.call("grid.generate", n, l.toString().trim(), elements, profile.nmin, a.length, b.length, c.length,
                 d.length, w.length);
        int code = Integer.parseInt(Log.get("gridCode", "0"));
        if (code != 0) return code;
        for (int i = 0; i < n; i++) {
            a[2 * i] = 0.5;
            a[2 * i + 1] = 0.4;
            c[2 * i] = 1.5;
            c[2 * i + 1] = 2.0;
            b[i] = 10;
            d[i] = 0;
        }
        for (int k = 0; k < w.length; k++) w[k] = k + 1;
        return 0;
    }

    public static String getErrorMessage(int code) {
        return code == 7 ? null : "Schicht " + code + " ist zu dünn";
    }
}
