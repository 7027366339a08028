// By-reference entries of the result queries and material probes (the C
// entries of libravo1dkernel.h call these).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// n must equal ni exactly. te and fi hold ni values, the four flux arrays one per face, that is ni
// - 1.
int ravogetflux_(int *id, int *n, double *te, double *fi, double *flute, double *fluh,
                 double *fludif, double *flukap);
// wcm needs room for nmat values, and w, ps and dewte for ni each.
int ravogetintermediate_(int *id, int *n, double *te, double *fi, double *w, double *ps,
                         double *dewte, int *nmat, double *wcm, double *twc, double *twca);
// Here n may be anything from 0 to ni, so the arrays need only n entries.
int ravogettransport_(int *id, int *n, double *ft, double *fd, double *fk);
int ravogetsolver_(int *id, int *n, double *aw, double *ap, double *ae, double *su);
int ravogetsurfacecoeff_(int *id, double *alfaw, double *betaw, double *alfae, double *betae);
int ravogetsourcequantity_(int *id, int *isource, int *n, double *te, double *fi, double *hs,
                           double *ms);
int ravogetsourcevalue_(int *id, int *isource, int *n, double *te, double *fi, double *hs,
                        double *ms);
// hs and ms are arrays of ni values, unlike the single totals of the two queries above.
int ravogetsourcequantityext_(int *id, int *n, double *te, double *fi, double *hs, double *ms);
int ravocaldw_(int *id, int *imat, double *w, double *dw, int *suc);
int ravocallam_(int *id, int *imat, double *w, double *te, double *lam);
int ravocalmu_(int *id, int *imat, double *fi, double *mu);
int ravocalent_(int *id, int *imat, double *w, double *h);

#ifdef __cplusplus
}
#endif
