// Heat and moisture sources of a one-dimensional construction: a layer from
// xpos over a width, covering whole elements (nodes) of the grid.
#pragma once

#include "surfaces.h"

#include "kernelphysics/array1.h"

namespace ravo1d {

using kernelphysics::Array1;
using kernelphysics::View1;

struct sourcesink {
    int atype = 0;        // 0 heat, 1 moisture, 2 air exchange with side bid
    int amodel = 0;       // 0 plain, 1 infiltration condensation (moisture only)
    int bid = 0;          // side: 1 = w (node 1), 2 = e (node ni)
    double xpos = 0.0;    // start of the source region [m]
    double width = 0.0;   // extent of the region [m]
    int ix = 0;           // the source covers the nodes ix+1 .. ix+nx
    int nx = 0;
    bool isconst = false; // tied to side bid: follows its radiation or rain
    bool valid = false;   // takes part in calculation and updates
    double value = 0.0;   // intensity per volume; air change rate [1/s] for atype 2
    double fraction = 0.0; // the caller's first value
    double volr = 0.0;    // 1/(total width of the covered nodes) [1/m]
    double q = 0.0;       // infiltration: value(1)/15/50/3600
    double c1 = 0.0;      // infiltration: value(2)*12.753/2
    double op = 0.0;      // infiltration: overpressure [Pa]
    double dp = 0.0;      // infiltration: driving pressure difference [Pa]
    double xi = 0.0;      // infiltration: vapour density of the e-side air [kg/m³]
    double minte = 0.0, maxte = 0.0; // temperature limits of a heat source [°C]
    double minfi = 0.0, maxfi = 0.0; // humidity limits of a moisture source [-]
};

// The two sides: bvd(1) = w, bvd(2) = e.
using SurfacePair = kernelphysics::Fixed1<bv, 2>;

// Finds the covered nodes and volr (n nodes, x the grid coordinates).
void initsour(int n, View1<const double> x, sourcesink &s);

// The parameters of the infiltration model from the caller's three values.
void setinfiltration(sourcesink &s, const double *value);

// New values (value may be null) and the tie to the side's climate.
void updatesour(sourcesink &s, const SurfacePair &bvd, const double *value);

// The heat source's terms of the balance of node i.
void modsourite(const sourcesink &s, int i, double press, int k, const SurfacePair &bvd, double vol,
                double te, double &su, double &ap);
// The moisture source's terms of the balance of node i (te the whole profile).
// The infiltration model stores the value it computes in s.value.
void modsourifi(sourcesink &s, int i, int k, const SurfacePair &bvd, int n, double vol,
                View1<const double> te, double fi, double ps, double &su, double &ap);

// modsourite for every covered node.
void modsourte(const sourcesink &s, double press, int k, const SurfacePair &bvd, int n,
               View1<const double> vol, View1<const double> te, View1<double> su, View1<double> ap);
// modsourifi for every covered node.
void modsourfi(sourcesink &s, int k, const SurfacePair &bvd, int n, View1<const double> vol,
               View1<const double> te, View1<const double> fi, View1<const double> ps,
               View1<double> su, View1<double> ap);

// Unlimited per-node values of a source (nodes ix+1 .. ix+nx+1).
void getsourte(const sourcesink &s, double press, int k, const SurfacePair &bvd, int n,
               View1<const double> vol, View1<const double> te, View1<double> hs);
void getsourfi(const sourcesink &s, int k, const SurfacePair &bvd, int n, View1<const double> vol,
               View1<const double> te, View1<const double> fi, View1<double> ms);

} // namespace ravo1d
