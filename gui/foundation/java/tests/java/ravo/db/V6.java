package ravo.db;

import java.awt.Window;
import ravo.stub.Log;

/** Stands in for the database component: material windows and lists. */
public final class V6 {
    private V6() {}

    public static native void processMessages();
    public static native void displayTopic(int topic);
    public static native void block(boolean on);
    public static native void setResult(String text);
    public static native int getMonitorNum();
    public static native void setHelpId(int helpId);

    public static void initialize(Window parent, String databasePath, int language, int unitId, int hostCode) {
        Log.call("db.initialize", parent != null, databasePath, language, unitId, hostCode);
    }

    public static void setUnitId(int id) { Log.call("db.setUnitId", id); }

    public static void closeDB() { Log.call("db.closeDB"); }

    public static void showmdb(Window parent, int monitor, boolean select) {
        Log.call("db.showmdb", parent != null, monitor, select);
    }

    /** Answers at once, twice, within the call: the program must take the last text later. */
    public static void editMaterial(Window parent, int monitor, String material) {
        Log.call("db.editMaterial", parent != null, monitor, material);
        setResult("first " + material);
        setResult("edited " + material);
    }

    public static void setRatC2(boolean on) { Log.call("db.setRatC2", on); }

    public static int getNumberOfLanguages() { return 3; }

    public static String getLanguage(int index, int language) { return "Sprache " + index + "/" + language; }

    // getNoOfDrivRainCoeff is left out: a component without it.

    public static int getDrivRainCoeffId(int index) { return 100 + index; }
    public static String getDrivRainCoeffDesc(int index, int selector) {
        return "Schlagregen " + index + "/" + selector;
    }
    public static String getDrivRainCoeffR1(int index) { return "0.0" + index; }
    public static String getDrivRainCoeffR2(int index) { return "0.2" + index; }

    public static int getNoOfHeatTransfer() { return 2; }
    public static int getHeatTransferId(int index) { return 200 + index; }
    public static String getHeatTransferDesc(int index) { return "Wärmeübergang ²"; }
    public static String getHeatTransfer(int index, boolean flag) { return (flag ? "25" : "7.7") + "/" + index; }
    public static String getHeatTransferRadiant(int index, boolean flag) {
        return (flag ? "0.6" : "0") + "/" + index;
    }
    public static String getHeatTransferResistance(int index, boolean flag) {
        return (flag ? "0.04" : "0.13") + "/" + index;
    }
    public static boolean getHeatTransferIsRainRelevant(int index, boolean flag) { return flag && index == 1; }

    public static int getNoOfSdValue(boolean exterior) { return exterior ? 4 : 1; }
    public static int getSdValueId(int index, boolean exterior) { return (exterior ? 300 : 350) + index; }
    public static String getSdValueDesc(int index, boolean exterior) {
        return (exterior ? "außen " : "innen ") + index;
    }
    public static String getSdValue(int index, boolean exterior) { return exterior ? "0.1" : "2"; }

    public static int getNoOfReflectionShort() { return 5; }
    public static int getReflectionShortId(int index) { return 400 + index; }
    public static String getReflectionShortDesc(int index) { return "Schnee " + index; }
    public static String getReflectionShort(int index) { return "0.7"; }

    public static int getNoOfAbsEm() { return 6; }

    public static int getAbsEmId(int index) {
        if (index == 99) throw new IllegalArgumentException("no entry 99");
        return 500 + index;
    }

    public static String getAbsEmDesc(int index) {
        if (index == 99) throw new IllegalArgumentException("no entry 99");
        return "Putz " + index;
    }

    public static String getAbsorption(int index) {
        if (index == 99) throw new IllegalArgumentException("no entry 99");
        return "0.6";
    }

    public static String getEmission(int index) {
        if (index == 99) throw new IllegalArgumentException("no entry 99");
        return "0.9";
    }

    public static String getVersion() {
        if (Log.get("versionThrows", null) != null) throw new IllegalStateException("version unavailable");
        return "3.1";
    }

    // Triggers of the natives for the tests.

    public static void fireBlock(boolean on) { block(on); }

    public static void fireHelpId(int helpId) { setHelpId(helpId); }

    public static void fireTopic(int topic) { displayTopic(topic); }

    /** Two results from another Java thread. */
    public static void fireResultsOnThread(String first, String second) throws InterruptedException {
        Thread t = new Thread(() -> {
            setResult(first);
            setResult(second);
            block(true);
            setHelpId(77);
            processMessages();
        });
        t.start();
        t.join();
    }

    public static void fireProcessMessages() { processMessages(); }
}
