/* C interface of the one-dimensional heat and moisture kernel libravo1d.so.
 *
 * Every simulation is an instance named by an integer id (1-based, the lowest
 * free id is reused).  Entries return 0 or a negative status code; arrays are
 * caller-owned and hold n values, node arrays one value per node (node 1 is
 * the w surface, the last node the e surface).  Int switches are true when
 * non-zero.  Calls into the library must be serialised by the caller. */
#ifndef _RAVO1DKERNEL_H
#define _RAVO1DKERNEL_H

#define RAVOTRUE (-1)
#define RAVOFALSE 0

/* Material function kinds of ravoSetMaterialFunction. */
#define FSOR 1 /* moisture storage function */
#define FFKS 2 /* liquid transport coefficient, suction */
#define FFKR 3 /* liquid transport coefficient, redistribution */
#define FLAW 4 /* thermal conductivity over water content */
#define FLAT 5 /* thermal conductivity over temperature */
#define FMU 6  /* vapour diffusion resistance factor */
#define FENT 7 /* enthalpy */

/* Interpolation modes: a table as given, or a function generated from a few
   characteristic values. */
#define MODE_TAB 0
#define MODE_FUN 1
#define INTMODE MODE_TAB

#define NOFUN (-31)

/* Calling convention and import decoration: empty on Linux. */
#define RAVOCALL
#define RAVOIMPORT

#define dref double *
#define iref int *
#define btyp int

#ifdef __cplusplus
extern "C" {
#endif

/* Progress callback of ravoStep: the caller's pointer and an abort flag. */
typedef void (*pcb)(void *pd, int *abort);

RAVOIMPORT void RAVOCALL setNumThreads(int n);
RAVOIMPORT int RAVOCALL getMaxThreads(void);
RAVOIMPORT int RAVOCALL b2i(btyp b);
RAVOIMPORT int RAVOCALL checkbool(btyp b, iref i, iref btrue, iref bfalse);

RAVOIMPORT int RAVOCALL ravoCreateContext(void);
RAVOIMPORT int RAVOCALL ravoDeleteContext(int id);

RAVOIMPORT int RAVOCALL ravoSetGrid(int id, int nim, dref x, double r0, iref ks);
RAVOIMPORT int RAVOCALL ravoGetGrid(int id, int nim, dref x);

RAVOIMPORT int RAVOCALL ravoSetParameter(int id, btyp lcalte, btyp lcalfi, btyp lcaldw, btyp lhiac,
                                         btyp lconv, btyp lhiconv, btyp lrv0, btyp lrs0, btyp lats,
                                         int atn, int atm);
RAVOIMPORT int RAVOCALL ravoSetParameter1(int id, btyp lcalte, btyp lcalfi, btyp lcaldw, btyp lhiac,
                                          btyp lconv, btyp lhiconv, btyp lrv0, btyp lrvt0, btyp lrs0,
                                          btyp lats, int atn, int atm);
RAVOIMPORT int RAVOCALL ravoSetParameterExt(int id, btyp lcalte, btyp lcalfi, btyp lcaldw, btyp lhiac,
                                            btyp lconv, btyp lhiconv, btyp lrv0, btyp lrvt0,
                                            btyp lrs0, btyp lats, int atn, int atm, int nurf,
                                            dref urf, double conver, int itstop, int itmax,
                                            btyp pvt, int resmode, btyp ratc2, double adjdt,
                                            btyp limtone, int diffmode, btyp psizero);

RAVOIMPORT int RAVOCALL ravoSetSurfaceCondition(int id, double press, double alfaw, double sdw,
                                                double rabsw, double remisw, double rainw,
                                                double alfaradw, btyp lt4w, double alfae,
                                                double sde, double rabse, double remise,
                                                double raine, double alfarade, btyp lt4e);

RAVOIMPORT int RAVOCALL ravoSetMaterial(int id, int imat, double rho, double por, double cap,
                                        btyp nofi);
RAVOIMPORT int RAVOCALL ravoSetMaterialFunction(int id, int imat, int itype, int mode, int n, dref x,
                                                dref y);

RAVOIMPORT int RAVOCALL ravoTransBound(int id, double alfaw, double sdw, double tew, double fiw,
                                       double radsw, double radlw, double rainw, double alfae,
                                       double sde, double tee, double fie, double radse,
                                       double radle, double raine, double press);
RAVOIMPORT int RAVOCALL ravoTransBoundExt(int id, double alfaw, double alfaradw, double sdw,
                                          double tew, double fiw, double radsw, double radlw,
                                          double rainw, double alfae, double alfarade, double sde,
                                          double tee, double fie, double radse, double radle,
                                          double raine, double press);

RAVOIMPORT int RAVOCALL ravoSetSource(int id, int isource, int itype, int imodel, int bid,
                                      double xpos, double width, dref value);
RAVOIMPORT int RAVOCALL ravoSetSourceExt(int id, int isource, int itype, int imodel, int bid,
                                         double xpos, double width, dref value, dref clip);
RAVOIMPORT int RAVOCALL ravoUpdateSource(int id, int isource, dref value);

RAVOIMPORT int RAVOCALL ravoStep(int id, double dt, int n, dref te, dref fi, dref w, iref it,
                                 dref resfi, dref reste, iref flag, pcb cb, void *pd);

RAVOIMPORT int RAVOCALL ravoGetFlux(int id, int n, dref te, dref fi, dref flute, dref fluh,
                                    dref fludif, dref flukap);
RAVOIMPORT int RAVOCALL ravoGetIntermediate(int id, int n, dref te, dref fi, dref w, dref ps,
                                            dref dewte, int nmat, dref wcm, dref twc, dref twca);
RAVOIMPORT int RAVOCALL ravoGetTransport(int id, int n, dref ft, dref fd, dref fk);
RAVOIMPORT int RAVOCALL ravoGetSurfaceCoeff(int id, dref alfaw, dref betaw, dref alfae,
                                            dref betae);
RAVOIMPORT int RAVOCALL ravoGetSourceQuantity(int id, int isource, int n, dref te, dref fi,
                                              dref hs, dref ms);
RAVOIMPORT int RAVOCALL ravoGetSourceValue(int id, int isource, int n, dref te, dref fi,
                                           dref hs, dref ms);
RAVOIMPORT int RAVOCALL ravoGetSourceQuantityExt(int id, int n, dref te, dref fi, dref hs,
                                                 dref ms);
RAVOIMPORT int RAVOCALL ravoCaldw(int id, int imat, double w, dref dw, int suc);
RAVOIMPORT int RAVOCALL ravoCallam(int id, int imat, double w, double te, dref lam);
RAVOIMPORT int RAVOCALL ravoCalmu(int id, int imat, double fi, dref mu);
RAVOIMPORT int RAVOCALL ravoCalent(int id, int imat, double w, dref h);

RAVOIMPORT int RAVOCALL ravoSoriso(int id, int imat, double fi, dref w, dref dwdfi);
RAVOIMPORT int RAVOCALL ravoSorinv(int id, int imat, double w, dref fi);

#ifdef __cplusplus
}
#endif

#endif /* _RAVO1DKERNEL_H */
