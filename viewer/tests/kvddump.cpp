// kvddump FILE: prints what the viewer's reader holds of a result file (HDF5
// or the older stream): grid, class map, boundary lists, materials, ranges,
// and every step with the time and all cells of every field, stepping with
// NextStep from the rewound reader until it reports the last step.
//
// One item per line, numbers in their shortest exact form:
//   grid NX NY | xfaces V.. | yfaces V.. | startdatetext T | startdate D |
//   enddate D | duration D | laststep N | codes C0..C7 | minmax CODE MIN MAX |
//   cls I V.. (one line per column i, ny values) | bvx B CELL.. | bvy B CELL.. |
//   materials N | material I NAME | scalars I V*11 | table I NAME COUNT VPP V.. |
//   step S time SECONDS more 0|1 | value CODE I V.. | direction CODE I V..
// Exit code 1 and a message on standard error when the file is refused.
#include "Exceptions.h"
#include "MotionFileFactory.h"
#include "TMotionFile_HDF5.h"

#include <charconv>
#include <cstdio>
#include <string>

using namespace ravo::viewer;

namespace {

std::string Num(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Num(float v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

void Line(const std::string &s) { std::fputs((s + "\n").c_str(), stdout); }

template <class T>
std::string Values(const T *v, int n)
{
    std::string s;
    for (int k = 0; k < n; ++k) {
        if constexpr (std::is_floating_point_v<T>)
            s += " " + Num(v[k]);
        else
            s += " " + std::to_string(v[k]);
    }
    return s;
}

const char *const kTableNames[kMaterialTables] = {"lamw_x", "lamw_y", "diff_x", "diff_y", "soriso",
                                                  "ltcs_x", "ltcs_y", "ltcr_x", "ltcr_y"};

void PerColumn(const std::string &tag, const float *v, int nx, int ny)
{
    for (int i = 0; i < nx; ++i)
        Line(tag + " " + std::to_string(i) + Values(v + static_cast<std::size_t>(i) * ny, ny));
}

void Dump(TMotionFile &r)
{
    Line("kind " + r.KindText().toStdString());
    Line("grid " + std::to_string(r.nx) + " " + std::to_string(r.ny));
    Line("xfaces" + Values(r.XFaces.data(), r.nx));
    Line("yfaces" + Values(r.YFaces.data(), r.ny));
    Line("startdatetext " + r.StartDateText.toStdString());
    Line("startdate " + Num(r.StartDate()));
    Line("enddate " + Num(r.EndDate()));
    Line("duration " + Num(r.Duration));
    Line("laststep " + std::to_string(r.LastStep()));
    Line("codes" + Values(r.QuantityCodes.data(), kQuantitySlots));
    for (int c = 0; c < kQuantitySlots; ++c)
        Line("minmax " + std::to_string(c) + " " + Num(r.MinMax[static_cast<std::size_t>(c)].Min) + " " +
             Num(r.MinMax[static_cast<std::size_t>(c)].Max));
    for (int i = 0; i < r.nx; ++i)
        Line("cls " + std::to_string(i) + Values(r.ClassMap.data() + static_cast<std::size_t>(i) * r.ny, r.ny));
    if (auto *h = dynamic_cast<TMotionFile_HDF5 *>(&r)) {
        for (const auto &[tag, lists] : {std::pair{"bvx", &h->BoundaryCellsX()}, std::pair{"bvy", &h->BoundaryCellsY()}})
            for (std::size_t b = 1; b < lists->size(); ++b)
                Line(std::string(tag) + " " + std::to_string(b) +
                     Values((*lists)[b].data(), static_cast<int>((*lists)[b].size())));
    }
    Line("materials " + std::to_string(r.MaterialCount()));
    for (int i = 0; i < r.MaterialCount(); ++i) {
        const TMaterial m = r.GetMaterial(i);
        Line("material " + std::to_string(i) + " " + m.Name.toStdString());
        Line("scalars " + std::to_string(i) + Values(m.Scalars.data(), kMatScalars));
        for (int t = 0; t < kMaterialTables; ++t) {
            const TMaterialFunction &f = m.Tables[static_cast<std::size_t>(t)];
            Line("table " + std::to_string(i) + " " + kTableNames[t] + " " + std::to_string(f.Count) + " " +
                 std::to_string(f.ValuesPerPoint) + Values(f.Values.data(), static_cast<int>(f.Values.size())));
        }
    }

    r.Rewind(false);
    for (;;) {
        const bool more = r.NextStep();
        Line("step " + std::to_string(r.CurrentStep()) + " time " + Num(r.CurrentTime()) + " more " +
             (more ? "1" : "0"));
        for (int c = 0; c < kQuantityCodes; ++c) {
            const TFieldBuffer &fb = r.FieldBuffers[static_cast<std::size_t>(c)];
            if (fb.Value)
                PerColumn("value " + std::to_string(c), fb.Value, r.nx, r.ny);
            if (fb.Direction)
                PerColumn("direction " + std::to_string(c), fb.Direction, r.nx, r.ny);
        }
        if (!more)
            break;
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: kvddump FILE\n", stderr);
        return 2;
    }
    try {
        std::unique_ptr<TMotionFile> r = CreateMotionFile(QString::fromLocal8Bit(argv[1]));
        Dump(*r);
    } catch (const ravo::Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
