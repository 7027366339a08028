"""Prints the closed outlines of a DXF drawing as ezdxf reads them, the oracle
of the check that the converter's rectangles tile the drawing.

usage: read_outlines.py DRAWING.dxf

One line per outline: "outer" or "hole", then x y of each corner in drawing
units.  Closed polylines and solids are outer outlines.  A hatch covers what
lies inside an odd number of its boundary paths (the normal hatch style), so
a path inside an even number of the others is outer and the others holes.
Other entities are left out.
"""
import sys

import ezdxf


def print_ring(kind, points):
    print(kind, " ".join("%r %r" % (p[0], p[1]) for p in points))


def inside(point, ring):
    """Even-odd ray cast towards +x."""
    x, y = point
    result = False
    for (x1, y1), (x2, y2) in zip(ring, ring[1:] + ring[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            result = not result
    return result


def area(ring):
    return abs(sum(x1 * y2 - x2 * y1 for (x1, y1), (x2, y2) in zip(ring, ring[1:] + ring[:1]))) / 2


def nested(ring, other):
    """The ring lies inside the larger other ring (they do not cross)."""
    points = ring + [((x1 + x2) / 2, (y1 + y2) / 2) for (x1, y1), (x2, y2) in zip(ring, ring[1:] + ring[:1])]
    return area(other) > area(ring) and any(inside(p, other) for p in points)


def hatch_rings(hatch):
    rings = [[(v[0], v[1]) for v in path.vertices] for path in hatch.paths]
    for i, ring in enumerate(rings):
        depth = sum(1 for j, other in enumerate(rings) if j != i and nested(ring, other))
        print_ring("outer" if depth % 2 == 0 else "hole", ring)


def main():
    doc = ezdxf.readfile(sys.argv[1])
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "LWPOLYLINE" and e.closed:
            print_ring("outer", [(p[0], p[1]) for p in e.get_points("xy")])
        elif kind == "POLYLINE" and e.is_closed:
            print_ring("outer", [(v.dxf.location.x, v.dxf.location.y) for v in e.vertices])
        elif kind == "SOLID":
            # The corners in "Z" order: 0, 1, 3, 2 go round the outline.
            corners = [e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx3, e.dxf.vtx2]
            print_ring("outer", [(v.x, v.y) for v in corners])
        elif kind == "HATCH":
            hatch_rings(e)


if __name__ == "__main__":
    main()
