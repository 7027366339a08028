/*
 * Turns a model description into a finished v2dcore run and hands back temperatures and humidities
 * per cell. runKernel lists the material cells, registers them as monitors, writes the input,
 * starts the process and parses the two monitor files. The order of that cell list is the only
 * link between a value's column and its position, so nodes and monitors must stay in step. The
 * builders supply inert starting models for the cases, and expectConvergence judges the errors
 * they collect over several grids.
 */
#include "kernelrun.h"

#include "analytic.h"
#include "runprocess.h"

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace valid {

const std::vector<double> &MonitorFile::at(int k) const
{
    // Matches the recorded step number, not the index, so gaps between output steps do no harm.
    for (std::size_t r = 0; r < steps.size(); ++r)
        if (steps[r] == k)
            return values[r];
    throw std::runtime_error("no monitor record of step " + std::to_string(k));
}

MonitorFile readMonitorFile(const std::string &path, int nmon)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    // The whole token has to be consumed: a step written as "3.0" is refused, because integer
    // parsing stops at the point.
    auto number = [&](const std::string &tok, auto &v) {
        auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
        if (r.ec != std::errc() || r.ptr != tok.data() + tok.size())
            throw std::runtime_error(path + ": \"" + tok + "\" is not a number");
    };
    MonitorFile f;
    std::string tok;
    // Reading by tokens makes line breaks irrelevant; nmon alone decides where a record ends. With
    // nmon = 2, "1 20.0 21.0 2 20.5 21.5" gives steps 1 and 2. Running out of input is normal
    // here, but an error inside a record.
    while (in >> tok) {
        int step = 0;
        number(tok, step);
        std::vector<double> v(static_cast<std::size_t>(nmon));
        for (double &x : v) {
            if (!(in >> tok))
                throw std::runtime_error(path + ": a record ends early");
            number(tok, x);
        }
        f.steps.push_back(step);
        f.values.push_back(std::move(v));
    }
    return f;
}

std::vector<Node> materialNodes(const ravotest::ParamModel &m)
{
    // Kernel faces: x(i) = m.x[i-1] for i = 1..ni-1; cell i spans x(i-1)..x(i).
    auto X = [&](int i) { return m.x[static_cast<std::size_t>(i - 1)]; };
    auto Y = [&](int j) { return m.y[static_cast<std::size_t>(j - 1)]; };
    std::vector<Node> nodes;
    // The outermost ring is left out, so the neighbour lookups below stay inside the grid. With x
    // faces 0, 0.1 and 0.2, cell i = 2 has its midpoint at 0.05, or its node at 0 if its west
    // neighbour presents a boundary.
    for (int i = 2; i <= m.ni() - 1; ++i)
        for (int j = 2; j <= m.nj() - 1; ++j) {
            if (m.cell(m.ks, i, j) <= 0)
                continue;
            Node n{i, j, 0.5 * (X(i - 1) + X(i)), 0.5 * (Y(j - 1) + Y(j))};
            if (m.cell(m.bvx, i - 1, j) > 0)
                n.x = X(i - 1);
            else if (m.cell(m.bvx, i + 1, j) > 0)
                n.x = X(i);
            if (m.cell(m.bvy, i, j - 1) > 0)
                n.y = Y(j - 1);
            else if (m.cell(m.bvy, i, j + 1) > 0)
                n.y = Y(j);
            nodes.push_back(n);
        }
    return nodes;
}

ravotest::ParamMaterial dryMaterial(double lambda, double rho, double cap, double teini)
{
    ravotest::ParamMaterial m;
    m.name = "dry";
    m.teini = teini;
    m.fiini = 0.0;
    m.rho = rho;
    m.cap = cap;
    m.lambdax = {{0.0, lambda}};
    m.lambday = {{0.0, lambda}};
    return m;
}

std::vector<double> uniformFaces(double l, int n)
{
    std::vector<double> f;
    for (int k = 0; k <= n; ++k)
        f.push_back(l * k / n);
    return f;
}

KernelResult runKernel(const std::string &tag, ravotest::ParamModel m,
                       const std::function<void(const std::string &dir)> &writeFiles, int threads,
                       const std::function<bool(const Node &)> &monitored)
{
    KernelResult r;
    for (const Node &n : materialNodes(m))
        if (!monitored || monitored(n))
            r.nodes.push_back(n);
    // m is a copy, so the caller's model keeps its own monitors. Leftover entries would shift the
    // columns against r.nodes.
    m.monitors.clear();
    for (const Node &n : r.nodes)
        m.monitors.emplace_back(n.i, n.j);
    // The result file is not looked at; keep it small.
    m.outsel = {false, false, false, false, false, false, false, false};
    r.dir = ravotest::makeTempDir("valid_" + tag);
    ravotest::writeParamFile(r.dir + "/input.dat", m);
    if (writeFiles)
        writeFiles(r.dir);
    // The kernel computes with one thread fewer than OpenMP offers.
    const auto p = ravotest::runProcess(V2DCORE_PATH, {r.dir + "/input.dat"}, r.dir,
                                        {"OMP_NUM_THREADS=" + std::to_string(threads + 1)});
    // Both signs of success are required. ADD_FAILURE does not stop the test, so the caller gets
    // nodes but empty records, and a later at() throws.
    if (p.exitCode != 0 || p.err.find("calculation finished") == std::string::npos) {
        ADD_FAILURE() << tag << ": v2dcore ended with " << p.exitCode << " in " << r.dir << "\n"
                      << p.out << p.err;
        return r;
    }
    const int nmon = static_cast<int>(r.nodes.size());
    r.te = readMonitorFile(r.dir + "/fort.9", nmon);
    r.fi = readMonitorFile(r.dir + "/fort.8", nmon);
    // Percent in the file, fraction in the result.
    for (auto &rec : r.fi.values)
        for (double &v : rec)
            v /= 100.0;
    // Everything the checks need has been read; a failed run keeps its folder.
    std::error_code ignored;
    // The error_code overload keeps a failed deletion from throwing.
    std::filesystem::remove_all(r.dir, ignored);
    return r;
}

void expectConvergence(const std::vector<GridError> &e, double bound, double minOrder, const std::string &what)
{
    // Guards e.back() below against an empty list.
    ASSERT_GE(e.size(), 2u) << what;
    for (const GridError &g : e)
        std::printf("    %s: h = %-10g error = %.3e\n", what.c_str(), g.h, g.error);
    EXPECT_LT(e.back().error, bound) << what;
    // Compares neighbouring entries, so e must run from coarse to fine.
    for (std::size_t k = 1; k < e.size(); ++k) {
        const double p = convergenceOrder(e[k - 1].error, e[k - 1].h, e[k].error, e[k].h);
        std::printf("    %s: order %.2f\n", what.c_str(), p);
        EXPECT_GT(p, minOrder) << what << " from h = " << e[k - 1].h << " to h = " << e[k].h;
    }
}

ravotest::ParamModel quietModel(const std::string &title)
{
    ravotest::ParamModel m;
    m.title = title;
    // The balance cases switch on entry 7 for heat and entry 8 for moisture, the latter together
    // with lvapd.
    m.cal = {false, false, false, false, false, false, false, false, false};
    m.snor = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    m.itermod = 1000;
    m.lvapd = false;
    m.lcap = false;
    m.levap = false;
    m.lfus = false;
    m.press = 101300.0;
    return m;
}

ravotest::ParamBoundary calmBoundary(const std::string &climname, double alfa, double sd)
{
    ravotest::ParamBoundary b = ravotest::climateBoundary(climname, alfa, sd);
    b.rabs = 0.0;
    b.remis = 0.0;
    b.rainf = 0.0;
    return b;
}

ravotest::ClimateRecord calmClimate(float te, float fi)
{
    ravotest::ClimateRecord c;
    c.te = te;
    c.fi = fi;
    c.rads = 0.0f;
    c.rain = 0.0f;
    c.lwrad = 0.0f;
    return c;
}

} // namespace valid
