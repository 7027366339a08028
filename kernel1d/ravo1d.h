// Module routines of the one-dimensional kernel: they take the instance
// record first and perform no id or set-up checks (the entries do).
#pragma once

#include "instance.h"

namespace ravo1d {

// Grid of nim coordinates (element boundaries) and one material per element
// (ks_in[0..nim-2]).  Throws std::bad_alloc when memory runs out; the grid is
// then unset.
void setgrid(data_t &d, int nim, const double *x, double r0, const int *ks);
void setr0(data_t &d, double r0);
void getgrid(const data_t &d, int nim, double *x);

void setparameter(data_t &d, bool calte, bool calfi, bool caldw, bool hiac, bool conv,
                  bool srclinb, bool rv0, bool rvt0, bool rs0, bool useatsc, int atscsteps,
                  int atscmaxstage);
void setparameterext(data_t &d, bool calte, bool calfi, bool caldw, bool hiac, bool conv,
                     bool srclinb, bool rv0, bool rvt0, bool rs0, bool useatsc, int atscsteps,
                     int atscmaxstage, int nurf, const double *urf, double conver, int itstop,
                     int itmax, bool pvt, int resmode, bool ratc2, double adjdt, bool limtone,
                     int diffmode, bool zetazero);

bool cancalc(const data_t &d);
bool cansetinitialcondition(const data_t &d);

void setsurfacecondition(data_t &d, double press, double alfaw, double sdw, double rabsw,
                         double remisw, double rainw, double alfaradw, bool uset4w, double alfae,
                         double sde, double rabse, double remise, double raine, double alfarade,
                         bool uset4e);
void transboundext(data_t &d, double alfaw, double alfaradw, double sdw, double tew, double fiw,
                   double radsw, double radlw, double rainw, double alfae, double alfarade,
                   double sde, double tee, double fie, double radse, double radle, double raine,
                   double press);
void transbound(data_t &d, double alfaw, double sdw, double tew, double fiw, double radsw,
                double radlw, double rainw, double alfae, double sde, double tee, double fie,
                double radse, double radle, double raine, double press);

// Source isource; clip = (minte, maxte, minfi, maxfi).  Returns 0, or 1 when
// the source is defined already.  Throws std::bad_alloc when memory runs out.
int setsource(data_t &d, int isource, int itype, int imodel, int bid, double xpos, double width,
              const double *value, const double *clip);
void updatesource(data_t &d, int isource, const double *value);

} // namespace ravo1d
