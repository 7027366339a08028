/*
 * Turns temperatures, humidities and water contents into the storage and transport coefficients
 * from which the balance rows are built. Node values come first: calfdp and calfkp give the vapour
 * and liquid coefficients of a node, and calfd and calfk join two of them into a face value,
 * linearly within a layer and usually harmonically for vapour between layers. calrhoc and calsorp
 * supply the storage slopes, and calzetacsdt the pore-air part left over from calsorp. No state is
 * kept here, but several functions update reference arguments, so repeating a call can change the
 * result.
 */
#include "coefficients.h"

#include "numerics.h"

#include <algorithm>
#include <cmath>

namespace ravo1d {

using namespace constants;

double linear(double kp, double kpp, double fx) { return kp * (1.0 - fx) + fx * kpp; }

double harmon(double kp, double kpp, double fx)
{
    const double ofx = 1.0 - fx;
    const double nom = kp * kpp;
    if (std::fabs(nom) <= rtiny)
        return 0.0;
    const double denom1 = kp * ofx;
    const double denom2 = kpp * fx;
    const double denom = denom1 + denom2;
    if (denom <= rtiny)
        return denom1 > denom2 ? kp / fx : kpp / ofx;
    return nom / denom;
}

double calft(int k, int kp, double ftp, double ftpp, double fx)
{
    return k == kp ? linear(ftp, ftpp, fx) : harmon(ftp, ftpp, fx);
}

// Below zero the humidity limit falls by 0.01 per degree, so te = -10 caps fi at 0.9.
double calfiice(double te, double fi)
{
    const double a = te < 0.0 ? 1.0 + 0.01 * te : 1.0;
    return std::min(a, fi);
}

// Uses the secant between old and new temperature, so that slope times temperature change equals
// the enthalpy actually stored. An enthalpy rise of 30 over 2 degrees gives 15; without a change
// the tangent is used.
double calrhoc(double te, double teo, double fi, double w, double calenteo, double wiceo,
               double caps, const material &mt)
{
    const double dte = te - teo;
    double rhoc;
    if (mt.nent == 0)
        rhoc = mt.rho * mt.cap + capw * w;
    else if (dte == 0.0)
        rhoc = mt.rho * calent2(te, mt.enttab) + capw * w;
    else
        rhoc = mt.rho * (calent(te, mt.enttab) - calenteo) / dte + capw * w;
    // Freezing or thawing adds heat in proportion to the change in the content at the lowered
    // humidity. The absolute value keeps this share from reducing the capacity.
    if ((te < 0.0 || teo < 0.0) && dte != 0.0) {
        double wice = 0.0;
        soriso(calfiice(te, fi), mt, wice);
        rhoc = rhoc + caps * std::fabs((wice - wiceo) / dte);
    }
    return rhoc;
}

double calsp(double te, double fi, double ps, double rv)
{
    const double b = te < 0.0 ? b1 : b2;
    const double c = te < 0.0 ? c1 : c2;
    double s = 1.0 / (te + c);
    // This gives c / (te + c)^2, the derivative of te / (te + c), so the result is the latent heat
    // times the temperature slope of the vapour pressure.
    s = s * (1.0 - te * s);
    return ps * (fi * (b * (rv * s)));
}

double calfdp(double te, double fi, double w, double press, const material &mt, bool &lsat)
{
    double amy = 0.0;
    calmy(fi, mt.bmytab, amy);
    double fdp = del(te, press) / amy;
    lsat = w > mt.wf;
    // Above wf the coefficient falls linearly to zero at wmax; halfway between them it is halved.
    if (lsat)
        fdp = (mt.wmax - w) * fdp / (mt.wmax - mt.wf);
    return fdp;
}

double calfd(int k, int kp, double fi, double fip, double ps, double psp, bool lsat, bool lsatp,
             double fdp, double fdpp, double fx)
{
    // When vapour flows towards a wet node, that node's own reduced coefficient governs the face.
    if (lsat && psp * fip > ps * fi)
        return fdp;
    if (lsatp && psp * fip < ps * fi)
        return fdpp;
    return k == kp ? linear(fdp, fdpp, fx) : harmon(fdp, fdpp, fx);
}

double calfludif(int i, int nim, bool nofi, bool nofip, double fi, double fip, double ps,
                 double psp, double fd, double dxer, bool limit)
{
    if ((i != 1 && nofi) || (i != nim && nofip))
        return 0.0;
    const double dp = limit ? std::min(fi, 1.0) * ps - std::min(fip, 1.0) * psp : fi * ps - fip * psp;
    return fd * dp * dxer;
}

void limfludif(int, int i, int iout, double ridx, View1<const double> fi, View1<const double> ps,
               View1<double> ax, View1<double> su, View1<double> ap)
{
    constexpr double eps = 1.0e-8;
    // The inflow that would remain even with the node at fimax. It is taken out of the neighbour
    // term here and given back below only as far as the node is below fimax.
    double dpp = ps(iout) * fi(iout) - fimax * ps(i);
    if (dpp <= 0.0)
        return;
    dpp = ridx * dpp;
    ax(i) = ax(i) - dpp / fi(iout);
    const double dfi = fimax - fi(i);
    if (dfi > eps) {
        // Adds dpp * (fimax - x) / dfi: the full excess at the present humidity, nothing at fimax.
        ap(i) = ap(i) + dpp / dfi;
        su(i) = su(i) + fimax * dpp / dfi;
    }
}

double calfkp(double te, double fi, double w, bool suc, const material &mt)
{
    const Array1<tab> &table = suc ? mt.fktabs : mt.fktabr;
    double fkp;
    if (te > 0.0) {
        fkp = kapi(w, table);
    } else {
        const double fiice = std::min(1.0 + 0.01 * te, fi);
        double wice = 0.0;
        soriso(fiice, mt, wice);
        fkp = kapi(wice, table);
    }
    return fkp * visfac(te);
}

double calfk(int k, int kp, double fi, double fip, double w, double wp, double dwdfi,
             double dwdfip, double fkp, double fkpp, double fx)
{
    if (k == kp) {
        // The secant makes the face flow follow the difference in water content: 20 to 26 over fi
        // 0.5 to 0.6 gives 60. Between layers w jumps, so there each side is converted with its
        // own slope.
        const double dw = fip != fi ? (wp - w) / (fip - fi) : dwdfip;
        return dw * linear(fkp, fkpp, fx);
    }
    return linear(dwdfi * fkp, dwdfip * fkpp, fx);
}

void adaptfkdr(double rrain, double dxpt, double gam, double fiin, double &fk, double &dr)
{
    if (fk <= 0.0)
        return;
    if (fiin < 1.0 - small) {
        const double dfixpt = (1.0 - fiin) * dxpt;
        // The conductance that takes in just the rain offered with the surface at humidity 1,
        // capped at gam. dr is the percentage by which the previous value missed it.
        const double fk1 = rrain / dfixpt;
        if (fk1 > gam) {
            fk = gam;
            dr = 0.0;
        } else {
            dr = rrain > small ? 100.0 * std::fabs(fk * dfixpt / rrain - 1.0) : 0.0;
            fk = fk1;
        }
    } else {
        // A saturated node takes no rain, and the test at the top then keeps the face closed in
        // later calls.
        fk = 0.0;
        dr = 0.0;
    }
}

void adaptfk(double fprain, double frrain, double &fk, double gam)
{
    fk = fprain > small ? std::min(gam, fk * std::pow(frrain / fprain, 1.5)) : 0.0;
}

double calsorp(double te, double teo, double fi, double fio, double w, double wo, double &dwdfi,
               double ps, double pso, double zeta, double, double urf)
{
    const double fi1 = std::min(fi, fimax);
    const double fio1 = std::min(fio, fimax);
    // Both humidities are capped at fimax, and if they coincide the previous slope is kept. urf =
    // 1 takes the new secant alone, urf = 0 the old slope.
    if (fi1 != fio1)
        dwdfi = dwdfi * (1.0 - urf) + urf * (w - wo) / (fi1 - fio1);
    if (zeta > 0.0) {
        const double cs = ps / rw / (te + t0);
        const double cso = pso / rw / (teo + t0);
        return (1.0 - std::min(0.5 * (fi + fio), 1.0) * cso * rhowr) * dwdfi + zeta * cs;
    }
    return dwdfi;
}

double calzetacsdt(double, double fio, double te, double teo, double ps, double pso, double,
                   double zetao)
{
    // Vapour the pore air releases when its saturation density falls, at the old humidity and pore
    // volume; positive on cooling.
    return (pso / rw / (teo + t0) - ps / rw / (te + t0)) * zetao * std::min(fio, 1.0);
}

void calps(const data_t &d, View1<const double> te, View1<double> ps)
{
    for (int i = 1; i <= d.ni; ++i)
        ps(i) = calcpsat(te(i));
}

void calwc(const data_t &d, View1<const double> fi, View1<double> w)
{
    // The surface nodes hold no water.
    w(1) = 0.0;
    w(d.ni) = 0.0;
    for (int i = 2; i <= d.nim; ++i)
        soriso(fi(i), d.mat(d.ks(i)), w(i));
}

} // namespace ravo1d
