package ravo.climate;

import java.awt.Container;
import ravo.stub.Log;

/** Stands in for the climate component: the weather editor and its data. */
public final class V6 {
    private static Container editorContainer;

    private V6() {}

    public static native void setModified();
    public static native void displayTopic(int topic);
    public static native void block(boolean on);
    public static native int getMonitorNum();
    public static native void setFocusToWeatherTab(int tab);
    public static native String getCurrentDir();
    public static native void setWeatherTabConstraints(int width, int height);
    public static native void setHelpId(int helpId);
    public static native String getVersion();

    public static void initialize(String climatePath, int language, int unitId, int hostCode, int defaultMap,
                                  int hostFlag) {
        Log.call("climate.initialize", climatePath, language, unitId, hostCode, defaultMap, hostFlag);
    }

    public static void setUnitId(int id) { Log.call("climate.setUnitId", id); }

    public static void exceptionOccurred(Throwable t) { Log.call("climate.exceptionOccurred", t.getMessage()); }

    public static void hidePopups() { Log.call("climate.hidePopups"); }

    public static int getSelectedRegionId() {
        Log.call("climate.getSelectedRegionId");
        return Integer.parseInt(Log.get("regionId", "12"));
    }

    public static void selectWeather(int side) { Log.call("climate.selectWeather", side); }

    public static String getWeatherFileName(int id) {
        Log.call("climate.getWeatherFileName", id);
        return "Wetter " + id + ".wet";
    }

    public static String getXMLString() {
        Log.call("climate.getXMLString");
        return Log.get("xml", "<Climate/>");
    }

    public static void setXMLString(String xml) {
        Log.call("climate.setXMLString", xml);
        Log.set("xml", xml);
    }

    public static String getGeoData(String fileName) {
        Log.call("climate.getGeoData", fileName);
        return Log.get("geo", "");
    }

    public static void getWeatherEditor(int colour, Container container) {
        editorContainer = container;
        Log.call("climate.getWeatherEditor", colour, container.getWidth(), container.getHeight());
    }

    public static void setWeatherEditorVisible(boolean visible) {
        Log.call("climate.setWeatherEditorVisible", visible);
        if (editorContainer != null) editorContainer.setVisible(visible);
    }

    /** Size of the container the editor was handed, "w x h". */
    public static String editorSize() {
        return editorContainer == null ? "" : editorContainer.getWidth() + "x" + editorContainer.getHeight();
    }

    public static void onNewProject() { Log.call("climate.onNewProject"); }

    // Triggers of the natives for the tests.

    public static void fireModified() { setModified(); }

    public static void fireConstraints(int width, int height) { setWeatherTabConstraints(width, height); }

    public static void fireTopicAndFocus(int topic, int tab) {
        displayTopic(topic);
        setFocusToWeatherTab(tab);
    }

    /** The answers of the host natives, joined by "|". */
    public static String askHost() {
        return getCurrentDir() + "|" + getVersion() + "|" + getMonitorNum();
    }
}
