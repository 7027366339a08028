// C entries: each copies its value arguments and calls the by-reference entry
// of the same name in lower case with a trailing underscore.
#include "libravo1dkernel.h"

#include "ravo1dmaster.h"

extern "C" {

void setNumThreads(int n) { setnumthreads_(&n); }

int getMaxThreads(void) { return getmaxthreads_(); }

// Every non-zero b gives RAVOTRUE, which is -1 and not 1: b2i(1) and b2i(5) both return -1. Test
// the result against zero, not against 1.
int b2i(btyp b) { return b == 0 ? RAVOFALSE : RAVOTRUE; }

// Only b is a copy; i, btrue and bfalse are the caller's own pointers, so a store through them
// reaches the caller's variables.
int checkbool(btyp b, iref i, iref btrue, iref bfalse) { return checkbool_(&b, i, btrue, bfalse); }

int ravoCreateContext(void) { return ravocreatecontext_(); }

int ravoDeleteContext(int id) { return ravodeletecontext_(&id); }

int ravoSetGrid(int id, int nim, dref x, double r0, iref ks)
{
    // x and ks go through as the caller's arrays. The addresses of id, nim and r0 point at
    // parameters that end with this call, so the callee must take their values and not keep the
    // pointers.
    return ravosetgrid_(&id, &nim, x, &r0, ks);
}

int ravoGetGrid(int id, int nim, dref x) { return ravogetgrid_(&id, &nim, x); }

// btyp is plain int, so two switches in the wrong order, or a switch in the place of atn, compile
// without a message; the order here has to match the header and the callee.
int ravoSetParameter(int id, btyp lcalte, btyp lcalfi, btyp lcaldw, btyp lhiac, btyp lconv,
                     btyp lhiconv, btyp lrv0, btyp lrs0, btyp lats, int atn, int atm)
{
    return ravosetparameter_(&id, &lcalte, &lcalfi, &lcaldw, &lhiac, &lconv, &lhiconv, &lrv0,
                             &lrs0, &lats, &atn, &atm);
}

// Takes lrvt0 in addition to the switches of ravoSetParameter; it sits between lrv0 and lrs0, so
// the arguments after it move one place.
int ravoSetParameter1(int id, btyp lcalte, btyp lcalfi, btyp lcaldw, btyp lhiac, btyp lconv,
                      btyp lhiconv, btyp lrv0, btyp lrvt0, btyp lrs0, btyp lats, int atn, int atm)
{
    return ravosetparameter1_(&id, &lcalte, &lcalfi, &lcaldw, &lhiac, &lconv, &lhiconv, &lrv0,
                              &lrvt0, &lrs0, &lats, &atn, &atm);
}

int ravoSetParameterExt(int id, btyp lcalte, btyp lcalfi, btyp lcaldw, btyp lhiac, btyp lconv,
                        btyp lhiconv, btyp lrv0, btyp lrvt0, btyp lrs0, btyp lats, int atn, int atm,
                        int nurf, dref urf, double conver, int itstop, int itmax, btyp pvt,
                        int resmode, btyp ratc2, double adjdt, btyp limtone, int diffmode,
                        btyp psizero)
{
    // urf is already a pointer and goes in without an ampersand; it is the only argument here
    // whose memory belongs to the caller.
    return ravosetparameterext_(&id, &lcalte, &lcalfi, &lcaldw, &lhiac, &lconv, &lhiconv, &lrv0,
                                &lrvt0, &lrs0, &lats, &atn, &atm, &nurf, urf, &conver, &itstop,
                                &itmax, &pvt, &resmode, &ratc2, &adjdt, &limtone, &diffmode,
                                &psizero);
}

// press comes first, then seven values for the w side and the same seven in the same order for the
// e side, with alfarad after rain.
int ravoSetSurfaceCondition(int id, double press, double alfaw, double sdw, double rabsw,
                            double remisw, double rainw, double alfaradw, btyp lt4w, double alfae,
                            double sde, double rabse, double remise, double raine, double alfarade,
                            btyp lt4e)
{
    return ravosetsurfacecondition_(&id, &press, &alfaw, &sdw, &rabsw, &remisw, &rainw, &alfaradw,
                                    &lt4w, &alfae, &sde, &rabse, &remise, &raine, &alfarade,
                                    &lt4e);
}

int ravoSetMaterial(int id, int imat, double rho, double por, double cap, btyp nofi)
{
    return ravosetmaterial_(&id, &imat, &rho, &por, &cap, &nofi);
}

int ravoSetMaterialFunction(int id, int imat, int itype, int mode, int n, dref x, dref y)
{
    return ravosetmaterialfunction_(&id, &imat, &itype, &mode, &n, x, y);
}

// press is last here, not first as in ravoSetSurfaceCondition; all values after id are doubles, so
// a shifted list still compiles.
int ravoTransBound(int id, double alfaw, double sdw, double tew, double fiw, double radsw,
                   double radlw, double rainw, double alfae, double sde, double tee, double fie,
                   double radse, double radle, double raine, double press)
{
    return ravotransbound_(&id, &alfaw, &sdw, &tew, &fiw, &radsw, &radlw, &rainw, &alfae, &sde,
                           &tee, &fie, &radse, &radle, &raine, &press);
}

// alfarad stands directly after alfa on both sides, unlike its place after rain in
// ravoSetSurfaceCondition.
int ravoTransBoundExt(int id, double alfaw, double alfaradw, double sdw, double tew, double fiw,
                      double radsw, double radlw, double rainw, double alfae, double alfarade,
                      double sde, double tee, double fie, double radse, double radle, double raine,
                      double press)
{
    return ravotransboundext_(&id, &alfaw, &alfaradw, &sdw, &tew, &fiw, &radsw, &radlw, &rainw,
                              &alfae, &alfarade, &sde, &tee, &fie, &radse, &radle, &raine, &press);
}

int ravoSetSource(int id, int isource, int itype, int imodel, int bid, double xpos, double width,
                  dref value)
{
    return ravosetsource_(&id, &isource, &itype, &imodel, &bid, &xpos, &width, value);
}

int ravoSetSourceExt(int id, int isource, int itype, int imodel, int bid, double xpos,
                     double width, dref value, dref clip)
{
    // No length travels with value or clip, so the caller must know how many entries the callee
    // reads.
    return ravosetsourceext_(&id, &isource, &itype, &imodel, &bid, &xpos, &width, value, clip);
}

int ravoUpdateSource(int id, int isource, dref value)
{
    return ravoupdatesource_(&id, &isource, value);
}

int ravoSoriso(int id, int imat, double fi, dref w, dref dwdfi)
{
    return ravosoriso_(&id, &imat, &fi, w, dwdfi);
}

// The roles are swapped against ravoSoriso: w goes in by value and fi is the pointer.
int ravoSorinv(int id, int imat, double w, dref fi) { return ravosorinv_(&id, &imat, &w, fi); }

} // extern "C"
