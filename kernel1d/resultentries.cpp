// Result queries after a step (fluxes, node quantities, layer means,
// coefficients) and the probes of one material's property functions.
#include "resultentries.h"

#include "coefficients.h"
#include "libravo1dkernel.h"
#include "numerics.h"
#include "ravo1d.h"
#include "sources.h"
#include "timestep.h"

#include <algorithm>
#include <cmath>

using namespace ravo1d;

namespace {

// Stefan-Boltzmann constant [W/(m² K⁴)].
constexpr double kSigma = 5.67e-8;

// An instance with a grid, or the status that refuses the query.
int gridcheck(const data_t *d)
{
    // Testing for null here lets callers pass the result of getinstance straight in and
    // dereference it once success comes back.
    if (!d)
        return no_such_instance;
    return d->lisgridset ? success : incomplete;
}

// The material imat of an instance for a probe.
int probecheck(int id, int imat, const material *&m)
{
    const data_t *d = getinstance(id);
    if (const int rc = gridcheck(d); rc != success)
        return rc;
    // Materials count from 1: with nks = 3, the numbers 1 to 3 pass, while 0 and 4 are refused. On
    // any refusal m keeps the caller's null pointer.
    if (imat < 1 || imat > d->nks)
        return no_such_material;
    // m points into the instance and is no copy, so it must not be kept beyond the call.
    m = &d->mat(imat);
    return success;
}

// Face fluxes of the profiles te, fi with the coefficients of the last step.
void calflux(const data_t &d, View1<const double> te, View1<const double> fi,
             View1<const double> hrv, View1<double> flute, View1<double> fluh,
             View1<double> fludif, View1<double> flukap)
{
    // Face i lies between nodes i and i + 1, and a flux is positive when it runs from w to e,
    // towards higher i.
    for (int i = 1; i <= d.nim; ++i) {
        flukap(i) = d.fk(i) * d.dxer(i) * (fi(i) - fi(i + 1));
        // The vapour flux is the one the last step stored, not one recomputed from te and fi. The
        // total heat flux therefore fits only if the caller passes the profiles that step
        // returned.
        fludif(i) = d.fludif(i);
        flute(i) = d.dxer(i) * ((te(i) - te(i + 1)) * d.ft(i));
        // Vapour carries its latent heat hrv with it, which adds to the conducted part.
        fluh(i) = fludif(i) * hrv(i) + flute(i);
    }
}

// Radiation gain of side s at the temperature ts of its surface node.
double radiation(const bv &s, double ts)
{
    double q = s.rad;
    // With uset4 the surface's own long-wave emission is taken off the gain; t0 brings the Celsius
    // temperature to kelvin before the fourth power.
    if (s.uset4)
        q -= s.remis * kSigma * std::pow(constants::t0 + ts, 4);
    return q;
}

// Per-node heat and moisture of one source at the profiles te, fi.
using SourceRoutine = void (*)(data_t &, int, View1<const double>, View1<const double>,
                               View1<double>, View1<double>);

// The heat and moisture of source isource that routine reports per node,
// summed over the nodes the source covers.
int sourcesum(int id, int isource, int n, const double *te_in, const double *fi_in, double *hs,
              double *ms, SourceRoutine routine)
{
    data_t *d = getinstance(id);
    if (const int rc = gridcheck(d); rc != success)
        return rc;
    // Sources count from 1, so an instance without sources refuses every number.
    if (isource < 1 || isource > d->nsources)
        return no_such_source;
    // The profiles must cover the whole grid, because the routine indexes them by node number.
    if (n != d->ni)
        return index_error;
    Array1<double> hn(n), mn(n);
    routine(*d, isource, View1<const double>(te_in, n), View1<const double>(fi_in, n), hn, mn);
    const sourcesink &s = d->source(isource);
    *hs = 0.0;
    *ms = 0.0;
    // With ix = 3 and nx = 2 this adds nodes 4 and 5. The per-node getters in sources.cpp also
    // fill node ix + nx + 1, which the source does not cover, so the sum stops before it. A source
    // that found no node has nx = 0 and reports 0.
    for (int j = s.ix + 1; j <= s.ix + s.nx; ++j) {
        *hs += hn(j);
        *ms += mn(j);
    }
    return success;
}

} // namespace

extern "C" {

int ravogetflux_(int *id, int *n, double *te_in, double *fi_in, double *flute_out,
                 double *fluh_out, double *fludif_out, double *flukap_out)
{
    const data_t *dp = getinstance(*id);
    if (const int rc = gridcheck(dp); rc != success)
        return rc;
    const data_t &d = *dp;
    if (*n != d.ni)
        return index_error;
    const int ni = d.ni, nim = d.nim;
    View1<const double> te(te_in, ni), fi(fi_in, ni);
    View1<double> flute(flute_out, nim), fluh(fluh_out, nim), fludif(fludif_out, nim),
        flukap(flukap_out, nim);
    Array1<double> hrv(ni);
    // The two surface nodes belong to no material, so their latent heat depends on temperature
    // alone. Inner nodes also need their water content, which soriso derives from fi, and the
    // material's table hbtab.
    hrv(1) = calrvt(constants::rv, constants::rvt, te(1));
    hrv(ni) = calrvt(constants::rv, constants::rvt, te(ni));
    for (int i = 2; i <= nim; ++i) {
        const material &m = nodemat(d, i);
        double w = 0.0;
        soriso(fi(i), m, w);
        hrv(i) = calrv(constants::rv, constants::rvt, te(i), w, m.hbtab);
    }
    calflux(d, te, fi, hrv, flute, fluh, fludif, flukap);
    // Liquid enters through a surface, never leaves by it.
    if (d.dxer(1) * (fi(1) - fi(2)) < constants::small)
        flukap(1) = 0.0;
    // The test is the reverse of the one for face 1: a positive product here means flow out
    // through the e surface and is cut, while a negative one is liquid entering and stays.
    if (d.dxer(nim) * (fi(nim) - fi(ni)) > constants::small)
        flukap(nim) = 0.0;
    // Node 2 is the outermost node with a material; step_int sets te(1) to the side's own
    // temperature, which is not that of the wall.
    fluh(1) += radiation(d.bvd(1), te(2));
    fluh(nim) += radiation(d.bvd(2), te(nim));
    // For a cylinder the flux densities become flows per metre of length, multiplied by the
    // circumference at the face. With r0 = 0.1 and x(i) = 0.05 the factor is 2π · 0.15 = 0.942.
    // This comes last, so the radiation added above is scaled too.
    if (d.r0 > 0.0) {
        for (int i = 1; i <= nim; ++i) {
            const double f = 2.0 * constants::pi * (i == 1 ? d.r0 : d.r0 + d.x(i));
            flute(i) *= f;
            fluh(i) *= f;
            fludif(i) *= f;
            flukap(i) *= f;
        }
    }
    return success;
}

int ravogetintermediate_(int *id, int *n, double *te_in, double *fi_in, double *w_out,
                         double *ps_out, double *dewte_out, int *nmat, double *wcm_out,
                         double *twc, double *twca)
{
    const data_t *dp = getinstance(*id);
    if (const int rc = gridcheck(dp); rc != success)
        return rc;
    const data_t &d = *dp;
    // nmat may be smaller than the number of layers; wcm then holds the first nmat means, while
    // twc and twca still cover the whole construction.
    if (*nmat < 1 || *nmat > d.nks)
        return index_error;
    if (*n != d.ni)
        return index_error;
    const int ni = d.ni, nim = d.nim;
    View1<const double> te(te_in, ni), fi(fi_in, ni);
    View1<double> w(w_out, ni), ps(ps_out, ni), dewte(dewte_out, ni), wcm(wcm_out, *nmat);
    // w has to be filled before the loop, which weights it by the node volumes.
    calwc(d, fi, w);
    calps(d, te, ps);
    // Layer means over the control volumes of the layer's nodes, so that a
    // uniform profile gives its own value.
    Array1<double> vsum(d.nks, 0.0), csum(d.nks, 0.0);
    *twca = 0.0;
    *twc = 0.0;
    double xm = 0.0;
    // Only inner nodes are visited, so dewte(1) and dewte(ni) keep what the caller had there.
    for (int i = 2; i <= nim; ++i) {
        const int k = d.ks(i);
        dewte(i) = dewpoint(te(i), fi(i));
        double v = d.vol(i);
        if (d.r0 > 0.0) {
            // Cross-section of the ring between the previous node's outer edge xm and x(i). With
            // r0 = 0.1, xm = 0 and x(i) = 0.1 it is π(0.04 - 0.01) = 0.094. xm must move on after
            // each node, or the rings would overlap.
            v = constants::pi * ((d.r0 + d.x(i)) * (d.r0 + d.x(i)) - (d.r0 + xm) * (d.r0 + xm));
            xm = d.x(i);
        }
        const double c = w(i) * v;
        csum(k) += c;
        vsum(k) += v;
        *twca += c;
        // twca counts all inner nodes, twc leaves out the first and the last. With nim = 5, twca
        // adds nodes 2 to 5 and twc nodes 3 and 4; with nim up to 3, twc stays 0.
        if (i != 2 && i != nim)
            *twc += c;
    }
    for (int k = 1; k <= *nmat; ++k)
        wcm(k) = vsum(k) > 0.0 ? csum(k) / vsum(k) : 0.0;
    return success;
}

int ravogettransport_(int *id, int *n, double *ft, double *fd, double *fk)
{
    const data_t *d = getinstance(*id);
    if (const int rc = gridcheck(d); rc != success)
        return rc;
    // Unlike the profile queries, this one accepts a shorter n and copies just the first n
    // entries; n = 0 succeeds and writes nothing.
    if (*n < 0 || *n > d->ni)
        return index_error;
    for (int i = 1; i <= *n; ++i) {
        ft[i - 1] = d->ft(i);
        fd[i - 1] = d->fd(i);
        fk[i - 1] = d->fk(i);
    }
    return success;
}

int ravogetsolver_(int *id, int *n, double *aw, double *ap, double *ae, double *su)
{
    const data_t *d = getinstance(*id);
    if (const int rc = gridcheck(d); rc != success)
        return rc;
    if (*n < 0 || *n > d->ni)
        return index_error;
    // These are the arrays as the last solve left them. tridia works in place and overwrites ae
    // and su with their eliminated forms, so they are then no longer the assembled coefficients.
    // Heat and moisture share the arrays, and moisture is solved second.
    for (int i = 1; i <= *n; ++i) {
        aw[i - 1] = d->aw(i);
        ap[i - 1] = d->ap(i);
        ae[i - 1] = d->ae(i);
        su[i - 1] = d->su(i);
    }
    return success;
}

int ravogetsourcequantity_(int *id, int *isource, int *n, double *te, double *fi, double *hs,
                           double *ms)
{
    return sourcesum(*id, *isource, *n, te, fi, hs, ms, getsourcequantity);
}

int ravogetsourcevalue_(int *id, int *isource, int *n, double *te, double *fi, double *hs,
                        double *ms)
{
    return sourcesum(*id, *isource, *n, te, fi, hs, ms, getsourcevalue);
}

int ravogetsourcequantityext_(int *id, int *n, double *te_in, double *fi_in, double *hs_out,
                              double *ms_out)
{
    data_t *dp = getinstance(*id);
    if (const int rc = gridcheck(dp); rc != success)
        return rc;
    data_t &d = *dp;
    if (*n != d.ni)
        return index_error;
    // Without sources hs and ms are not written at all, so a caller that needs zeros must clear
    // them beforehand.
    if (d.nsources == 0)
        return success;
    const int ni = d.ni;
    View1<const double> te(te_in, ni), fi(fi_in, ni);
    View1<double> hs(hs_out, ni), ms(ms_out, ni);
    std::fill(hs_out, hs_out + ni, 0.0);
    std::fill(ms_out, ms_out + ni, 0.0);
    // The change of water content over the last step and the liquid flux of
    // the faces at fi, which with the stored vapour flux give the moisture
    // that each node's balance took.
    Array1<double> dw(ni, 0.0), flukap(ni, 0.0);
    calwc(d, fi, dw);
    // step_int refreshes wo at the start of each of its passes, so after a divided step the
    // difference covers just the last pass.
    for (int i = 2; i <= ni - 1; ++i)
        dw(i) -= d.wo(i);
    for (int i = 1; i <= ni - 1; ++i)
        flukap(i) = d.fk(i) * d.dxer(i) * (fi(i) - fi(i + 1));
    Array1<double> hsi(ni), msi(ni);
    for (int isource = 1; isource <= d.nsources; ++isource) {
        // hsi and msi are scratch arrays reused for each source; the results add up in hs and ms,
        // so sources that overlap sum on their shared nodes.
        getsourcequantity_cheater(d, isource, te, fi, dw, d.fludif, flukap, hsi, msi);
        for (int i = 1; i <= ni; ++i) {
            hs(i) += hsi(i);
            ms(i) += msi(i);
        }
    }
    return success;
}

int ravogetsurfacecoeff_(int *id, double *alfaw, double *betaw, double *alfae, double *betae)
{
    const data_t *d = getinstance(*id);
    // Only side data is read, so no grid is needed. Each beta is the result of del at the side's
    // temperature and the instance's pressure, divided by that side's sd: twice the sd gives half
    // the coefficient.
    if (!d)
        return no_such_instance;
    *alfaw = d->bvd(1).alfa;
    *alfae = d->bvd(2).alfa;
    *betaw = del(d->bvd(1).te, d->press) / d->bvd(1).sd;
    *betae = del(d->bvd(2).te, d->press) / d->bvd(2).sd;
    return success;
}

int ravocaldw_(int *id, int *imat, double *w, double *dw, int *suc)
{
    // A non-zero suc reads the table fktabs, zero reads fktabr.
    const material *m = nullptr;
    if (const int rc = probecheck(*id, *imat, m); rc != success)
        return rc;
    *dw = kapi(*w, *suc != 0 ? m->fktabs : m->fktabr);
    return success;
}

int ravocallam_(int *id, int *imat, double *w, double *te, double *lam)
{
    const material *m = nullptr;
    if (const int rc = probecheck(*id, *imat, m); rc != success)
        return rc;
    *lam = callam(*m, *w, *te);
    return success;
}

int ravocalmu_(int *id, int *imat, double *fi, double *mu)
{
    const material *m = nullptr;
    if (const int rc = probecheck(*id, *imat, m); rc != success)
        return rc;
    calmy(*fi, m->bmytab, *mu);
    return success;
}

int ravocalent_(int *id, int *imat, double *w, double *h)
{
    const material *m = nullptr;
    if (const int rc = probecheck(*id, *imat, m); rc != success)
        return rc;
    // The enthalpy table is optional. Without one h is left unwritten, and step_int makes the same
    // test before it calls calent. The argument w goes to calent in the place where step_int
    // passes a temperature.
    if (m->nent == 0)
        return no_such_function;
    *h = calent(*w, m->enttab);
    return success;
}

int ravoGetSourceQuantity(int id, int isource, int n, dref te, dref fi, dref hs, dref ms)
{
    // The C entries take scalars by value and pass the addresses of their own copies, while the
    // array and result references go through unchanged.
    return ravogetsourcequantity_(&id, &isource, &n, te, fi, hs, ms);
}

int ravoGetSourceValue(int id, int isource, int n, dref te, dref fi, dref hs, dref ms)
{
    return ravogetsourcevalue_(&id, &isource, &n, te, fi, hs, ms);
}

int ravoGetSourceQuantityExt(int id, int n, dref te, dref fi, dref hs, dref ms)
{
    return ravogetsourcequantityext_(&id, &n, te, fi, hs, ms);
}

int ravoGetFlux(int id, int n, dref te, dref fi, dref flute, dref fluh, dref fludif, dref flukap)
{
    return ravogetflux_(&id, &n, te, fi, flute, fluh, fludif, flukap);
}

int ravoGetIntermediate(int id, int n, dref te, dref fi, dref w, dref ps, dref dewte, int nmat,
                        dref wcm, dref twc, dref twca)
{
    return ravogetintermediate_(&id, &n, te, fi, w, ps, dewte, &nmat, wcm, twc, twca);
}

int ravoGetTransport(int id, int n, dref ft, dref fd, dref fk)
{
    return ravogettransport_(&id, &n, ft, fd, fk);
}

int ravoGetSurfaceCoeff(int id, dref alfaw, dref betaw, dref alfae, dref betae)
{
    return ravogetsurfacecoeff_(&id, alfaw, betaw, alfae, betae);
}

int ravoCaldw(int id, int imat, double w, dref dw, int suc)
{
    return ravocaldw_(&id, &imat, &w, dw, &suc);
}

int ravoCallam(int id, int imat, double w, double te, dref lam)
{
    return ravocallam_(&id, &imat, &w, &te, lam);
}

int ravoCalmu(int id, int imat, double fi, dref mu) { return ravocalmu_(&id, &imat, &fi, mu); }

int ravoCalent(int id, int imat, double w, dref h) { return ravocalent_(&id, &imat, &w, h); }

} // extern "C"
