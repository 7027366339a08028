// The ENTITIES section of a DXF drawing: the handlers of the entities that
// carry closed outlines (POLYLINE with its VERTEX entities, LWPOLYLINE, the
// polyline paths of HATCH) and rectangles (SOLID, TRACE), the copy of other
// entities as comments, and the labels of the rectangles.
//
// Every handler reads the entity's groups up to and including the group code
// 0 that starts the next entity, so that the next line to read is that
// entity's type.  A handler that yields nothing while the reader's status is
// set makes the whole section fail; without it the entity is skipped.
#pragma once

#include "dxfreader.h"
#include "geometry.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dxf2ravo {

// Base labels in order of first use with the number of outlines that used them.
class label_registry {
public:
    // Counts one more use of base and returns the count.
    unsigned use(const std::string &base);

private:
    std::vector<std::pair<std::string, unsigned>> entries_;
};

// Where the handlers write: the comment copies of unsupported entities.
struct entity_output {
    std::FILE *out = stdout;
    bool comments = false;  // copy unsupported entities as comments
};

std::optional<point> process_vertex(dxf_reader &r, double xf, double yf);
std::optional<polygon> process_polyline(dxf_reader &r, double xf, double yf);
std::optional<polygon> process_lwpolyline(dxf_reader &r, double xf, double yf);
std::optional<polygon> process_hatch(dxf_reader &r, double xf, double yf);
std::optional<rect> process_solid_or_trace(dxf_reader &r, double xf, double yf, label_registry &labels);

// Copies the entity whose type has just been read to out as comment lines;
// 0, or -1 when a line cannot be read.
int process_unsupported(dxf_reader &r, const std::string &type, std::FILE *out);

// The rectangles of one ENTITIES section, in reading order and labelled
// (possibly none); nothing when the section fails: a line cannot be read, or
// an entity yields nothing while the reader's status is set.
std::optional<rect_list> process_entities(dxf_reader &r, double xf, double yf, const entity_output &output,
                           label_registry &labels);

// Labels rects[first] to the end with the base label made of layer and
// pattern (both changed in place so that they hold no blanks, control
// characters, '\', '(' or ')').
void label_rectangles(std::optional<std::string> &layer, std::optional<std::string> &pattern,
                      rect_list &rects, std::size_t first, label_registry &labels);

} // namespace dxf2ravo
