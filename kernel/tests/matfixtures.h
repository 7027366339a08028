// Material records built by hand for the tests of the storage functions and
// the material set-up.
#pragma once

#include "materials.h"
#include "state.h"

#include <utility>
#include <vector>

namespace v2dtest {

using Points = std::vector<std::pair<double, double>>;

// A two-column table holding exactly the given points.
inline v2d::Array1<v2d::tab> makeTab(const Points &pts)
{
    v2d::Array1<v2d::tab> t(static_cast<int>(pts.size()));
    for (int k = 1; k <= t.size(); ++k)
        t(k) = v2d::tab{pts[k - 1].first, pts[k - 1].second};
    return t;
}

// A record as the parameter-file reader leaves it: porosity and storage
// points (the table with one point of room), nothing set up yet.
inline v2d::material2d rawMaterial(const Points &storage, double por)
{
    v2d::material2d m;
    m.name = "test material";
    m.por = por;
    m.nsor = static_cast<std::int16_t>(storage.size());
    m.sortab.allocate(m.nsor + 1);
    for (int k = 1; k <= m.nsor; ++k) {
        m.sortab(k).x = storage[k - 1].first;
        m.sortab(k).y = storage[k - 1].second;
    }
    return m;
}

inline v2d::material2d setUpMaterial(const Points &storage, double por, bool ratc2)
{
    v2d::material2d m = rawMaterial(storage, por);
    v2d::setupmaterial(m, ratc2);
    return m;
}

// A sorption isotherm of a mineral building material, measured up to phi = 1.
inline const Points &isotherm()
{
    static const Points p = {{0.0, 0.0},   {0.25, 2.0},  {0.5, 3.5},   {0.7, 5.5}, {0.8, 7.5},
                             {0.9, 12.0},  {0.95, 20.0}, {0.98, 40.0}, {1.0, 150.0}};
    return p;
}
inline constexpr double kIsothermPorosity = 0.3;

// Kind 3 with b = 1.2: w = phi*wf*(b-1)/(b-phi) up to 1.
inline v2d::material2d kind3Material()
{
    v2d::material2d m;
    m.name = "kind 3";
    m.isor = v2d::kSorGen1;
    m.nsor = 1;
    m.sortab.allocate(1);
    m.sortab(1).dy = 1.2;
    m.wf = 100.0;
    m.wmax = 150.0;
    return m;
}

// Kind 4 with parameters c and d: w = wf/(1 + (ln phi / c)^d).
inline v2d::material2d kind4Material(double c = -0.5, double d = 1.5)
{
    v2d::material2d m;
    m.name = "kind 4";
    m.isor = v2d::kSorGen2;
    m.nsor = 1;
    m.sortab.allocate(1);
    m.sortab(1).x = c;
    m.sortab(1).y = d;
    m.wf = 100.0;
    m.wmax = 150.0;
    return m;
}

} // namespace v2dtest
