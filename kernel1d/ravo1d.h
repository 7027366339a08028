// Module routines of the one-dimensional kernel: they take the instance
// record first and perform no id or set-up checks (the entries do).
#pragma once

#include "instance.h"

#include <iosfwd>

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

// Diagnostic listing of the grid and of the heat, vapour and liquid
// coefficients at the nodes and faces for the node vectors te [°C], fi [-]
// and w [kg/m³]: the grid, its interpolation factors and the coefficients go
// to listing, the interpolation factors recalculated from the coordinates to
// recalculated.  No entry of the library calls it.
void printgridprops(const data_t &d, View1<const double> te, View1<const double> fi,
                    View1<const double> w, std::ostream &listing, std::ostream &recalculated);
// The same listing into kGridPropsFile and kGridRecalcFile in the current
// folder (replaced); false when either could not be written.
inline constexpr const char *kGridPropsFile = "ravo1d_gridprops.txt";
inline constexpr const char *kGridRecalcFile = "ravo1d_gridrecalc.txt";
bool printgridprops(const data_t &d, View1<const double> te, View1<const double> fi,
                    View1<const double> w);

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

// Heat [W/m²] and moisture [kg/(m² s)] of source isource per node: as
// defined, without limits (nodes ix+1 .. ix+nx+1) ...
void getsourcevalue(data_t &d, int isource, View1<const double> te, View1<const double> fi,
                    View1<double> hs, View1<double> ms);
// ... as delivered at the state te, fi with its limits (the covered nodes) ...
void getsourcequantity(data_t &d, int isource, View1<const double> te, View1<const double> fi,
                       View1<double> hs, View1<double> ms);
// ... and with the moisture that the balance of the last step took, from the
// change of water content dw and the vapour and liquid flux densities of the
// faces.  Overwrites the instance's ap and su at the covered nodes.
void getsourcequantity_cheater(data_t &d, int isource, View1<const double> te,
                               View1<const double> fi, View1<const double> dw,
                               View1<const double> fludif, View1<const double> flukap,
                               View1<double> hs, View1<double> ms);

} // namespace ravo1d
