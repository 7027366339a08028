#include "materials.h"

#include "cmdline.h"
#include "errors.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace v2d {

namespace {

const char kId[] = "$Id$";

// The free water saturation of a record without storage points, per wmax.
constexpr double kWfDefault = 0.7;

[[noreturn]] void countError(const material2d &m, const char *table, int count, int size)
{
    throw FatalError(kExitInternal, "material \"" + m.name + "\": " + table + " claims " +
                                        std::to_string(count) + " points but holds " +
                                        std::to_string(size));
}

// Interval slopes of the enthalpy table; the last point takes the slope of
// the last interval, a single point slope 0.
void initenthalpy(material2d &m)
{
    if (m.nent > m.enttab.size())
        countError(m, "the enthalpy table", m.nent, m.enttab.size());
    kernelphysics::initenthalpy(m.enttab, m.nent);
}

using kernelphysics::initgamma;
using kernelphysics::initratslopes;
using kernelphysics::initsorgen;

} // namespace

void idmaterial() { printkeyword(kId); }

void initsortab(material2d &m)
{
    const int n = m.nsor;
    if (n < 1 || n > m.sortab.size())
        countError(m, "the storage table", n, m.sortab.size());
    kernelphysics::initsortab(m);
}

void inspts(material2d &m) { kernelphysics::inspts(m); }

void setupmaterial(material2d &m, bool ratc2)
{
    m.wmax = kWaterDensity * m.por;
    if (m.nsor <= 0) {
        initsorgen(m);
    } else {
        initsortab(m);
        // The rational interpolation needs four points; a shorter table stays linear.
        if (ratc2 && m.nsor >= 4) {
            inspts(m);
            initratslopes(m);
            m.isor = kSorIntRat;
        }
    }

    double wf = 0.0;
    soriso(1.0, m, wf);
    m.wf = wf;
    if (m.wmax <= m.wf)
        m.wmax = kFiMax * m.wf;
    if (m.nsor == 1)
        m.wf = kWfDefault * m.wmax;

    // An initial water content becomes the relative humidity of the storage
    // function as the run uses it, with its final wf and wmax.
    if (m.lwini)
        m.fiini = sorinv(m.fiini, m);

    m.gammax = initgamma(m, m.nfksx, m.fktabsx);
    m.gammay = initgamma(m, m.nfksy, m.fktabsy);
    initenthalpy(m);

    // Most materials have the same tables in x and y: one lookup then serves both.
    m.samemy = sametable(m.bmytabx, m.bmytaby);
    m.samefks = sametable(m.fktabsx, m.fktabsy);
    m.samefkr = sametable(m.fktabrx, m.fktabry);
    m.samelam = sametable(m.bltabx, m.bltaby) && sametable(m.bltabtx, m.bltabty);
    m.myrises = tablerises(m.bmytabx);
    m.fkrises = tablerises(m.fktabsx) && tablerises(m.fktabrx);
    m.sorrises = tablerises(m.sortab, m.nsor);
}

bool sametable(const Array1<tab> &a, const Array1<tab> &b)
{
    return a.size() == b.size() &&
           (a.size() == 0 || std::memcmp(a.data(), b.data(), sizeof(tab) * static_cast<std::size_t>(a.size())) == 0);
}

void freematerials(KernelState &s)
{
    s.mat.release();
}

} // namespace v2d
