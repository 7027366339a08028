#include "matinput.h"

#include "listread.h"
#include "materials.h"

#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace v2d {

namespace {

// Temperature of the single point that stands in for a missing temperature
// table of the conductivity [°C].
constexpr double kDefaultLambdaTemperature = 10.0;

struct Section {
    ListReader &in;
    std::string label; // "material 2 (Brick)"

    std::string what(std::string_view item) const { return label + ", " + std::string(item); }

    // One record of one value.
    template <class T>
    T one(std::string_view item, T value = T{})
    {
        auto rec = in.record(what(item));
        if constexpr (std::is_same_v<T, bool>)
            rec.logical(value, item);
        else if constexpr (std::is_same_v<T, double>)
            rec.real(value, item);
        else
            rec.shortint(value, item);
        return value;
    }

    // A point count; least is the smallest count the material may give.
    std::int16_t count(std::string_view item, int least)
    {
        auto rec = in.record(what(item));
        std::int16_t n = 0;
        rec.shortint(n, item);
        if (n < least)
            rec.fail(item, std::to_string(n) + (least > 0 ? " points, but a material needs at least one"
                                                          : " points: a count cannot be negative"));
        return n;
    }

    // n records of one point each, x then y, into table elements 1..n.
    template <class Tab>
    void points(std::string_view item, Array1<Tab> &table, int n)
    {
        for (int k = 1; k <= n; ++k) {
            const std::string name = std::string(item) + " point " + std::to_string(k);
            auto rec = in.record(what(name));
            rec.real(table(k).x, name + " x").real(table(k).y, name + " y");
        }
    }

    // Count, then points, into a table of that many points.
    void table(std::string_view item, std::int16_t &n, Array1<tab> &t, int least = 0)
    {
        n = count(item, least);
        t.allocate(n);
        points(item, t, n);
    }

    // The temperature table of the conductivity: fewer than one point stands
    // for the single point (10 °C, the first conductivity point).
    void temperatureTable(std::string_view item, std::int16_t &n, Array1<tab> &t, const Array1<tab> &byWater)
    {
        auto rec = in.record(what(item));
        n = 0;
        rec.shortint(n, item);
        if (n < 1) {
            n = 1;
            t.allocate(1);
            t(1).x = kDefaultLambdaTemperature;
            t(1).y = byWater(1).y;
            return;
        }
        t.allocate(n);
        points(item, t, n);
    }
};

} // namespace

void readmaterial(ListReader &in, material2d &m, bool calc, bool ratc2, const std::string &label)
{
    m = material2d{};
    m.name = in.getline(label + ", name");
    Section sec{in, label + " (" + m.name + ")"};

    {
        auto rec = in.record(sec.what("colour"));
        rec.shortint(m.color[0], "red").shortint(m.color[1], "green").shortint(m.color[2], "blue");
    }
    {
        auto rec = in.record(sec.what("initial state"));
        rec.real(m.teini, "teini").real(m.fiini, "fiini").logical(m.lwini, "lwini");
    }
    m.por = sec.one<double>("por");
    m.rho = sec.one<double>("rho");
    m.cap = sec.one<double>("cap");
    m.nofix = sec.one<bool>("nofix");
    m.nofiy = sec.one<bool>("nofiy");

    sec.table("nlmbx", m.nlmbx, m.bltabx, 1);
    sec.table("nlmby", m.nlmby, m.bltaby, 1);
    sec.temperatureTable("nlmbtx", m.nlmbtx, m.bltabtx, m.bltabx);
    sec.temperatureTable("nlmbty", m.nlmbty, m.bltabty, m.bltaby);
    sec.table("nmyx", m.nmyx, m.bmytabx);
    sec.table("nmyy", m.nmyy, m.bmytaby);
    sec.table("nfksx", m.nfksx, m.fktabsx);
    sec.table("nfksy", m.nfksy, m.fktabsy);
    sec.table("nfkrx", m.nfkrx, m.fktabrx);
    sec.table("nfkry", m.nfkry, m.fktabry);

    // The storage table has room for one point more, which the set-up may append.
    m.nsor = sec.count("nsor", 0);
    m.sortab.allocate(m.nsor + 1);
    sec.points("nsor", m.sortab, m.nsor);

    m.nent = sec.count("nent", 0);
    m.enttab.allocate(m.nent);
    sec.points("nent", m.enttab, m.nent);

    if (calc)
        setupmaterial(m, ratc2);
}

void initmaterials(KernelState &s, ListReader &in, int nmat, bool calc, bool ratc2)
{
    // Each material is read before the next one is made, so a count that the
    // file cannot back takes no memory.
    std::vector<material2d> read;
    for (int k = 1; k <= nmat; ++k)
        readmaterial(in, read.emplace_back(), calc, ratc2, "material " + std::to_string(k));
    s.mat.allocate(static_cast<int>(read.size()));
    std::move(read.begin(), read.end(), s.mat.begin());
}

} // namespace v2d
