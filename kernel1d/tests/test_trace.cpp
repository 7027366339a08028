// The tries of the adaptive time-step control inside a real step, seen from
// the progress callback through the instance record.
#include "instance.h"
#include "timestep.h"
#include "wall1d.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ravo1dtest;

namespace {

struct Point {
    double time;
    int stage;
    double covered;
    bool operator==(const Point &) const = default;
};

struct Trace {
    int id = 0;
    std::vector<Point> points; // one per pass or try, repeats merged
};

void record(void *pd, int *)
{
    auto *t = static_cast<Trace *>(pd);
    const ravo1d::data_t *d = ravo1d::getinstance(t->id);
    const Point p{d->time, d->atsc.stage, ravo1d::currenttime(d->atsc)};
    if (t->points.empty() || !(t->points.back() == p))
        t->points.push_back(p);
}

// A wall of brick and insulation under rain with at most 13 iterations a
// pass: the four-hour pass and the two-hour try do not converge, the two
// one-hour tries and the second two-hour try do.
TEST(AdaptiveSteps, HalfStepFailsThenQuartersAndTheSecondHalfConverge)
{
    setNumThreads(1);
    Settings s = rainSettings(1.0e-6, 13);
    s.atsc = true;
    s.atn = 2;
    s.atm = 2;
    Wall wall({brickLayer(0.12, 24), insulationLayer(0.06, 8)}, s);
    ASSERT_GT(wall.id(), 0);
    std::vector<double> te(wall.ni(), 10.0), fi(wall.ni(), 0.6), w(wall.ni(), 0.0);
    Climate c;
    c.tew = 5.0;
    c.fiw = 0.9;
    c.rainw = 2.0;
    c.tee = 20.0;
    c.fie = 0.5;
    const double dt = 4 * 3600.0;
    Trace t;
    t.id = wall.id();
    int flag = -1;
    ASSERT_EQ(wall.step(c, dt, te, fi, w, &flag, record, &t), 0);

    // The full pass, then the tries: dt/2 (fails), dt/4, dt/4, dt/2, with
    // the time of the instance at the end of each try.
    const std::vector<Point> expected{{0.0, 0, 0.0},
                                      {0.5 * dt, 1, 0.5},
                                      {0.25 * dt, 2, 0.25},
                                      {0.5 * dt, 2, 0.5},
                                      {dt, 1, 1.0}};
    ASSERT_EQ(t.points.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(t.points[k].time, expected[k].time) << k;
        EXPECT_EQ(t.points[k].stage, expected[k].stage) << k;
        EXPECT_EQ(t.points[k].covered, expected[k].covered) << k;
    }
    EXPECT_EQ(flag, 8);
    const ravo1d::data_t *d = ravo1d::getinstance(wall.id());
    EXPECT_EQ(d->atsc.stage, 0);
    EXPECT_FALSE(d->atsc.active);
    EXPECT_EQ(d->time, dt);
}

} // namespace
