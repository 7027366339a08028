/* C interface of the one-dimensional heat and moisture kernel libravo1d.so.
 *
 * Every simulation is an instance named by an integer id (1-based, the lowest
 * free id is reused).  Entries return 0 or a negative status code; arrays are
 * caller-owned and hold n values, node arrays one value per node (node 1 is
 * the w surface, the last node the e surface).  Int switches are true when
 * non-zero.  Calls into the library must be serialised by the caller.
 *
 * Status codes: 0 success, -1 no such instance, -2 no such material, -3 no
 * such function, -6 a count that does not fit, -7 incomplete, -8 no such
 * source type, -9 no such source, -10 invalid interpolation, -11 out of
 * memory, -12 too few entries, -13 already defined, -19 a step given up
 * (below), -20 the iteration diverged. */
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

/* The threads of a step.  setNumThreads(n) caps them for the calling thread
   (at most OMP_THREAD_LIMIT, at least 1); getMaxThreads returns the cap.
   Within the cap a step gets one thread per 1500 interior nodes
   (RAVO1D_MIN_NODES_PER_THREAD sets another number), so that walls of the
   usual few hundred nodes run on one thread, and no more threads than the
   processors that other work leaves free when the step starts
   (OMP_DYNAMIC=false switches this off).  The results do not depend on the
   number of threads. */
RAVOIMPORT void RAVOCALL setNumThreads(int n);
RAVOIMPORT int RAVOCALL getMaxThreads(void);
RAVOIMPORT int RAVOCALL b2i(btyp b);
RAVOIMPORT int RAVOCALL checkbool(btyp b, iref i, iref btrue, iref bfalse);

RAVOIMPORT int RAVOCALL ravoCreateContext(void);
RAVOIMPORT int RAVOCALL ravoDeleteContext(int id);

RAVOIMPORT int RAVOCALL ravoSetGrid(int id, int nim, dref x, double r0, iref ks);
RAVOIMPORT int RAVOCALL ravoGetGrid(int id, int nim, dref x);

/* Calculation switches: lcalte computes heat, lcalfi moisture.  lcaldw
   switches on all liquid water transport, not only the uptake of driving
   rain at the surfaces: with lcaldw 0 the liquid transport tables (FFKS,
   FFKR) are not used anywhere and water moves as vapour only; it counts only
   with lcalfi.  An instance that is given liquid transport tables while its
   liquid transport is off says so once, in a line on standard error that
   names the instance.  lats switches on the adaptive sub-steps: a step that
   does not converge is tried again in atn parts, each of them again in atn
   parts, down to atm stages; atn^atm above 2^52 (the step could not be
   divided so finely) is refused with -6. */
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

/* One time step of dt seconds.  Refused with -7 (nothing changed) until the
   grid, the parameters, the surfaces and every material are set, and every
   material has the functions the balances need: both conductivity tables
   (FLAW, FLAT) when heat is computed; when moisture is computed the
   diffusion resistance (FMU) and, unless the material is moisture-tight, the
   storage function (FSOR).  A step that would need more than 100000
   sub-steps (a negative adjdt shortens them without end) is given up with
   -19: te, fi and w are then as they came, and flag is 2. */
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
