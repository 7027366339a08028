package ravo.project;

/** Stands in for the project component. */
public final class V6 {
    private V6() {}

    public static native void processMessages();

    public static void fireProcessMessages() { processMessages(); }
}
