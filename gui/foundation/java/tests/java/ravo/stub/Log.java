package ravo.stub;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/** Call log and scripted answers of the stand-in components. */
public final class Log {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, String> lastArgs = new HashMap<>();
    private static final Map<String, String> script = new HashMap<>();

    private Log() {}

    /** Records a call: its name and its arguments joined by "|". */
    public static synchronized void call(String name, Object... args) {
        StringBuilder sb = new StringBuilder();
        for (int i = 0; i < args.length; i++) {
            if (i > 0) sb.append('|');
            sb.append(args[i]);
        }
        calls.add(name);
        lastArgs.put(name, sb.toString());
    }

    public static synchronized int count(String name) {
        int n = 0;
        for (String c : calls) if (c.equals(name)) n++;
        return n;
    }

    /** Arguments of the last call of that name, or null. */
    public static synchronized String last(String name) {
        return lastArgs.get(name);
    }

    /** Every call in order, joined by ",". */
    public static synchronized String order() {
        return String.join(",", calls);
    }

    public static synchronized void clear() {
        calls.clear();
        lastArgs.clear();
    }

    public static synchronized void set(String key, String value) {
        if (value == null) script.remove(key); else script.put(key, value);
    }

    public static synchronized String get(String key, String fallback) {
        String v = script.get(key);
        return v == null ? fallback : v;
    }

    public static String property(String key) {
        return System.getProperty(key);
    }

    /** The heap limit of the JVM in MiB. */
    public static int maxHeapMiB() {
        return (int) (Runtime.getRuntime().maxMemory() / (1024 * 1024));
    }

    /** The options the JVM was started with, joined by " ". */
    public static String inputArguments() {
        return String.join(" ", java.lang.management.ManagementFactory.getRuntimeMXBean().getInputArguments());
    }
}
