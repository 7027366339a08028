// The natives of the one-dimensional kernel library as a Java caller
// declares them.  An array argument is a triple: the array or direct buffer,
// a byte offset and whether the object is a direct buffer.
package ext;

public final class Core1d {
    private Core1d() {}

    public static native int ravoStep1(int id, double dt, int n, Object te, int te_byte_offset, boolean te_is_nio,
            Object fi, int fi_byte_offset, boolean fi_is_nio, Object w, int w_byte_offset, boolean w_is_nio,
            Object it, int it_byte_offset, boolean it_is_nio, Object resfi, int resfi_byte_offset, boolean resfi_is_nio,
            Object reste, int reste_byte_offset, boolean reste_is_nio, Object flag, int flag_byte_offset,
            boolean flag_is_nio, Object cb);
    public static native void setNumThreads(int n);
    public static native int getMaxThreads();
    public static native int checkbool1(int b, Object i, int io, boolean in, Object bt, int bto, boolean btn,
            Object bf, int bfo, boolean bfn);
    public static native int ravoCreateContext();
    public static native int ravoDeleteContext(int id);
    public static native int ravoSetGrid1(int id, int nim, Object x, int xo, boolean xn, double r0, Object ks,
            int kso, boolean ksn);
    public static native int ravoSetMaterial(int id, int imat, double rho, double por, double cap, int nofi);
    public static native int ravoSetMaterialFunction1(int id, int imat, int itype, int mode, int n, Object x, int xo,
            boolean xn, Object y, int yo, boolean yn);
    public static native int ravoSetParameter(int id, int lcalte, int lcalfi, int lcaldw, int lhiac, int lconv,
            int lhiconv, int lrv0, int lrs0, int lats, int atn, int atm);
    public static native int ravoSetParameter1(int id, int lcalte, int lcalfi, int lcaldw, int lhiac, int lconv,
            int lhiconv, int lrv0, int lrvt0, int lrs0, int lats, int atn, int atm);
    public static native int ravoSetParameterExt1(int id, int lcalte, int lcalfi, int lcaldw, int lhiac, int lconv,
            int lhiconv, int lrv0, int lrvt0, int lrs0, int lats, int atn, int atm, int nurf, Object urf, int urfo,
            boolean urfn, double conver, int itstop, int itmax, int pvt, int resmode, int ratc2, double adjdt,
            int limtone, int diffmode, int psizero);
    public static native int ravoSetSurfaceCondition(int id, double press, double alfaw, double sdw, double rabsw,
            double remisw, double rainw, double alfaradw, int lt4w, double alfae, double sde, double rabse,
            double remise, double raine, double alfarade, int lt4e);
    public static native int ravoSetSource1(int id, int isource, int itype, int imodel, int bid, double xpos,
            double width, Object v, int vo, boolean vn);
    public static native int ravoUpdateSource1(int id, int isource, Object v, int vo, boolean vn);
    public static native int ravoTransBound(int id, double alfaw, double sdw, double tew, double fiw, double radsw,
            double radlw, double rainw, double alfae, double sde, double tee, double fie, double radse, double radle,
            double raine, double press);
    public static native int ravoTransBoundExt(int id, double alfaw, double alfaradw, double sdw, double tew,
            double fiw, double radsw, double radlw, double rainw, double alfae, double alfarade, double sde,
            double tee, double fie, double radse, double radle, double raine, double press);
    public static native int ravoGetGrid1(int id, int nim, Object x, int xo, boolean xn);
    public static native int ravoGetFlux1(int id, int n, Object te, int teo, boolean ten, Object fi, int fio,
            boolean fin, Object a, int ao, boolean an, Object b, int bo, boolean bn, Object c, int co, boolean cn,
            Object d, int dof, boolean dn);
    public static native int ravoGetIntermediate1(int id, int n, Object te, int teo, boolean ten, Object fi, int fio,
            boolean fin, Object w, int wo, boolean wn, Object ps, int pso, boolean psn, Object dew, int dewo,
            boolean dewn, int nmat, Object wcm, int wcmo, boolean wcmn, Object twca2, int t2o, boolean t2n,
            Object twca, int to, boolean tn);
    public static native int ravoGetTransport1(int id, int n, Object ft, int fto, boolean ftn, Object fd, int fdo,
            boolean fdn, Object fk, int fko, boolean fkn);
    public static native int ravoGetSurfaceCoeff1(int id, Object a, int ao, boolean an, Object b, int bo, boolean bn,
            Object c, int co, boolean cn, Object d, int dof, boolean dn);
    public static native int ravoGetSourceQuantity1(int id, int isource, int n, Object te, int teo, boolean ten,
            Object fi, int fio, boolean fin, Object hs, int hso, boolean hsn, Object ms, int mso, boolean msn);
    public static native int ravoSoriso1(int id, int imat, double fi, Object w, int wo, boolean wn, Object d,
            int dof, boolean dn);
    public static native int ravoSorinv1(int id, int imat, double w, Object fi, int fio, boolean fin);
    public static native int ravoCaldw1(int id, int imat, double w, Object dw, int dwo, boolean dwn, int suc);
    public static native int ravoCallam1(int id, int imat, double w, double te, Object lam, int lo, boolean ln);
    public static native int ravoCalmu1(int id, int imat, double fi, Object mu, int muo, boolean mun);
    public static native int ravoCalent1(int id, int imat, double w, Object h, int ho, boolean hn);
}
