/*
 * Turns a list of material layers into a calculation instance of the library and advances it one
 * time step at a time. The constructors settle the element boundaries and a material number per
 * element, and build() then sends grid, parameters, surface conditions and material tables through
 * the entries in the Api. The resulting instance id is shared by the later calls: step() sets the
 * climate before it runs the kernel, and the destructor deletes the instance. The free functions
 * supply ready settings, layers and an hourly climate as input.
 */
#include "wall1d.h"

#include <cmath>

namespace ravo1dtest {

Settings rainSettings(double conver, int itmax)
{
    Settings s;
    s.calfi = true;
    s.caldw = true;
    s.conver = conver;
    // Zero or a negative limit keeps the default of Settings.
    if (itmax > 0)
        s.itmax = itmax;
    s.rainabsorption = 0.7;
    return s;
}

Layer brickLayer(double thickness, int elements)
{
    Layer l;
    l.thickness = thickness;
    l.elements = elements;
    l.lambda = 0.9;
    l.rho = 1800.0;
    l.cap = 850.0;
    l.mu = 10.0;
    l.sorfi = {0.5, 0.8, 0.95, 1.0};
    l.sorw = {5.0, 12.0, 40.0, 150.0};
    l.liquid = 2.0e-8;
    return l;
}

Layer insulationLayer(double thickness, int elements)
{
    Layer l;
    l.thickness = thickness;
    l.elements = elements;
    l.lambda = 0.04;
    l.rho = 30.0;
    l.cap = 1400.0;
    l.mu = 2.0;
    l.sorfi = {0.5, 1.0};
    l.sorw = {0.5, 2.0};
    return l;
}

Climate syntheticYear(int h)
{
    const double day = h / 24.0;
    Climate c;
    c.tew = 8.0 + 10.0 * std::sin(2.0 * M_PI * (day - 100.0) / 365.0) +
            4.0 * std::sin(2.0 * M_PI * h / 24.0);
    c.fiw = 0.8 + 0.1 * std::sin(2.0 * M_PI * h / 24.0 + 1.0);
    c.tee = 20.0;
    c.fie = 0.5;
    // 97 hours are four days and one hour, so each rain spell starts an hour later in the day than
    // the one before: at hours 0, 97, 194.
    c.rainw = (h % 97) < 5 ? 2.0 : 0.0;
    return c;
}

Wall::Wall(const std::vector<Layer> &layers, const Settings &s, const Api &api) : api_(api)
{
    std::vector<int> ks;
    x_.push_back(0.0);
    for (std::size_t l = 0; l < layers.size(); ++l) {
        const double x0 = x_.back();
        for (int e = 1; e <= layers[l].elements; ++e) {
            // Measured from the start of the layer, so rounding does not add up from element to
            // element. Layers of 24 and 8 elements give 33 boundaries, 32 material numbers and
            // ni() = 34.
            x_.push_back(x0 + layers[l].thickness * e / layers[l].elements);
            ks.push_back(static_cast<int>(l) + 1);
        }
    }
    build(layers, ks, s);
}

Wall::Wall(const std::vector<Layer> &layers, const std::vector<double> &x,
           const std::vector<int> &material, const Settings &s, const Api &api)
    : api_(api), x_(x)
{
    build(layers, material, s);
}

void Wall::build(const std::vector<Layer> &layers, std::vector<int> ks, const Settings &s)
{
    const int id = api_.createContext();
    if (id < 1)
        return;
    id_ = id;
    // From here on the first entry that fails turns ok false, and the short-circuit skips the
    // remaining calls.
    bool ok = api_.setGrid(id, static_cast<int>(x_.size()), x_.data(), 0.0, ks.data()) == 0;
    double urf[5] = {1.0, 1.0, 0.3, 0.8, 0.2};
    ok = ok && api_.setParameterExt(id, s.calte, s.calfi, s.caldw, 0, 0, 0, 1, 0, 0, s.atsc, s.atn,
                                    s.atm, 5, urf, s.conver, s.itstop, s.itmax, 0, s.resmode, 0,
                                    s.adjdt, 0, 1, s.zetazero) == 0;
    ok = ok && api_.setSurfaceCondition(id, 101325.0, 8.0, -0.01, 0.0, 0.0, s.rainabsorption, 0.0,
                                        0, 25.0, -0.01, 0.0, 0.0, 0.0, 0.0, 0) == 0;
    // A table of kind itype from the points (x, y), or none.
    auto table = [&](int k, int itype, std::vector<double> x, std::vector<double> y) {
        // An empty table counts as success without a call, which makes the optional tables of a
        // layer optional here. Only the length of x is passed on, so y needs as many values.
        return x.empty() || api_.setMaterialFunction(id, k, itype, MODE_TAB,
                                                     static_cast<int>(x.size()), x.data(),
                                                     y.data()) == 0;
    };
    for (std::size_t l = 0; ok && l < layers.size(); ++l) {
        const Layer &L = layers[l];
        const int k = static_cast<int>(l) + 1;
        ok = api_.setMaterial(id, k, L.rho, L.por, L.cap, 0) == 0;
        // The dry conductivity comes from the temperature table, the rise
        // with the water content from the water content table.
        ok = ok && (L.lamw.empty() ? table(k, FLAW, {0.0}, {L.lambda})
                                   : table(k, FLAW, L.lamw, L.lamv));
        ok = ok && api_.setMaterialFunction(id, k, FLAT, MODE_TAB, 0, nullptr, nullptr) == 0;
        ok = ok && (L.mufi.empty() ? table(k, FMU, {0.0, 1.0}, {L.mu, L.mu})
                                   : table(k, FMU, L.mufi, L.muv));
        ok = ok && table(k, FSOR, L.sorfi, L.sorw);
        if (ok && L.liquid > 0.0) {
            // The constant coefficient is given as two equal points from 0 to the highest water
            // content of the storage function, 150 for the brick layer.
            const double wtop = L.sorw.empty() ? 100.0 : L.sorw.back();
            ok = table(k, FFKS, {0.0, wtop}, {L.liquid, L.liquid}) &&
                 table(k, FFKR, {0.0, wtop}, {L.liquid, L.liquid});
        }
        ok = ok && table(k, FFKS, L.liqw, L.liqd) && table(k, FFKR, L.liqw, L.liqd);
    }
    if (!ok) {
        // Clearing id_ keeps the destructor from deleting the instance a second time.
        api_.deleteContext(id);
        id_ = 0;
    }
}

Wall::~Wall()
{
    if (id_ > 0)
        api_.deleteContext(id_);
}

std::vector<double> Wall::nodes() const
{
    // Boundaries 0, 0.1, 0.2 give nodes 0, 0.05, 0.15, 0.2: one more than boundaries, as ni()
    // counts them.
    std::vector<double> p{x_.front()};
    for (std::size_t e = 1; e < x_.size(); ++e)
        p.push_back(0.5 * (x_[e - 1] + x_[e]));
    p.push_back(x_.back());
    return p;
}

int Wall::step(const Climate &c, double dt, std::vector<double> &te, std::vector<double> &fi,
               std::vector<double> &w, int *flag, pcb cb, void *pd)
{
    // If the climate is refused, the step is not run, and flag, it and the residuals keep their
    // old values.
    const int rc = api_.transBound(id_, c.alfaw, c.sdw, c.tew, c.fiw, 0.0, 0.0, c.rainw, c.alfae,
                                   c.sde, c.tee, c.fie, 0.0, 0.0, 0.0, c.press);
    if (rc != 0)
        return rc;
    int f = 0;
    // The arrays go in as bare pointers with ni() as their length, so te, fi and w must each hold
    // at least that many values.
    const int r = api_.step(id_, dt, ni(), te.data(), fi.data(), w.data(), &it, &resfi, &reste,
                            &f, cb, pd);
    if (flag)
        *flag = f;
    return r;
}

} // namespace ravo1dtest
