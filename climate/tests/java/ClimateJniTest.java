// Calls the natives of the climate library in a real JVM and checks what they
// give back. Arguments: the library, the test data folder, a scratch folder.
import static ravo.ext.libRavoClimate.*;
import static ravo.test.JniChecks.*;

import java.nio.DoubleBuffer;
import java.nio.IntBuffer;
import java.nio.charset.StandardCharsets;

public class ClimateJniTest {
    public static void main(String[] args) {
        System.load(args[0]);
        final String data = args[1];
        final String rac = data + "/climate/hourly3.rac";

        // Types, texts and parameter lists.
        eq("type of a .rac", getClimateType(rac), 2);
        eq("type of no name", getClimateType(null), 0);
        eq("supports .csv", supports("x.csv"), 0);
        check("decodeError", "Index out of bounds".equals(decodeError(-98)));
        check("decodeError without text", "".equals(decodeError(500)));
        check("file name of an unknown id", "ID NOT VALID".equals(getFileName(424242L)));
        final int[] count = new int[1];
        final int[] numbers = new int[36];
        getParamInfo1(rac, count, 0, false, numbers, 0, false);
        eq("parameter count", count[0], 6);
        eq("last parameter number", numbers[5], 5);
        eq("unused number", numbers[6], -1);
        getParamInfoDerivated1(3, count, 0, false, numbers, 0, false);
        eq("Ashrae parameter count", count[0], 6);
        eq("Ashrae first number", numbers[0], 27);
        throwsIt("36 numbers need room", ArrayIndexOutOfBoundsException.class,
                 () -> getParamInfo1(rac, count, 0, false, new int[35], 0, false));

        // A file climate, stepped through arrays.
        final int[] id = new int[1];
        eq("setClimateFile", setClimateFile1(id, 0, false, rac, 6, new double[6], 0, false), 0);
        final long climate = id[0];
        check("a positive id", climate > 0);
        eq("start", startCalcS(climate, 2001, 1, 1, 0.0), 0);
        final double[] p = new double[1];
        final double[] t = new double[1];
        final double[] rh = new double[1];
        final double[] expected = {1, 2, 3, 1};
        for (int step = 0; step < 4; ++step) {
            if (step > 0) {
                eq("step", nextTimeStepS(climate, 1.0, 0), 0);
            }
            eq("getClimateData", getClimateData1(climate, p, 0, false, t, 0, false, rh, 0, false), 0);
            eq("temperature of step " + step, t[0], expected[step]);
        }
        final int[] steps = new int[1];
        eq("number of steps", getNumberOfTimeStepsS1(climate, steps, 0, false), 0);
        eq("steps", steps[0], 3);
        final double[] lon = new double[1];
        final double[] lat = new double[1];
        eq("location", getLongitudeLatitude1(climate, lon, 0, false, lat, 0, false), 0);
        eq("longitude", lon[0], 8.5);
        eq("latitude", lat[0], 45.25);
        check("station name", "Test station".equals(getStationName(climate)));
        check("file name", rac.equals(getFileName(climate)));
        eq("faulty line", getFaultyLineNumber(climate), 0);
        eq("manual month", setManualMonth(climate, 7), 0);

        // A direct buffer and a primitive array give the same results.
        eq("restart", startCalcS(climate, 2001, 1, 1, 12.0), 0);
        final DoubleBuffer basic = doubles(3);
        eq("getClimateData into a buffer", getClimateData1(climate, basic, 0, true, basic, 8, true, basic, 16, true), 0);
        getClimateData1(climate, p, 0, false, t, 0, false, rh, 0, false);
        eq("pressure", basic.get(0), p[0]);
        eq("temperature", basic.get(1), t[0]);
        eq("humidity", basic.get(2), rh[0]);
        final double[][] arrays = new double[12][1];
        final DoubleBuffer outputs = doubles(12);
        eq("oriented into arrays", getOrientedClimateData1(climate, 2, 0.3, 1.2, 0.1, 0.2,
                arrays[0], 0, false, arrays[1], 0, false, arrays[2], 0, false, arrays[3], 0, false,
                arrays[4], 0, false, arrays[5], 0, false, arrays[6], 0, false, arrays[7], 0, false,
                arrays[8], 0, false, arrays[9], 0, false, arrays[10], 0, false, arrays[11], 0, false), 0);
        eq("oriented into a buffer", getOrientedClimateData1(climate, 2, 0.3, 1.2, 0.1, 0.2,
                outputs, 0, true, outputs, 8, true, outputs, 16, true, outputs, 24, true, outputs, 32, true,
                outputs, 40, true, outputs, 48, true, outputs, 56, true, outputs, 64, true, outputs, 72, true,
                outputs, 80, true, outputs, 88, true), 0);
        for (int i = 0; i < 12; ++i) {
            eq("oriented output " + (i + 1), outputs.get(i), arrays[i][0]);
        }
        check("the sun is up at noon", arrays[8][0] > 0.0);
        final double[] arrays2 = new double[12];
        eq("oriented with coefficients", getOrientedClimateData21(climate, 2, 0.3, 1.2, 0.1, 0.2, 1, 2, 3, 4,
                arrays2, 0, false, arrays2, 8, false, arrays2, 16, false, arrays2, 24, false, arrays2, 32, false,
                arrays2, 40, false, arrays2, 48, false, arrays2, 56, false, arrays2, 64, false, arrays2, 72, false,
                arrays2, 80, false, arrays2, 88, false), 0);
        // Windward (wind from the south), wind speed 2: windward factor 3 x 2 + 2 + 1.
        eq("coefficients change the heat transfer", arrays2[7], 3 * 2.0 + 2 + 1);
        eq("same incidence", arrays2[8], arrays[8][0]);
        final int[] extNumbers = {1, 11, 99};
        final double[] extValues = {0, 0, -7};
        final IntBuffer extDirect = ints(3);
        extDirect.put(extNumbers).rewind();
        final DoubleBuffer extOut = doubles(3);
        extOut.put(2, -7);
        eq("ext from arrays", getClimateDataExt1(climate, 2, 0.3, 1.2, 0, 0, 3, extNumbers, 0, false, extValues, 0,
                false), 0);
        eq("ext from buffers", getClimateDataExt1(climate, 2, 0.3, 1.2, 0, 0, 3, extDirect, 0, true, extOut, 0,
                true), 0);
        eq("ext temperature", extValues[0], t[0]);
        eq("ext incidence", extValues[1], arrays[8][0]);
        eq("ext unknown number untouched", extValues[2], -7);
        for (int i = 0; i < 3; ++i) {
            eq("ext buffer value " + i, extOut.get(i), extValues[i]);
        }
        eq("ext2", getClimateDataExt21(climate, 2, 0.3, 1.2, 0, 0, 1, 2, 3, 4, 3, extNumbers, 0, false, extValues,
                0, false), 0);
        final double[] sun = new double[2];
        eq("sun angles", getSunAngles1(climate, sun, 0, false, sun, 8, false), 0);
        check("sun height at noon", sun[0] > 0.2);
        final int[] available = new int[2];
        eq("channel", channelAvailable1(climate, 0, available, 0, false), 0);
        eq("TA available", available[0], 1);
        final IntBuffer channels = ints(2);
        channels.put(0, 6).put(1, 19);
        final IntBuffer flags = ints(2);
        eq("channels", channelAvailableExt1(climate, 2, channels, 0, true, flags, 0, true), 0);
        eq("HREL available", flags.get(0), 1);
        eq("RN missing", flags.get(1), 0);
        final int[] codes = {0, 129};
        final double[] values = new double[2];
        eq("values", getValueExt1(climate, codes, 0, false, values, 0, false, 2), 0);
        eq("height", values[1], 250);

        // Byte offsets, null objects and bounds.
        final double[] three = {9, 9, 9};
        eq("value at a byte offset", getValue1(climate, 6, three, 16, false), 0);
        eq("untouched before the offset", three[0], 9);
        eq("written at the offset", three[2], rh[0]);
        eq("null array passes a null pointer", getValue1(climate, 6, null, 0, false), 0);
        throwsIt("null array with an offset", IllegalArgumentException.class,
                 () -> getValue1(climate, 6, null, 8, false));
        throwsIt("offset past the end", ArrayIndexOutOfBoundsException.class,
                 () -> getValue1(climate, 6, new double[2], 16, false));
        throwsIt("negative offset", ArrayIndexOutOfBoundsException.class,
                 () -> getValue1(climate, 6, new double[2], -8, false));
        throwsIt("misaligned offset", ArrayIndexOutOfBoundsException.class,
                 () -> getValue1(climate, 6, new double[2], 4, false));
        throwsIt("misaligned buffer offset", ArrayIndexOutOfBoundsException.class,
                 () -> getValue1(climate, 6, doubles(2), 4, true));
        throwsIt("buffer too small", ArrayIndexOutOfBoundsException.class,
                 () -> getValue1(climate, 6, doubles(1), 8, true));
        throwsIt("wrong element type", IllegalArgumentException.class,
                 () -> getValue1(climate, 6, new int[4], 0, false));
        throwsIt("array passed as a buffer", IllegalArgumentException.class,
                 () -> getValue1(climate, 6, new double[4], 0, true));
        final int[] untouched = {-5};
        throwsIt("parameters shorter than their count", ArrayIndexOutOfBoundsException.class,
                 () -> setClimateFile1(untouched, 0, false, rac, 6, new double[5], 0, false));
        eq("the C function was not called", untouched[0], -5);
        throwsIt("values shorter than their count", ArrayIndexOutOfBoundsException.class,
                 () -> getValueExt1(climate, codes, 0, false, new double[1], 0, false, 2));

        // Derived indoor climate.
        final int[] derived = new int[1];
        eq("WTA", setClimateDerivated1(derived, 0, false, climate, 0, 1, new double[] {0}, 0, false), 0);
        eq("start WTA", startCalcS(derived[0], 2001, 6, 3, 23.0), 0);
        getClimateData1(derived[0], p, 0, false, t, 0, false, rh, 0, false);
        eq("WTA class 0 on day 154", t[0], 22.0);
        eq("count below one", setClimateDerivated1(derived, 0, false, climate, 0, 0, null, 0, false), -95);

        // Helpers.
        final double[] day = new double[1];
        final DoubleBuffer dayDirect = doubles(1);
        eq("DateToRVJD", DateToRVJD1(1, 1, 2004, 0.0, 0, day, 0, false), 0);
        eq("DateToRVJD into a buffer", DateToRVJD1(1, 1, 2004, 0.0, 0, dayDirect, 0, true), 0);
        eq("day number", day[0], 731460);
        eq("same day number", dayDirect.get(0), day[0]);
        eq("leap day refused", DateToRVJD1(29, 2, 2004, 0.0, 0, day, 0, false), 107);
        final int[] dmy = new int[3];
        final double[] hour = new double[1];
        eq("RVJDToDate", RVJDToDate1(731460.5, 0, dmy, 0, false, dmy, 4, false, dmy, 8, false, hour, 0, false), 0);
        eq("day", dmy[0], 1);
        eq("month", dmy[1], 1);
        eq("year", dmy[2], 2004);
        eq("hour", hour[0], 12);
        final double[] series = {1, 2, 3, 4, 5, 6, 7, 8};
        final double[] smoothed = new double[8];
        final DoubleBuffer seriesDirect = doubles(8);
        seriesDirect.put(series).rewind();
        final DoubleBuffer smoothedDirect = doubles(8);
        eq("average", average1(series, 0, false, smoothed, 0, false, 8, 3), 0);
        eq("average of buffers", average1(seriesDirect, 0, true, smoothedDirect, 0, true, 8, 3), 0);
        eq("first mean", smoothed[0], (8 + 1 + 2) / 3.0);
        for (int i = 0; i < 8; ++i) {
            eq("buffer mean " + i, smoothedDirect.get(i), smoothed[i]);
        }
        eq("average width 0", average1(series, 0, false, smoothed, 0, false, 8, 0), -96);
        eq("getMGR", getMGR(0, 2, 0, 0.0), 1.04578240861111e-04);
        eq("getHL", getHL(1e-4, 1, 99.0, 250.0), 1e-4 * 136000 / 0.2 / 250 * 3600);
        final byte[] name = "x.rac\0".getBytes(StandardCharsets.UTF_8);
        eq("no information to a parameter", getInfoToParam1(name, 0, false, 35, count, 0, false, null, 0, false), 25);
        throwsIt("a name without its zero", ArrayIndexOutOfBoundsException.class,
                 () -> getInfoToParam1("x.epw".getBytes(StandardCharsets.UTF_8), 0, false, 35, count, 0, false,
                                       null, 0, false));
        eq("setDebug", setDebug(0), 0);
        check("printCDate", !Double.isNaN(printCDate(36526.0, 946684800L)));

        // All climates at once, then none.
        eq("start all", startCalc(2001, 1, 1, 0.0), 0);
        eq("step all", nextTimeStep(1.0, 0), 0);
        eq("finalize one", finalizeClimateS(derived[0]), 0);
        eq("finalize all", finalizeClimate(), 0);
        check("gone", "ID NOT VALID".equals(getFileName(climate)));

        finish();
    }
}
