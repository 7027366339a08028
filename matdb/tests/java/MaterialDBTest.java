// Calls every native of the material database library in a real JVM and
// checks what comes back.  Arguments: the library, the shipped database, a
// scratch folder.  The user's folders and the key come from the environment.
import static ravo.test.JniChecks.*;

import java.lang.ref.WeakReference;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.DoubleBuffer;
import java.nio.IntBuffer;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

import ravo.ext.MaterialDB;

public class MaterialDBTest {
    private static final String USER = "USERDB";

    private static void eq(String what, Object actual, Object expected) {
        check(what + " (got " + actual + ", expected " + expected + ")",
              actual == null ? expected == null : actual.equals(expected));
    }

    private static DoubleBuffer doubles(double... values) {
        DoubleBuffer b = ByteBuffer.allocateDirect(8 * values.length).order(ByteOrder.nativeOrder()).asDoubleBuffer();
        b.put(values);
        return b;
    }

    /** Every callback method of the library, recording what arrives. */
    public static class Recorder {
        final List<String> rows = new ArrayList<>();
        final List<Object[]> materials = new ArrayList<>();
        final List<Object[]> constructions = new ArrayList<>();
        int ends;
        int endId = 12345;
        boolean throwOnRow;

        private void row(int flag, String text) {
            if (flag == 16) {
                ++ends;
            } else {
                rows.add(text);
                if (throwOnRow) {
                    throw new IllegalStateException("thrown by the callback");
                }
            }
        }

        public void onMaterial(int id, String name, String info, int[] catalogs, int color, double q1, double q2,
                double q3, double q4, double q5, double q6, double q7, double q8, double q9, double q10, double q11,
                double q12, double q13, double q14, double q15, boolean isProduct, String productInfo,
                int manufacturer, long date, long update, double[] thickness, boolean g1, int m1, double[] x1,
                double[] y1, boolean g2, int m2, double[] x2, double[] y2, boolean g3, int m3, double[] x3,
                double[] y3, boolean g4, int m4, double[] x4, double[] y4, boolean g5, int m5, double[] x5,
                double[] y5, boolean g6, int m6, double[] x6, double[] y6, boolean g7, int m7, double[] x7,
                double[] y7, int flag) {
            Object[] all = {id, name, info, catalogs, color,
                new double[] {q1, q2, q3, q4, q5, q6, q7, q8, q9, q10, q11, q12, q13, q14, q15}, isProduct,
                productInfo, manufacturer, date, update, thickness,
                new boolean[] {g1, g2, g3, g4, g5, g6, g7}, new int[] {m1, m2, m3, m4, m5, m6, m7},
                new double[][] {x1, x2, x3, x4, x5, x6, x7}, new double[][] {y1, y2, y3, y4, y5, y6, y7}, flag};
            if (flag == 16) {
                endId = id;
                materials.add(all);
            }
            row(flag, id + " " + name);
            if (flag != 16) {
                materials.add(all);
            }
        }

        public void onUserMaterial(String alias, int id, String name, String info, int[] catalogs, int color,
                double q1, double q2, double q3, double q4, double q5, double q6, double q7, double q8, double q9,
                double q10, double q11, double q12, double q13, double q14, double q15, long date, long update,
                double[] thickness, boolean g1, int m1, double[] x1, double[] y1, boolean g2, int m2, double[] x2,
                double[] y2, boolean g3, int m3, double[] x3, double[] y3, boolean g4, int m4, double[] x4,
                double[] y4, boolean g5, int m5, double[] x5, double[] y5, boolean g6, int m6, double[] x6,
                double[] y6, boolean g7, int m7, double[] x7, double[] y7, int flag) {
            if (flag == 16) {
                endId = id;
            } else {
                materials.add(new Object[] {alias, id, name, catalogs,
                    new double[] {q1, q2, q3, q4, q5, q6, q7, q8, q9, q10, q11, q12, q13, q14, q15}, date, update,
                    thickness, new double[][] {x1, x2, x3, x4, x5, x6, x7}});
            }
            row(flag, id + " " + name);
        }

        public void onConstruction(int id, String name, String info, int[] catalogs, double r, int[] elements,
                int[] positions, double[] thicknesses, int[] types, long date, long update, int flag) {
            if (flag != 16) {
                constructions.add(new Object[] {id, elements, positions, thicknesses, types});
            } else {
                endId = id;
            }
            row(flag, id + " " + name);
        }

        public void onUserConstruction(String alias, int id, String name, String info, int[] catalogs, double r,
                int[] elements, int[] positions, double[] thicknesses, int[] types, long date, long update,
                int flag) {
            onConstruction(id, name, info, catalogs, r, elements, positions, thicknesses, types, date, update, flag);
        }

        public void onCatalog(int id, int parent, String name, String info, int flag) {
            row(flag, id + " " + parent + " " + name);
        }

        public void onUserCatalog(String alias, int id, int parent, String name, int flag) {
            if (flag == 16 && (id != 0 || parent != 0 || name != null)) {
                rows.add("bad end call");
            }
            row(flag, alias + " " + id + " " + parent + " " + name);
        }

        public void onRainLoadAshraeFE(int id, int sortid, String name, String exposure, double fe, int flag) {
            row(flag, name + " " + exposure + " " + fe);
        }

        public void onRainLoadAshraeFD(int id, int sortid, String name, double fd, int flag) {
            row(flag, name + " " + fd);
        }

        public void onRainLoadZBP(int id, int sortid, String name, double r1, double r2, int flag) {
            row(flag, name + " " + r1 + " " + r2);
        }

        public void onSurfaceSd(int id, int sortid, int side, String name, double sd, double perm, int flag) {
            row(flag, name + " " + sd);
        }

        public void onReflection(int id, int sortid, String name, double r, int flag) {
            row(flag, name + " " + r);
        }

        public void onAbsorptionEmission(int id, int sortid, String name, double a, double e, int flag) {
            row(flag, name + " " + a + " " + e);
        }

        public void onShading(int id, int sortid, String name, String info, double a, double e, int flag) {
            row(flag, name + " " + a);
        }

        public void onMaterialNameTranslation(int id, int languageId, String text, int flag) {
            row(flag, languageId + " " + text);
        }

        String imageEnd;

        public void onImage(int id, String path, byte[] bytes, int flag) {
            if (flag == 16) {
                imageEnd = id + " " + path + " " + bytes.length;
            }
            row(flag, id + " " + bytes.length);
        }

        final List<String> versions = new ArrayList<>();

        public void onVersion(String library, String sqlite, String db, String user, String dbVersion) {
            versions.add(library + "|" + dbVersion);
        }
    }

    /** An update callback: answers the period query with 5 s and records the changes. */
    public static class Updates {
        final List<String> calls = new ArrayList<>();
        final List<Boolean> daemon = new ArrayList<>();
        int periodQueries;

        public synchronized int onUpdate(String alias, Integer dataId, Integer catalogId, int flag) {
            if (alias == null && flag == 8) {
                ++periodQueries;
                return 5000;
            }
            calls.add(alias + " " + dataId + " " + catalogId + " " + flag);
            daemon.add(Thread.currentThread().isDaemon());
            notifyAll();
            return 0;
        }

        synchronized boolean waitFor(int n, long millis) throws InterruptedException {
            long end = System.currentTimeMillis() + millis;
            while (calls.size() < n && System.currentTimeMillis() < end) {
                wait(Math.max(1, end - System.currentTimeMillis()));
            }
            return calls.size() >= n;
        }
    }

    private static Recorder query(String what, int expected, java.util.function.ToIntFunction<Recorder> call) {
        Recorder r = new Recorder();
        eq(what, call.applyAsInt(r), expected);
        eq(what + ": one end call", r.ends, 1);
        return r;
    }

    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        final String shipped = args[1];
        final String scratch = args[2];
        final MaterialDB db = new MaterialDB();
        db.initIDs();

        // General natives.
        eq("default alias", db.mdbGetDefaultUserAlias(), USER);
        eq("code of 1", db.mdbISO639_1ForLanId(1), "en");
        eq("code of 99", db.mdbISO639_1ForLanId(99), null);
        eq("index of de", db.mdbLanIdForISO639_1("de"), 0);

        // Open: the handle lands in the slot; a null slot opens nothing.
        final Updates updates = new Updates();
        final int[] slot = {0};
        eq("open", db.mdbOpen1(slot, 0, false, shipped, 1, 1, updates), 0);
        final long h = slot[0];
        check("handle " + h, h > 0);
        eq("period asked once", updates.periodQueries, 1);
        eq("open without a slot", db.mdbOpen1(null, 0, false, shipped, 1, 1, null), -21);
        // A second instance, its handle in a direct buffer, polls for the
        // changes of the first.
        final Updates other = new Updates();
        final IntBuffer otherSlot = ints(2);
        eq("open into a buffer", db.mdbOpen1(otherSlot, 4, true, shipped, 1, 1, other), 0);
        final long h2 = otherSlot.get(1);
        check("second handle " + h2, h2 > 0 && h2 != h);
        eq("the buffer's first int untouched", otherSlot.get(0), 0);

        Recorder version = new Recorder();
        eq("version", db.mdbGetVersion(h, version), 0);
        eq("version report", version.versions, Arrays.asList("1.6.4-162.RELEASE|2.7"));

        // Shipped materials: the quantities and functions in the bridge order.
        Recorder all = query("all materials", 0, r -> db.mdbFindAllMaterials(h, r));
        eq("materials", all.rows, Arrays.asList("10 Lime plaster", "11 Brick", "14 Mineral wool", "15 Lehmputz"));
        Object[] lime = all.materials.get(0);
        check("quantities in bridge order " + Arrays.toString((double[]) lime[5]), Arrays.equals((double[]) lime[5],
                new double[] {1600, 0.3, 850, 0.7, 12, 30, 250, 0.8, 10, 0.05, 3, 0.001, 0.0002, 0.8, 8}));
        check("generated flags in bridge order", Arrays.equals((boolean[]) lime[12],
                new boolean[] {true, false, true, false, false, false, false}));
        check("generation modes in bridge order", Arrays.equals((int[]) lime[13], new int[] {0, 1, 0, 0, 0, 0, 0}));
        eq("storage points", ((double[][]) lime[14])[0].length, 3);
        eq("mu(w) points, sixth in bridge order", ((double[][]) lime[14])[5].length, 2);
        eq("product", lime[6], true);
        eq("date", lime[9], 1L);
        // The closing call of a query without rows carries an empty record.
        Recorder none = query("no such material", 0, r -> db.mdbGetMaterial(h, 9999, r));
        Object[] empty = none.materials.get(0);
        eq("empty id", empty[0], 0);
        eq("empty name", empty[1], "");
        eq("empty catalogs", ((int[]) empty[3]).length, 0);
        check("empty date is now", Math.abs((Long) empty[9] - System.currentTimeMillis() / 1000) < 600);
        eq("empty flag", empty[16], 16);
        query("materials of catalog 1000", 0, r -> db.mdbFindMaterialsByCatalog(h, 1000, r));
        query("material catalogs", 0, r -> db.mdbFindMaterialCatalogsByCatalog(h, 0, r));
        query("construction catalogs", 0, r -> db.mdbFindConstructionCatalogsByCatalog(h, 1, r));
        query("constructions", 0, r -> db.mdbFindAllConstructions(h, r));
        query("constructions of 105", 0, r -> db.mdbFindConstructionsByCatalog(h, 105, r));
        Recorder wall = query("construction 1", 0, r -> db.mdbGetConstruction(h, 1, r));
        check("layers by position", Arrays.equals((int[]) wall.constructions.get(0)[1], new int[] {11, 14, 10}));
        query("ashrae fe", 0, r -> db.mdbGetRainLoadAshraeFE(h, 0, r));
        query("ashrae fd", 0, r -> db.mdbGetRainLoadAshraeFD(h, r));
        query("zbp", 0, r -> db.mdbGetRainLoadZBP(h, 1, r));
        query("sd", 0, r -> db.mdbGetSurfaceSd(h, 0, r));
        query("reflection", 0, r -> db.mdbGetReflection(h, r));
        query("absorption", 0, r -> db.mdbGetAbsorptionEmission(h, r));
        query("shading", 0, r -> db.mdbGetShading(h, r));
        query("names", 0, r -> db.mdbFindTranslatedNames(h, 0, 10, r));
        Recorder image = query("image", 0, r -> db.mdbFindImageById(h, 10, true, r));
        eq("image bytes", image.rows, Arrays.asList("10 21", "10 24", "10 21"));
        Recorder noImage = new Recorder();
        db.mdbFindImageById(h, 9999, false, noImage);
        eq("closing call of an image query", noImage.imageEnd, "9999 null 0");
        query("logo", 0, r -> db.mdbFindLogoById(h, 7, false, r));

        // A callback object without the method: -21, and the lookup's error.
        throwsIt("no onMaterial", NoSuchMethodError.class, () -> db.mdbFindAllMaterials(h, new Object()));
        // A callback that throws: the query ends, and Java sees the
        // replacement exception; no Java call is made while it is pending.
        final Recorder throwing = new Recorder();
        throwing.throwOnRow = true;
        try {
            int rc = db.mdbFindAllMaterials(h, throwing);
            check("no exception after a throwing callback, rc " + rc, false);
        } catch (Exception e) {
            eq("replacement exception", e.getClass(), Exception.class);
            eq("replacement message", e.getMessage(), "exception occurred");
        }
        eq("no further rows once it threw", throwing.rows.size(), 1);

        // User catalogs: the new number lands at byte offset 4 of an int[2];
        // offset 8 is refused before anything is written.
        final int[] two = new int[2];
        eq("add catalog", db.mdbUserAddMaterialCatalog1(h, USER, two, 4, false, -1, "Putze"), 0);
        eq("number at offset 4", two[1], -2);
        eq("int before it untouched", two[0], 0);
        throwsIt("offset 8 of an int[2]", ArrayIndexOutOfBoundsException.class,
                 () -> db.mdbUserAddMaterialCatalog1(h, USER, two, 8, false, -1, "Steine"));
        final IntBuffer cat = ints(1);
        eq("add catalog into a buffer", db.mdbUserAddMaterialCatalog1(h, USER, cat, 0, true, -1, "Steine"), 0);
        eq("number in the buffer", cat.get(0), -3);
        Recorder cats = query("user catalogs", 0, r -> db.mdbUserFindAllMaterialCatalogs(h, USER, r));
        eq("user catalogs", cats.rows, Arrays.asList("USERDB -1 -1 User-defined", "USERDB -2 -1 Putze",
                                                     "USERDB -3 -1 Steine"));
        eq("update", db.mdbUserUpdateMaterialCatalog(h, USER, -3, -2, "Kalk", 0), 0);
        eq("remove", db.mdbUserRemoveMaterialCatalog(h, USER, -3), 0);
        Recorder removedCats = query("removed catalogs", 0, r -> db.mdbUserFindAllRemovedMaterialCatalogs(h, USER, r));
        eq("removed catalogs", removedCats.rows, Arrays.asList("USERDB -3 -2 Kalk"));
        eq("restore", db.mdbUserRestoreMaterialCatalog(h, USER, -3), 0);
        eq("delete with a child", db.mdbUserDeleteMaterialCatalog(h, USER, -2), -6);
        eq("its text", db.mdbGetLastError(h), "Catalog has childs");
        db.mdbClearError(h);
        eq("cleared", db.mdbGetLastError(h), "");
        eq("delete", db.mdbUserDeleteMaterialCatalog(h, USER, -3), 0);
        final int[] ccat = new int[1];
        eq("construction catalog", db.mdbUserAddConstructionCatalog1(h, USER, ccat, 0, false, -1, "Wände"), 0);
        eq("its number", ccat[0], -2);
        eq("update construction catalog", db.mdbUserUpdateConstructionCatalog(h, USER, -2, -1, "Wände außen", 0), 0);
        query("construction catalogs", 0, r -> db.mdbUserFindAllConstructionCatalogs(h, USER, r));
        eq("remove construction catalog", db.mdbUserRemoveConstructionCatalog(h, USER, -2), 0);
        Recorder removedCc = query("removed construction catalogs", 0,
                                   r -> db.mdbUserFindAllRemovedConstructionCatalogs(h, USER, r));
        eq("removed construction catalogs", removedCc.rows, Arrays.asList("USERDB -2 -1 Wände außen"));
        eq("restore construction catalog", db.mdbUserRestoreConstructionCatalog(h, USER, -2), 0);

        // A user material from arrays and buffers; dates pass as 64 bits.
        final int[] mat = new int[1];
        final double[] x = {0, 0.5, 1};
        final double[] y = {1, 2, 3};
        final DoubleBuffer ny = doubles(7, 8);
        eq("save material", db.mdbUserSaveMaterial1(h, USER, mat, 0, false, 1, new int[] {-2}, 0, false,
                "Eigenputz", "Info", 99, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 5000000000L,
                5000000001L, 2, new double[] {0.01, 0.02}, 0, false,
                1, 0, 3, x, 0, false, y, 0, false, 0, 0, 0, null, 0, false, null, 0, false,
                0, 0, 0, null, 0, false, null, 0, false, 1, 0, 2, x, 8, false, ny, 0, true,
                0, 0, 0, null, 0, false, null, 0, false, 0, 0, 1, x, 16, false, y, 16, false,
                0, 0, 0, null, 0, false, null, 0, false), 0);
        eq("material number", mat[0], -1);
        throwsIt("more points than the array holds", ArrayIndexOutOfBoundsException.class,
                 () -> db.mdbUserSaveMaterial1(h, USER, null, 0, false, 1, new int[] {-2}, 0, false, "Zu lang", null,
                        0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 0, 0, null, 0, false,
                        0, 0, 4, x, 0, false, y, 0, false, 0, 0, 0, null, 0, false, null, 0, false,
                        0, 0, 0, null, 0, false, null, 0, false, 0, 0, 0, null, 0, false, null, 0, false,
                        0, 0, 0, null, 0, false, null, 0, false, 0, 0, 0, null, 0, false, null, 0, false,
                        0, 0, 0, null, 0, false, null, 0, false));
        Recorder back = query("user material", 0, r -> db.mdbUserGetMaterial(h, USER, -1, r));
        eq("end call number", back.endId, -1);
        Object[] m = back.materials.get(0);
        eq("alias", m[0], USER);
        eq("name", m[2], "Eigenputz");
        check("quantities round trip", Arrays.equals((double[]) m[4],
                new double[] {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
        eq("date of 5000000000", m[5], 5000000000L);
        eq("update", m[6], 5000000001L);
        double[][] xs = (double[][]) m[8];
        check("lambda(w) points from offset 8", Arrays.equals(xs[3], new double[] {0.5, 1}));
        check("mu(w) point from offset 16", Arrays.equals(xs[5], new double[] {1}));
        query("all user materials", 0, r -> db.mdbUserFindAllMaterials(h, USER, r));
        eq("null alias is refused", db.mdbUserFindAllMaterials(h, null, new Recorder()), -21);
        throwsIt("zero character in an alias", IllegalArgumentException.class,
                 () -> db.mdbUserFindAllMaterials(h, "US\0ER", new Recorder()));
        eq("add to catalog", db.mdbUserAddMaterialToCatalog(h, USER, -1, -1), 0);
        eq("remove from catalog", db.mdbUserRemoveMaterialFromCatalog(h, USER, -1, -1), 0);
        Recorder removedIn = query("removed in -1", 0, r -> db.mdbUserFindRemovedMaterialsByCatalog(h, USER, -1, r));
        eq("removed in -1", removedIn.rows, Arrays.asList("-1 Eigenputz"));
        eq("delete from catalog", db.mdbUserDeleteMaterialFromCatalog(h, USER, -1, -1), 0);
        eq("remove material", db.mdbUserRemoveMaterial(h, USER, -1), 0);
        Recorder removedMats = query("removed materials", 0, r -> db.mdbUserFindAllRemovedMaterials(h, USER, r));
        eq("removed materials", removedMats.rows, Arrays.asList("-1 Eigenputz"));
        eq("restore material", db.mdbUserRestoreMaterial(h, USER, -1), 0);
        Recorder inPutze = query("in -2", 0, r -> db.mdbUserFindMaterialsByCatalog(h, USER, -2, r));
        eq("in -2", inPutze.rows, Arrays.asList("-1 Eigenputz"));

        // A user construction with layer arrays; the catalog ids come from a
        // buffer.
        final int[] con = new int[1];
        eq("save construction", db.mdbUserSaveConstruction1(h, USER, con, 0, false, 1, ints(1).put(0, -2), 0, true,
                "Wand", "Info", 2.5, 2, new int[] {-1, 11}, 0, false, new int[] {2, 1}, 0, false,
                new double[] {0.015, 0.24}, 0, false, new int[] {0, 0}, 0, false, 1600000000L, 1600000001L), 0);
        eq("construction number", con[0], -1);
        eq("a layer of a material that does not exist", db.mdbUserSaveConstruction1(h, USER, null, 0, false, 1,
                new int[] {-2}, 0, false, "Falsch", null, 0, 1, new int[] {-5}, 0, false, new int[] {1}, 0, false,
                new double[] {0.1}, 0, false, new int[] {0}, 0, false, 0, 0), 787);
        Recorder userWall = query("user construction", 0, r -> db.mdbUserGetConstruction(h, USER, -1, r));
        check("user layers by position", Arrays.equals((int[]) userWall.constructions.get(0)[1], new int[] {11, -1}));
        query("user constructions", 0, r -> db.mdbUserFindAllConstructions(h, USER, r));
        eq("add construction to catalog", db.mdbUserAddConstructionToCatalog(h, USER, -1, -1), 0);
        eq("remove construction from catalog", db.mdbUserRemoveConstructionFromCatalog(h, USER, -1, -1), 0);
        Recorder removedWalls = query("removed in -1", 0,
                                      r -> db.mdbUserFindRemovedConstructionsByCatalog(h, USER, -1, r));
        eq("removed walls", removedWalls.rows, Arrays.asList("-1 Wand"));
        eq("delete construction from catalog", db.mdbUserDeleteConstructionFromCatalog(h, USER, -1, -1), 0);
        eq("remove construction", db.mdbUserRemoveConstruction(h, USER, -1), 0);
        query("removed constructions", 0, r -> db.mdbUserFindAllRemovedConstructions(h, USER, r));
        eq("restore construction", db.mdbUserRestoreConstruction(h, USER, -1), 0);
        query("constructions in -2", 0, r -> db.mdbUserFindConstructionsByCatalog(h, USER, -2, r));
        eq("delete construction", db.mdbUserDeleteConstruction(h, USER, -1), 0);
        eq("delete material", db.mdbUserDeleteMaterial(h, USER, -1), 0);
        eq("delete construction catalog", db.mdbUserDeleteConstructionCatalog(h, USER, -2), 0);

        // Attaching, journal modes, detaching and encrypting.
        final String extra = scratch + "/extra.db";
        eq("attach", db.mdbAttach(h, extra, "EXTRA", null), 0);
        eq("journal mode", db.mdbSetJournalMode(h, "EXTRA", 2), 0);
        eq("detach", db.mdbDetach(h, "EXTRA"), 0);
        eq("detach USERDB", db.mdbDetach(h, USER), -23);
        eq("encrypt", db.mdbEncrypt(extra), 0);
        check("encrypted copy", new java.io.File(extra + "e").isFile());

        // A context is freed also when the operation ends without its
        // closing call (an unknown handle): nothing keeps the object alive.
        Recorder orphan = new Recorder();
        final WeakReference<Recorder> weak = new WeakReference<>(orphan);
        eq("unknown handle", db.mdbUserFindAllMaterials(424242L, USER, orphan), -1);
        eq("no call for an unknown handle", orphan.ends + orphan.rows.size(), 0);
        orphan = null;
        for (int i = 0; i < 50 && weak.get() != null; ++i) {
            System.gc();
            Thread.sleep(20);
        }
        check("the callback object is not held", weak.get() == null);

        // The second instance heard of the first one's changes on the poll
        // thread, attached as a daemon.
        check("an update arrived", other.waitFor(1, 120000));
        synchronized (other) {
            eq("first change", other.calls.get(0), "USERDB null -2 33");
            check("on a daemon thread " + other.daemon, !other.daemon.contains(false));
        }
        check("the first instance heard nothing of its own", updates.calls.isEmpty());

        eq("close", db.mdbClose(h), 0);
        eq("close again", db.mdbClose(h), -1);
        eq("close second", db.mdbClose(h2), 0);
        finish();
    }
}
