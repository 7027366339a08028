/*
 * Turns a ParamModel into the text of a parameter file and writes it, or a climate or line file,
 * to disk. The faces come first: setGrid stores them and sizes the cell fields, and setCells then
 * derives the boundary and material fields from a character map on those faces. text() only reads
 * the model; it formats the values with the fmt functions and collects them line by line in a
 * Lines object. The order of the calls in text() is the file format, since most items carry no
 * label. The file writers build their bytes in memory and hand them to writeBytes.
 */
#include "paramwriter.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace ravotest {

namespace {

const char kCrLf[] = "\r\n";

// The width is a minimum: a longer text is returned whole, never cut, and width 0 means no
// padding.
std::string padLeft(std::string s, int width)
{
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
}

// "e-05" -> "E-005", "e+20" -> "E+020" (sign kept) or "E020" (sign only when negative).
std::string exponent(std::string_view e, bool alwaysSign)
{
    // e starts after the 'e'.
    char sign = e[0];
    std::string digits(e.substr(1));
    // The exponent gets at least three digits: "05" becomes "005", while "300" stays as it is.
    while (digits.size() < 3)
        digits.insert(0, 1, '0');
    std::string s = "E";
    if (sign == '-' || alwaysSign)
        s += sign;
    return s + digits;
}

std::string tf(bool b) { return b ? "T" : "F"; }

// One line of items separated by single blanks.
class Lines {
public:
    // Returns the object so that calls can be chained. An empty list gives an empty line.
    Lines &line(const std::vector<std::string> &items)
    {
        for (std::size_t k = 0; k < items.size(); ++k) {
            if (k > 0)
                s_ += ' ';
            s_ += items[k];
        }
        s_ += kCrLf;
        return *this;
    }
    Lines &line(const std::string &text) { return line(std::vector<std::string>{text}); }

    // A cell field in runs: "n*v" for a run of n > 1, "v" for a single value.
    void field(const std::vector<int> &values)
    {
        // The values 0 0 0 2 1 1 become "3*0 2 2*1". The whole field goes on one line, however
        // long it is.
        std::vector<std::string> items;
        for (std::size_t k = 0; k < values.size();) {
            std::size_t e = k;
            while (e < values.size() && values[e] == values[k])
                ++e;
            items.push_back(e - k > 1 ? std::to_string(e - k) + "*" + std::to_string(values[k])
                                      : std::to_string(values[k]));
            k = e;
        }
        line(items);
    }

    // Coordinates: five per line, then the last one once more.
    void coordinates(const std::vector<double> &faces)
    {
        std::vector<std::string> all;
        for (double v : faces)
            all.push_back(fmtSci(v, 0, 15));
        // The repeated last face brings the nx+1 faces up to the ni = nx+2 values announced by the
        // grid line. Four faces thus fill one line of five; five faces put the repeat alone on a
        // second line. There must be at least one face, because back() needs an element.
        all.push_back(all.back());
        for (std::size_t k = 0; k < all.size(); k += 5)
            line(std::vector<std::string>(all.begin() + static_cast<long>(k),
                                          all.begin() + static_cast<long>(std::min(k + 5, all.size()))));
    }

    // A material table: the count (0 when below least), then one point per line.
    void table(const Points &p, std::size_t least, double minValue, int xDigits, int vDigits)
    {
        // A table with too few points is written as the count 0 and its points are dropped, so a
        // single suction point (least 2) leaves just "0".
        std::size_t n = p.size() < least ? 0 : p.size();
        line(std::to_string(n));
        for (std::size_t k = 0; k < n; ++k)
            line({fmtSci(p[k].first, 0, xDigits), fmtSci(std::max(p[k].second, minValue), 0, vDigits)});
    }

    const std::string &str() const { return s_; }

private:
    std::string s_;
};

void writeBytes(const std::string &path, const std::string &bytes)
{
    // Binary mode keeps the CR LF pairs and the climate bytes as they are; text mode on Windows
    // would expand each LF again. A failed open leaves the stream in a failed state, so the check
    // after the write catches it too.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f)
        throw std::runtime_error("cannot write " + path);
}

} // namespace

std::string fmtFixed(double v, int width, int decimals)
{
    char buf[512];
    // std::to_chars ignores the locale and writes no terminating zero, so the text ends at r.ptr.
    // The buffer has room for the 309 digits before the point of the largest double.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return padLeft(std::string(buf, r.ptr), width);
}

// One digit stands before the point, hence digits - 1 decimals: 1e-6 with width 8 and 2 digits
// gives "1.0E-006". The value must be finite, as the text is split at its 'e'.
std::string fmtSci(double v, int width, int digits)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, digits - 1);
    std::string s(buf, r.ptr);
    std::size_t e = s.find('e');
    return padLeft(s.substr(0, e) + exponent(std::string_view(s).substr(e + 1), true), width);
}

std::string fmtG(double v)
{
    // This also catches negative zero, which would otherwise come out as "-0".
    if (v == 0.0)
        return "0";
    char buf[64];
    // The general form switches to an exponent only for very small or large values: 0.00025 and
    // 93300 stay plain, 1e-5 becomes "1E-005" and 1e20 becomes "1E020".
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    std::string s(buf, r.ptr);
    std::size_t e = s.find('e');
    if (e == std::string::npos)
        return s;
    return s.substr(0, e) + exponent(std::string_view(s).substr(e + 1), false);
}

// Leaves bctype at 0, which makes text() write the climname line, and replaces the zero defaults
// of the three radiation and rain factors.
ParamBoundary climateBoundary(const std::string &climname, double alfa, double sd)
{
    ParamBoundary b;
    b.climname = climname;
    b.alfa = alfa;
    b.sd = sd;
    b.rabs = 0.6;
    b.remis = 0.9;
    b.rainf = 0.7;
    return b;
}

ParamBoundary closedBoundary()
{
    ParamBoundary b;
    b.bctype = 1;
    return b;
}

ParamBoundary mirroredBoundary()
{
    ParamBoundary b;
    b.bctype = 2;
    return b;
}

void ParamModel::setGrid(std::vector<double> xfaces, std::vector<double> yfaces)
{
    // The faces must be stored before the size is taken, because ni() and nj() count them. Faces
    // for 3 x 1 cells give 5 * 3 = 15 elements per field.
    x = std::move(xfaces);
    y = std::move(yfaces);
    const std::size_t n = static_cast<std::size_t>(ni() * nj());
    for (std::vector<int> *f : {&bfx, &bfy, &bvx, &bvy, &ks})
        f->assign(n, 0);
}

void ParamModel::setCells(const std::vector<std::string> &rows, Sides sides)
{
    // Both checks on the map throw before any member is changed, so a rejected map leaves the
    // model as it was.
    const int mx = nx(), my = ny();
    if (static_cast<int>(rows.size()) != my)
        throw std::invalid_argument("setCells: one row per cell row is needed");
    // Material map with a border of empty cells: M(iw, jw), iw = 0..nx+1, jw = 0..ny+1.
    std::vector<int> map(static_cast<std::size_t>((mx + 2) * (my + 2)), 0);
    // The empty border lets the face functions look one cell beyond the grid without range tests.
    auto M = [&](int iw, int jw) -> int & { return map[static_cast<std::size_t>(iw * (my + 2) + jw)]; };
    for (int jw = 1; jw <= my; ++jw) {
        // The top row comes first in rows but has the highest jw: with my = 3, jw = 3 reads
        // rows[0].
        const std::string &row = rows[static_cast<std::size_t>(my - jw)];
        if (static_cast<int>(row.size()) != mx)
            throw std::invalid_argument("setCells: one character per cell is needed");
        for (int iw = 1; iw <= mx; ++iw) {
            char c = row[static_cast<std::size_t>(iw - 1)];
            M(iw, jw) = (c >= '1' && c <= '9') ? c - '0' : 0;
        }
    }
    // Boundary of the face x_iw in row jw, and of the face y_jw in column iw.
    auto faceX = [&](int iw, int jw) {
        // Only the change between material and void counts, so two different materials side by
        // side have no boundary between them, nor do two void cells.
        if ((M(iw, jw) != 0) == (M(iw + 1, jw) != 0))
            return 0;
        return iw == 0 ? sides.west : iw == mx ? sides.east : sides.inner;
    };
    auto faceY = [&](int iw, int jw) {
        if ((M(iw, jw) != 0) == (M(iw, jw + 1) != 0))
            return 0;
        return jw == 0 ? sides.south : jw == my ? sides.north : sides.inner;
    };
    // Clears the fields and fits them to the current faces; cells not assigned below, such as the
    // corners, stay 0. The parameters are copies, so passing the model's own x and y is fine.
    setGrid(x, y);
    // Kernel numbers are one higher than iw and jw. Face iw is stored at cell i = iw+1, the cell
    // on its left. For "111" with west 1 and east 2 the faces hold 1 0 0 2.
    for (int jw = 1; jw <= my; ++jw)
        for (int iw = 0; iw <= mx; ++iw)
            cell(bfx, iw + 1, jw + 1) = faceX(iw, jw);
    for (int jw = 0; jw <= my; ++jw)
        for (int iw = 1; iw <= mx; ++iw)
            cell(bfy, iw + 1, jw + 1) = faceY(iw, jw);
    // A void cell next to material presents the boundary of the face it shares
    // with it (the left or lower neighbour first).
    for (int jw = 1; jw <= my; ++jw)
        for (int iw = 0; iw <= mx + 1; ++iw) {
            // The row "1.1" with west 1, east 2 and inner 3 gives 1 0 3 0 2 for iw = 0..4. The two
            // border columns are handled apart because they have a neighbour on one side only; the
            // general case would read outside the map.
            int v = 0;
            if (iw == 0)
                v = M(1, jw) ? faceX(0, jw) : 0;
            else if (iw == mx + 1)
                v = M(mx, jw) ? faceX(mx, jw) : 0;
            else if (M(iw, jw) == 0)
                v = M(iw - 1, jw) ? faceX(iw - 1, jw) : M(iw + 1, jw) ? faceX(iw, jw) : 0;
            cell(bvx, iw + 1, jw + 1) = v;
        }
    for (int jw = 0; jw <= my + 1; ++jw)
        for (int iw = 1; iw <= mx; ++iw) {
            int v = 0;
            if (jw == 0)
                v = M(iw, 1) ? faceY(iw, 0) : 0;
            else if (jw == my + 1)
                v = M(iw, my) ? faceY(iw, my) : 0;
            else if (M(iw, jw) == 0)
                v = M(iw, jw - 1) ? faceY(iw, jw - 1) : M(iw, jw + 1) ? faceY(iw, jw) : 0;
            cell(bvy, iw + 1, jw + 1) = v;
        }
    for (int jw = 1; jw <= my; ++jw)
        for (int iw = 1; iw <= mx; ++iw)
            cell(ks, iw + 1, jw + 1) = M(iw, jw);
}

std::string ParamModel::text() const
{
    Lines out;
    // The format function gets the slot number counted from 1, as the kernel numbers its
    // variables, not the array index.
    auto slots = [](const auto &values, auto format) {
        std::vector<std::string> items;
        for (std::size_t k = 0; k < values.size(); ++k)
            items.push_back(format(values[k], static_cast<int>(k) + 1));
        return items;
    };
    auto f42 = [](double v, int) { return fmtFixed(v, 4, 2); };
    auto logicals = [](bool v, int) { return tf(v); };

    out.line(title);
    out.line(outname);
    out.line(slots(cal, logicals));
    out.line({std::to_string(nsteps), std::to_string(maxit), std::to_string(iref1), std::to_string(jref1),
              std::to_string(iref2), std::to_string(jref2), std::to_string(nout), std::to_string(itermod),
              std::to_string(atscSteps), std::to_string(atscMaxstage), tf(lharm)});
    // The default resdiv needs its own case, since fmtG would write "100000".
    out.line({fmtFixed(dt, 8, 3), fmtSci(conver, 8, 2), resdiv == 1e5 ? std::string("1E5") : fmtG(resdiv)});
    out.line(slots(gds, f42));
    out.line(slots(urf, f42));
    out.line(slots(sor, [](double v, int k) { return k >= 4 && k <= 7 ? fmtFixed(v, 4, 2) : fmtFixed(v, 5, 3); }));
    out.line(slots(snor, [](double v, int) { return fmtFixed(v, 5, 3); }));
    out.line(slots(nsw, [](int v, int) { return std::to_string(v); }));
    out.line(slots(adi, logicals));
    // parm[1] goes through fmtG because two decimals would turn its default 0.00025 into 0.00.
    out.line({fmtFixed(parm[0], 4, 2), fmtG(parm[1]), fmtFixed(parm[2], 4, 2), fmtFixed(parm[3], 4, 2),
              fmtFixed(parm[4], 4, 2), fmtFixed(parm[5], 4, 2)});
    out.line({fmtFixed(parm[6], 6, 3), fmtFixed(parm[7], 6, 3), fmtFixed(parm[8], 8, 2), fmtFixed(parm[9], 4, 2),
              fmtFixed(parm[10], 4, 2), fmtFixed(parm[11], 4, 2), fmtFixed(parm[12], 5, 2),
              fmtFixed(parm[13], 4, 2)});

    // For these three series T means that there is no file; the name line follows only after F.
    // The initial-field flags further down work the other way round.
    out.line(tf(presname.empty()));
    if (!presname.empty())
        out.line(presname);
    out.line(tf(dtname.empty()));
    if (!dtname.empty())
        out.line(dtname);
    out.line(tf(cntname.empty()));
    if (!cntname.empty())
        out.line(cntname);
    out.line(startdate);
    out.line(slots(outsel, logicals));

    out.line({std::to_string(ni()), std::to_string(nj()), fmtG(r0)});
    out.coordinates(x);
    out.coordinates(y);

    // Cell fields in the order of the file: rows outside, i fastest.
    auto field = [&](const std::vector<int> &f, int i1, int i2, int j1, int j2) {
        // The values are gathered before they are counted, so a run may continue from one row into
        // the next.
        std::vector<int> v;
        for (int j = j1; j <= j2; ++j)
            for (int i = i1; i <= i2; ++i)
                v.push_back(cell(f, i, j));
        out.field(v);
    };
    // The ranges differ by field: bfx and bfy have one value per face, bvx and bvy one per cell
    // including the two border cells along their own direction. For 3 x 1 cells that makes 4, 6, 5
    // and 9 values.
    const int mi = ni(), mj = nj();
    field(bfx, 1, mi - 1, 2, mj - 1);
    field(bfy, 2, mi - 1, 1, mj - 1);
    field(bvx, 1, mi, 2, mj - 1);
    field(bvy, 2, mi - 1, 1, mj);

    out.line({fmtG(press), "#initial pressure for beta"});
    out.line({std::to_string(boundaries.size()), " " + std::to_string(monitors.size()),
              "#number of surface conditions #number of monitor positions"});
    for (const ParamBoundary &b : boundaries) {
        // A larger alfa is capped and written as "10000000000".
        out.line({fmtG(b.sd), fmtG(std::min(b.alfa, 1e10)), tf(b.lw45), tf(b.alfaclim)});
        out.line({fmtFixed(b.rainf, 6, 4), fmtFixed(b.rabs, 6, 4), fmtFixed(b.remis, 6, 4)});
        out.line({std::to_string(b.surfacetype), std::to_string(b.bctype), tf(b.uset4), tf(b.htclw),
                  "#surfacetype, bctype, useT4?, htccontainslongwave?"});
        if (b.bctype == 0)
            out.line(b.climname);
        out.line({std::to_string(b.ser1), std::to_string(b.ser2), std::to_string(b.ser3)});
    }
    for (const auto &[i, j] : monitors)
        out.line({std::to_string(i), std::to_string(j)});
    out.line({std::to_string(series.size()),
              "#Monitor positions have to be defined before this line ((posx posy)(1..nmonpos))"});
    for (const std::string &s : series)
        out.line(s);

    // With lcalc false the text ends here, and materials, sources and initial fields are left out
    // even when the model has them.
    out.line({tf(lcalc), "#Ravo Calculation"});
    if (!lcalc)
        return out.str();

    out.line({std::to_string(materials.size()), "# Number of materials"});
    field(ks, 2, mi - 1, 2, mj - 1);
    out.line("T");
    out.line({tf(lcap), tf(lvapd)});
    // T means a name is given. The names themselves come at the very end, after the sources.
    out.line({tf(!teininame.empty()), tf(!fiininame.empty())});
    out.line({tf(lfus), tf(levap)});

    for (const ParamMaterial &m : materials) {
        out.line(m.name);
        out.line({std::to_string(m.color[0]), std::to_string(m.color[1]), std::to_string(m.color[2])});
        out.line({fmtFixed(m.teini, 5, 2), fmtFixed(m.fiini, 8, 6), tf(m.lwini)});
        out.line(fmtSci(m.por, 0, 6));
        out.line(fmtSci(m.rho, 0, 6));
        out.line(fmtSci(m.cap, 0, 6));
        out.line(tf(m.nofix));
        out.line(tf(m.nofiy));
        // Floor for the liquid transport values: a coefficient of 0 is written as "1.00000E-016".
        constexpr double kMinLiquid = 1e-16;
        out.table(m.lambdax, 1, 0.0, 4, 6);
        out.table(m.lambday, 1, 0.0, 4, 6);
        out.table(m.lambdatx, 1, 0.0, 4, 6);
        out.table(m.lambdaty, 1, 0.0, 4, 6);
        out.table(m.mux, 1, 0.0, 4, 6);
        out.table(m.muy, 1, 0.0, 4, 6);
        out.table(m.suctionx, 2, kMinLiquid, 4, 6);
        out.table(m.suctiony, 2, kMinLiquid, 4, 6);
        out.table(m.redistx, 2, kMinLiquid, 4, 6);
        out.table(m.redisty, 2, kMinLiquid, 4, 6);
        // The storage function takes more digits in x and fewer in its values than the other
        // tables: (0.8, 5) becomes "8.0000000E-001 5.0000E+000".
        out.table(m.sorption, 2, 0.0, 8, 5);
        out.table(m.enthalpy, 2, 0.0, 4, 6);
    }

    out.line({std::to_string(sources.size()), "# number of sources"});
    for (const ParamSource &q : sources) {
        out.line({std::to_string(q.type), "# 0: HeatSource 1: MoistureSource 2: Airexchange"});
        out.line({std::to_string(q.boundary), "# id of boundary"});
        out.line({fmtFixed(q.x, 6, 4), fmtFixed(q.y, 6, 4), fmtFixed(q.width, 6, 4), fmtFixed(q.height, 6, 4),
                  q.name});
        out.line(tf(q.constant));
        out.line(q.constant ? fmtG(q.value) : q.file);
    }
    if (!teininame.empty())
        out.line(teininame);
    if (!fiininame.empty()) {
        out.line(fiininame);
        out.line(std::to_string(fiinitype));
    }
    return out.str();
}

void writeParamFile(const std::string &path, const ParamModel &m) { writeBytes(path, m.text()); }

void writeClimateFile(const std::string &path, const std::vector<ClimateRecord> &records)
{
    std::string bytes;
    // Shifting the bits out, lowest byte first, gives the same file whatever the byte order of the
    // machine: 0.5f is written as 00 00 00 3F.
    auto put = [&](float v) {
        std::uint32_t u = 0;
        std::memcpy(&u, &v, sizeof u);
        for (int k = 0; k < 4; ++k)
            bytes += static_cast<char>((u >> (8 * k)) & 0xffu);
    };
    // The records have no header or separators, so a reader depends on this order and on the 28
    // bytes per record.
    for (const ClimateRecord &r : records) {
        put(r.fi);
        put(r.te);
        put(r.rads);
        put(r.rain);
        put(r.alfas);
        put(r.pa);
        put(r.lwrad);
    }
    writeBytes(path, bytes);
}

void writeTextLines(const std::string &path, const std::vector<std::string> &lines)
{
    std::string text;
    // The last line gets its CR LF as well; an empty list gives an empty file.
    for (const std::string &l : lines)
        text += l + kCrLf;
    writeBytes(path, text);
}

} // namespace ravotest
