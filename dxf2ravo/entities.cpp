#include "entities.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dxf2ravo {

namespace {

// What a handler did with the value of a group.
enum class group_value {
    read,
    failed,  // it could not be read
    skip,    // not of interest: read and discard it
};

group_value outcome(bool ok) { return ok ? group_value::read : group_value::failed; }

// Reads the groups of an entity up to the code 0 that starts the next one,
// handing each code to handle, which reads the values it wants.  False when
// a line cannot be read.
template <class Handle>
bool read_groups(dxf_reader &r, Handle &&handle)
{
    for (;;) {
        const std::int32_t code = get_group_code(r);
        if (code == kNoLine)
            return false;
        if (code == 0)
            return true;
        const group_value v = handle(code);
        if (v == group_value::failed || (v == group_value::skip && !get_value_string(r)))
            return false;
    }
}

bool skip_entity(dxf_reader &r)
{
    return read_groups(r, [](std::int32_t) { return group_value::skip; });
}

// Reads a value into text; false when it cannot be read.
bool read_text(dxf_reader &r, std::optional<std::string> &text)
{
    std::optional<std::string> value = get_value_string(r);
    if (!value)
        return false;
    text = std::move(value);
    return true;
}

bool read_int(dxf_reader &r, std::int32_t &value)
{
    value = get_value_int(r);
    return value != kNoLine;
}

bool read_double(dxf_reader &r, double factor, double &value)
{
    value = get_value_double(r, factor);
    return value != kNoLineDouble;
}

// The groups that the outline handlers read alike: 8 the layer, 10 and 20
// the pending coordinates of a point; any other group is skipped.
group_value read_outline_group(dxf_reader &r, std::int32_t code, double xf, double yf, polygon &poly, point &pending)
{
    switch (code) {
    case 8:
        return outcome(read_text(r, poly.layer));
    case 10:
        return outcome(read_double(r, xf, pending.x));
    case 20:
        return outcome(read_double(r, yf, pending.y));
    default:
        return group_value::skip;
    }
}

bool complete(const point &p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Replaces what must not stand in a label: control characters and blanks,
// '\', DEL, parentheses, and '-' unless keepDash.
void sanitise(std::string &text, bool keepDash)
{
    for (char &c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 0x01 && u <= 0x20) || u == 0x7F || c == '\\' || c == '(' || c == ')' ||
            (c == '-' && !keepDash))
            c = '_';
    }
}

// The layer as an unsigned decimal number, read as the C library's unsigned
// conversion reads a whole text (an optional '+', digits; an empty text is
// 0), saturated at 4294967295.
std::optional<unsigned long long> layer_number(const std::string &layer)
{
    std::size_t i = 0;
    if (layer.empty())
        return 0;
    if (layer[0] == '+')
        i = 1;
    if (i == layer.size())
        return std::nullopt;
    unsigned long long n = 0;
    for (; i < layer.size(); ++i) {
        if (layer[i] < '0' || layer[i] > '9')
            return std::nullopt;
        n = std::min<unsigned long long>(n * 10 + static_cast<unsigned>(layer[i] - '0'), 4294967295ULL);
    }
    return n;
}

// Corner coordinates of a SOLID or TRACE: x1..x4 and y1..y4.
struct corners {
    std::array<double, 4> x{};
    std::array<double, 4> y{};
};

bool equalCoordinate(double a, double b) { return std::fabs(a - b) <= kEdgeTolerance; }

// The rectangle when the corners run round it in the order 1, 2, 3, 4.
std::optional<rect> ring_rectangle(const corners &c)
{
    const auto &x = c.x;
    const auto &y = c.y;
    if (std::fabs(x[0] - x[1]) >= kEdgeTolerance) {
        if (!equalCoordinate(y[0], y[1]) || !equalCoordinate(x[1], x[2]) || !equalCoordinate(y[2], y[3]) ||
            !equalCoordinate(x[3], x[0]))
            return std::nullopt;
        return rect{std::min(x[0], x[1]), std::min(y[1], y[2]), std::max(x[0], x[1]), std::max(y[1], y[2]),
                    std::nullopt};
    }
    if (!equalCoordinate(y[1], y[2]) || !equalCoordinate(x[2], x[3]) || !equalCoordinate(y[3], y[0]))
        return std::nullopt;
    return rect{std::min(x[1], x[2]), std::min(y[0], y[1]), std::max(x[1], x[2]), std::max(y[0], y[1]),
                std::nullopt};
}

// A closed outline goes to the rectangle list: a hatch piece with slanted
// edges waits for its neighbours first; the new rectangles are labelled.
void add_outline(polygon poly, bool hatch, polygon_list &pending, rect_list &rects, label_registry &labels)
{
    if (hatch && is_non_rectilinear(poly.points)) {
        std::optional<polygon> merged = merge_non_rectilinear_to_list(pending, std::move(poly));
        if (!merged)
            return;
        poly = std::move(*merged);
    }
    std::optional<stripe_list> stripes = breakup_poly_to_bands(poly.points);
    if (!stripes)
        return;
    rect_list fresh = reassemble_rects_from_bands(std::move(*stripes));
    if (fresh.empty())
        return;
    const std::size_t first = rects.size();
    rects.insert(rects.end(), fresh.begin(), fresh.end());
    label_rectangles(poly.layer, poly.pattern, rects, first, labels);
}

} // namespace

unsigned label_registry::use(const std::string &base)
{
    for (auto &[label, count] : entries_)
        if (label == base)
            return ++count;
    entries_.emplace_back(base, 1);
    return 1;
}

std::optional<point> process_vertex(dxf_reader &r, double xf, double yf)
{
    point p{kNoNumber, kNoNumber};
    polygon vertexLayer;  // a vertex's layer does not count
    const bool ok = read_groups(r, [&](std::int32_t code) { return read_outline_group(r, code, xf, yf, vertexLayer, p); });
    if (!ok || !complete(p))
        return std::nullopt;
    return p;
}

std::optional<polygon> process_polyline(dxf_reader &r, double xf, double yf)
{
    polygon poly;
    std::int32_t verticesFollow = 0;
    bool closed = false;
    bool seqend = false;  // after SEQEND the polyline's own groups are ignored
    auto polylineGroup = [&](std::int32_t code) {
        std::int32_t value = 0;
        if (seqend)
            return group_value::skip;
        switch (code) {
        case 8:
            return outcome(read_text(r, poly.layer));
        case 66:
            return outcome(read_int(r, verticesFollow));
        case 70:
            if (!read_int(r, value))
                return group_value::failed;
            closed = (value & 1) != 0;
            return group_value::read;
        default:
            return group_value::skip;
        }
    };
    for (;;) {
        if (!read_groups(r, polylineGroup))
            return std::nullopt;
        // At a code 0: the polyline is complete, or its vertices follow.
        for (;;) {
            if (verticesFollow == 0) {
                if (closed && !poly.points.empty())
                    return poly;
                return std::nullopt;
            }
            std::optional<std::string> type = get_value_string(r);
            if (!type)
                return std::nullopt;
            if (*type == "VERTEX") {
                std::optional<point> vertex = process_vertex(r, xf, yf);
                if (vertex)
                    poly.points.push_back(*vertex);
                else if (r.status != read_status::ok)
                    return std::nullopt;
                continue;
            }
            if (*type == "SEQEND") {
                seqend = true;
                verticesFollow = 0;
            }
            break;
        }
    }
}

std::optional<polygon> process_lwpolyline(dxf_reader &r, double xf, double yf)
{
    polygon poly;
    bool closed = false;
    point pending{kNoNumber, kNoNumber};
    const bool ok = read_groups(r, [&](std::int32_t code) {
        std::int32_t value = 0;
        group_value v;
        if (code == 70) {
            v = outcome(read_int(r, value));
            closed = (value & 1) != 0;
        } else if (code == 90) {
            v = outcome(read_int(r, value));
        } else {
            v = read_outline_group(r, code, xf, yf, poly, pending);
        }
        if (complete(pending)) {
            poly.points.push_back(pending);
            pending = {kNoNumber, kNoNumber};
        }
        return v;
    });
    if (!ok || !closed || poly.points.empty())
        return std::nullopt;
    return poly;
}

std::optional<polygon> process_hatch(dxf_reader &r, double xf, double yf)
{
    polygon poly;
    long long expected = 0;  // sum of the vertex counts of the paths
    long long taken = 0;
    point pending{kNoNumber, kNoNumber};
    bool reject = false;
    bool newPath = false;
    auto hatchGroup = [&](std::int32_t code) {
        std::int32_t value = 0;
        double bulge = 0;
        switch (code) {
        case 2:
            return outcome(read_text(r, poly.pattern));
        case 92:
            // Path type flags: only polyline paths (bit 2) are used; CAD
            // programs also set the external and derived bits.
            if (!read_int(r, value))
                return group_value::failed;
            if (value != kNoInteger && (value & 2) == 0)
                reject = true;
            return group_value::read;
        case 73:
            if (!read_int(r, value))
                return group_value::failed;
            if (value != kNoInteger && value != 1)
                reject = true;
            return group_value::read;
        case 93:
            if (!read_int(r, value))
                return group_value::failed;
            if (value != kNoInteger) {
                expected += value;
                pending = {kNoNumber, kNoNumber};
                if (taken > 0)
                    newPath = true;
            }
            return group_value::read;
        case 42:
            // An arc segment cannot become rectangles: the hatch is refused
            // rather than drawn with a straight edge in its place.
            if (!read_double(r, 1.0, bulge))
                return group_value::failed;
            if (std::isfinite(bulge) && bulge != 0)
                reject = true;
            return group_value::read;
        default:
            return read_outline_group(r, code, xf, yf, poly, pending);
        }
    };
    const bool ok = read_groups(r, [&](std::int32_t code) {
        const group_value v = hatchGroup(code);
        if (complete(pending) && taken < expected) {
            point_list &pts = poly.points;
            if (newPath && !pts.empty()) {
                // Close the previous ring and bridge to the new path along two
                // axis-parallel legs, run once in each direction.
                const point first = pts.front();
                pts.push_back(first);
                pts.push_back({pending.x, first.y});
                pts.push_back(pending);
                pts.insert(pts.begin(), {pending, point{pending.x, first.y}});
            } else {
                pts.push_back(pending);
            }
            newPath = false;
            ++taken;
            pending = {kNoNumber, kNoNumber};
        }
        return v;
    });
    if (!ok || poly.points.empty() || reject)
        return std::nullopt;
    return poly;
}

std::optional<rect> process_solid_or_trace(dxf_reader &r, double xf, double yf, label_registry &labels)
{
    corners c;
    c.x.fill(kNoNumber);
    c.y.fill(kNoNumber);
    std::optional<std::string> layer;
    const bool ok = read_groups(r, [&](std::int32_t code) {
        if (code == 8)
            return outcome(read_text(r, layer));
        const bool isX = code >= 10 && code <= 13;
        if (!isX && !(code >= 20 && code <= 23))
            return group_value::skip;
        double &slot = isX ? c.x[static_cast<std::size_t>(code - 10)] : c.y[static_cast<std::size_t>(code - 20)];
        double value = 0;
        if (!read_double(r, isX ? xf : yf, value))
            return group_value::failed;
        if (!std::isfinite(slot) && std::isfinite(value))
            slot = value;  // the first finite value counts
        return group_value::read;
    });
    if (!ok)
        return std::nullopt;

    auto finite = [](double v) { return std::isfinite(v); };
    const bool any = std::any_of(c.x.begin(), c.x.end(), finite) || std::any_of(c.y.begin(), c.y.end(), finite);
    if (!any)
        return std::nullopt;
    // A missing fourth corner is the third one (a three-cornered SOLID); any
    // other missing coordinate leaves the shape unknown.
    if (!finite(c.x[3]) && !finite(c.y[3])) {
        c.x[3] = c.x[2];
        c.y[3] = c.y[2];
    }
    if (!std::all_of(c.x.begin(), c.x.end(), finite) || !std::all_of(c.y.begin(), c.y.end(), finite))
        return std::nullopt;

    // Three-corner form: the fourth corner completes the rectangle.
    if (c.x[3] == c.x[2] && c.y[3] == c.y[2]) {
        if (std::fabs(c.x[3] - c.x[1]) < kEdgeTolerance)
            c.x[3] = c.x[0];
        else
            c.y[3] = c.y[0];
    }
    // Corners in ring order 1-2-3-4, else in the "Z" order 1-2-4-3 that CAD
    // programs store.
    std::optional<rect> found = ring_rectangle(c);
    if (!found) {
        corners z = c;
        std::swap(z.x[2], z.x[3]);
        std::swap(z.y[2], z.y[3]);
        found = ring_rectangle(z);
    }
    if (!found)
        return std::nullopt;

    rect_list one{*found};
    std::optional<std::string> noPattern;
    label_rectangles(layer, noPattern, one, 0, labels);
    return one.front();
}

int process_unsupported(dxf_reader &r, const std::string &type, std::FILE *out)
{
    if (!r.code_expected())
        return -1;
    std::string head = "%   0\n% " + type + "\n";
    std::fwrite(head.data(), 1, head.size(), out);
    int result = 0;
    for (;;) {
        const bool codeLine = r.code_expected();
        std::optional<std::string> line = private_get_line_as_string(r);
        if (!line) {
            result = -1;
            break;
        }
        if (codeLine) {
            read_status s;
            if (parse_line_int(*line, s) == 0 && s == read_status::ok)
                break;  // the code 0 of the next entity
        }
        std::string echo = "% " + *line;
        if (echo.back() != '\n')
            echo.push_back('\n');  // a line cut at the length limit
        std::fwrite(echo.data(), 1, echo.size(), out);
    }
    std::fflush(out);
    return result;
}

void label_rectangles(std::optional<std::string> &layer, std::optional<std::string> &pattern,
                      rect_list &rects, std::size_t first, label_registry &labels)
{
    if (layer)
        sanitise(*layer, false);
    if (pattern)
        sanitise(*pattern, true);
    const std::string layerText = layer ? *layer : "null";

    std::string base;
    if (std::optional<unsigned long long> n = layer ? layer_number(layerText) : std::nullopt)
        base = "layer" + std::to_string(*n);
    else
        base = layerText;
    if (pattern)
        base += "-" + *pattern;

    const std::string polyLabel = base + "-poly" + std::to_string(labels.use(base));
    if (rects.size() - first == 1) {
        rects[first].label = polyLabel;
        return;
    }
    for (std::size_t i = first; i < rects.size(); ++i)
        rects[i].label = polyLabel + "-rect" + std::to_string(i - first + 1);
}

std::optional<rect_list> process_entities(dxf_reader &r, double xf, double yf, const entity_output &output,
                           label_registry &labels)
{
    rect_list rects;
    polygon_list pending;  // hatch pieces that still have slanted edges

    // Groups before the first entity.
    if (!skip_entity(r))
        return std::nullopt;
    std::optional<std::string> type = get_value_string(r);
    if (!type)
        return std::nullopt;
    for (;;) {
        const std::string &t = *type;
        if (t == "SECTION" || t == "ENDSEC")
            return rects;
        if (t == "POLYLINE" || t == "LWPOLYLINE" || t == "HATCH") {
            r.clear_status();
            std::optional<polygon> poly = t == "POLYLINE"     ? process_polyline(r, xf, yf)
                                          : t == "LWPOLYLINE" ? process_lwpolyline(r, xf, yf)
                                                              : process_hatch(r, xf, yf);
            if (poly)
                add_outline(std::move(*poly), t == "HATCH", pending, rects, labels);
            else if (r.status != read_status::ok)
                return std::nullopt;
        } else if (t == "SOLID" || t == "TRACE") {
            r.clear_status();
            std::optional<rect> solid = process_solid_or_trace(r, xf, yf, labels);
            if (solid)
                rects.push_back(std::move(*solid));
            else if (r.status != read_status::ok)
                return std::nullopt;
        } else if (output.comments) {
            if (process_unsupported(r, t, output.out) != 0)
                return std::nullopt;
        } else if (!skip_entity(r)) {
            return std::nullopt;
        }
        type = get_value_string(r);
        if (!type)
            return std::nullopt;
    }
}

} // namespace dxf2ravo
