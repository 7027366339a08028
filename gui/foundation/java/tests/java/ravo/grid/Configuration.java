package ravo.grid;

import ravo.stub.Log;

/** Stands in for the grid generator's settings. */
public final class Configuration {
    private Configuration() {}

    public static void setLanguage(int language) { Log.call("grid.setLanguage", language); }
}
