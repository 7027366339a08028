package ravo.grid;

import ravo.stub.Log;

/** Stands in for the grid generator's profile. */
public final class GridProfile {
    int nmin;

    public static GridProfile getProfile(int id) {
        Log.call("profile.getProfile", id);
        return new GridProfile();
    }

    public void setNmin(int n) {
        nmin = n;
        Log.call("profile.setNmin", n);
    }
}
