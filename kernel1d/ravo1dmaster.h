// By-reference entries of the one-dimensional kernel: every argument by
// address, int switches true when non-zero.  Each validates the id and the
// set-up state and index arguments before it calls the module routine; the C
// entries of libravo1dkernel.h call these.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

void setnumthreads_(int *n);
int getmaxthreads_(void);
int checkbool_(int *b, int *i, int *btrue, int *bfalse);
int dllmain_(int *hinst, int *ul_reason_being_called, int *lpreserved);

int ravocreatecontext_(void);
int ravodeletecontext_(int *id);
// A grid comes before the result queries, which answer incomplete until the instance has one. The
// profiles they take run from node 1 to ni = nim + 1. A positive r0 switches their flux and volume
// formulas from a plane wall to rings.
int ravosetgrid_(int *id, int *nim, double *x, double *r0, int *ks);
int ravogetgrid_(int *id, int *nim, double *x);
int ravosetparameter_(int *id, int *lcalte, int *lcalfi, int *lcaldw, int *lhiac, int *lconv,
                      int *lhiconv, int *lrv0, int *lrs0, int *lats, int *atn, int *atm);
// lrvt0 sits between lrv0 and lrs0, so everything after it moves one place against
// ravosetparameter_. All arguments are int pointers, and the compiler does not notice a mix-up.
int ravosetparameter1_(int *id, int *lcalte, int *lcalfi, int *lcaldw, int *lhiac, int *lconv,
                       int *lhiconv, int *lrv0, int *lrvt0, int *lrs0, int *lats, int *atn,
                       int *atm);
int ravosetparameterext_(int *id, int *lcalte, int *lcalfi, int *lcaldw, int *lhiac, int *lconv,
                         int *lhiconv, int *lrv0, int *lrvt0, int *lrs0, int *lats, int *atn,
                         int *atm, int *nurf, double *urf, double *conver, int *itstop,
                         int *itmax, int *pvt, int *resmode, int *ratc2, double *adjdt,
                         int *limtone, int *diffmode, int *psizero);
int ravosetsurfacecondition_(int *id, double *press, double *alfaw, double *sdw, double *rabsw,
                             double *remisw, double *rainw, double *alfaradw, int *lt4w,
                             double *alfae, double *sde, double *rabse, double *remise,
                             double *raine, double *alfarade, int *lt4e);
int ravosetmaterial_(int *id, int *imat, double *rho, double *por, double *cap, int *nofi);
int ravosetmaterialfunction_(int *id, int *imat, int *itype, int *mode, int *n, double *x,
                             double *y);
int ravotransbound_(int *id, double *alfaw, double *sdw, double *tew, double *fiw, double *radsw,
                    double *radlw, double *rainw, double *alfae, double *sde, double *tee,
                    double *fie, double *radse, double *radle, double *raine, double *press);
// The radiation coefficients follow alfaw and alfae directly instead of being appended, so the
// argument list of ravotransbound_ cannot simply be extended at its end.
int ravotransboundext_(int *id, double *alfaw, double *alfaradw, double *sdw, double *tew,
                       double *fiw, double *radsw, double *radlw, double *rainw, double *alfae,
                       double *alfarade, double *sde, double *tee, double *fie, double *radse,
                       double *radle, double *raine, double *press);
int ravosetsource_(int *id, int *isource, int *itype, int *imodel, int *bid, double *xpos,
                   double *width, double *value);
int ravosetsourceext_(int *id, int *isource, int *itype, int *imodel, int *bid, double *xpos,
                      double *width, double *value, double *clip);
// The length of value depends on the source: updatesour reads three entries for the infiltration
// model and only the first for the others.
int ravoupdatesource_(int *id, int *isource, double *value);
int ravosoriso_(int *id, int *imat, double *fi, double *w, double *dwdfi);
// The order is w, then fi, the reverse of ravosoriso_; both are double pointers, so swapped
// arguments still compile.
int ravosorinv_(int *id, int *imat, double *w, double *fi);

#ifdef __cplusplus
}
#endif
