// By-reference entries of the time step (the C entry ravoStep calls
// ravostep_).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Both entries pass the callback and pd on to step unread.
typedef void (*ravostepcb)(void *pd, int *abort);

// te, fi and w must each hold n values, and n must equal the grid's node count, else index_error.
int ravostep_(int *id, double *dt, int *n, double *te, double *fi, double *w, int *it,
              double *resfi, double *reste, int *flag, ravostepcb cb, void *pd);
// The climate is stored only after the checks pass, so a refused call keeps the previous one.
int ravostep2_(int *id, double *alfaw, double *sdw, double *tew, double *fiw, double *radsw,
               double *radlw, double *rainw, double *alfae, double *sde, double *tee, double *fie,
               double *radse, double *radle, double *raine, double *press, double *dt, int *n,
               double *te, double *fi, double *w, int *it, double *resfi, double *reste,
               int *flag, ravostepcb cb, void *pd);

#ifdef __cplusplus
}
#endif
