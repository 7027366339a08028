// Transport and storage coefficients of the node balances: values at the
// nodes and their averages at the faces (face i lies between nodes i and
// i+1; fx is the fraction of the node distance on node i's side).
#pragma once

#include "instance.h"

namespace ravo1d {

double linear(double kp, double kpp, double fx);
double harmon(double kp, double kpp, double fx);
// Face heat conductivity of nodes of materials k and kp.
double calft(int k, int kp, double ftp, double ftpp, double fx);

// Relative humidity in equilibrium with ice at te [°C], capped by fi.
double calfiice(double te, double fi);
// Effective volumetric heat capacity of a node [J/(m³ K)].
double calrhoc(double te, double teo, double fi, double w, double calenteo, double wiceo,
               double caps, const material &mt);
// rv fi dps/dT of the Magnus formula.
double calsp(double te, double fi, double ps, double rv);

// Vapour permeability of a node [kg/(m s Pa)]; lsat: above free saturation.
double calfdp(double te, double fi, double w, double press, const material &mt, bool &lsat);
double calfd(int k, int kp, double fi, double fip, double ps, double psp, bool lsat, bool lsatp,
             double fdp, double fdpp, double fx);
// Vapour flux density through face i from node i to node i+1 [kg/(m² s)].
double calfludif(int i, int nim, bool nofi, bool nofip, double fi, double fip, double ps,
                 double psp, double fd, double dxer, bool limit);
// Limits the vapour inflow into a wet surface node i from the air node iout.
void limfludif(int n, int i, int iout, double ridx, View1<const double> fi,
               View1<const double> ps, View1<double> ax, View1<double> su, View1<double> ap);

// Liquid transport coefficient of a node (suction or redistribution table).
double calfkp(double te, double fi, double w, bool suc, const material &mt);
double calfk(int k, int kp, double fi, double fip, double w, double wp, double dwdfi,
             double dwdfip, double fkp, double fkpp, double fx);
// Adjusts a surface face's liquid conductivity to the rain offered.
void adaptfkdr(double rrain, double dxpt, double gam, double fiin, double &fk, double &dr);
void adaptfk(double fprain, double frrain, double &fk, double gam);

// Moisture storage capacity of a node per unit relative humidity [kg/m³].
double calsorp(double te, double teo, double fi, double fio, double w, double wo, double &dwdfi,
               double ps, double pso, double zeta, double zetao, double urf);
double calzetacsdt(double fi, double fio, double te, double teo, double ps, double pso,
                   double zeta, double zetao);

// Saturation pressures and water contents of a whole profile.
void calps(const data_t &d, View1<const double> te, View1<double> ps);
void calwc(const data_t &d, View1<const double> fi, View1<double> w);

} // namespace ravo1d
