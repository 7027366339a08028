"""Writes the test drawings of dxf2ravo with ezdxf, an independent DXF writer.

usage: make_drawing.py NAME OUTPUT.dxf
"""
import sys

import ezdxf
from ezdxf.lldxf.const import BOUNDARY_PATH_EXTERNAL


def l_shape(msp):
    msp.add_polyline2d([(0, 0), (2, 0), (2, 1), (1, 1), (1, 2), (0, 2)], close=True)


def lw_rectangle(msp):
    # Off the origin and on a layer whose name needs cleaning for a label.
    msp.add_lwpolyline([(12.5, -3), (13.865, -3), (13.865, -1.8), (12.5, -1.8)], close=True,
                       dxfattribs={"layer": "Wall (new)"})


def lw_small(msp):
    msp.add_lwpolyline([(0, 0), (2, 0), (2, 1), (0, 1)], close=True)


def solid_z_order(msp):
    # ezdxf stores the corners as given: (0,0), (1,0), (0,1), (1,1) is the
    # "Z" order of the DXF reference.
    msp.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)], dxfattribs={"layer": "3"})


def hatch_with_hole(msp):
    h = msp.add_hatch(dxfattribs={"layer": "3"})
    h.paths.add_polyline_path([(0, 0), (4, 0), (4, 4), (0, 4)], is_closed=True,
                              flags=BOUNDARY_PATH_EXTERNAL)
    h.paths.add_polyline_path([(1, 1), (3, 1), (3, 3), (1, 3)], is_closed=True)


def triangle_hatch(msp, points):
    h = msp.add_hatch()
    h.paths.add_polyline_path(points, is_closed=True, flags=BOUNDARY_PATH_EXTERNAL)


def one_triangle(msp):
    triangle_hatch(msp, [(0, 0), (1, 0), (1, 1)])


def two_triangles(msp):
    triangle_hatch(msp, [(0, 0), (1, 0), (1, 1)])
    triangle_hatch(msp, [(0, 0), (1, 1), (0, 1)])


def with_point(msp):
    msp.add_point((1, 1))
    lw_small(msp)


def mixed(msp):
    # Every kind of entity with decimal coordinates, an unsupported entity
    # and two overlapping rectangles.
    msp.add_lwpolyline([(0, 0.2), (0.365, 0.2), (0.365, 1.2), (0, 1.2)], close=True)
    msp.add_polyline2d([(1, 0), (3, 0), (3, 1), (2, 1), (2, 2), (1, 2)], close=True,
                       dxfattribs={"layer": "Wall (new)"})
    msp.add_line((0, 0), (5, 5))
    msp.add_solid([(0.1, 0.3), (0.2, 0.3), (0.1, 0.4), (0.2, 0.4)])
    hatch_with_hole(msp)


def wall_and_slab(msp):
    # An E-shaped wall and, apart from it, a slab with two openings.
    msp.add_lwpolyline([(0, 0), (3, 0), (3, 0.5), (1, 0.5), (1, 1), (2.5, 1), (2.5, 1.5), (1, 1.5), (1, 2),
                        (3, 2), (3, 2.5), (0, 2.5)], close=True)
    h = msp.add_hatch(dxfattribs={"layer": "slab"})
    h.paths.add_polyline_path([(4, 0), (9, 0), (9, 2), (4, 2)], is_closed=True, flags=BOUNDARY_PATH_EXTERNAL)
    h.paths.add_polyline_path([(5, 0.5), (6, 0.5), (6, 1.5), (5, 1.5)], is_closed=True)
    h.paths.add_polyline_path([(7, 0.5), (8.25, 0.5), (8.25, 1), (7, 1)], is_closed=True)


def wall_and_sliver(msp):
    # A wall of 1 m and, beside it, a foil of 0.3 mm that whole millimetres
    # cannot hold.
    msp.add_lwpolyline([(0, 0), (1, 0), (1, 0.1), (0, 0.1)], close=True)
    msp.add_lwpolyline([(1.0001, 0), (1.0004, 0), (1.0004, 0.1), (1.0001, 0.1)], close=True,
                       dxfattribs={"layer": "Foil"})


DRAWINGS = {
    "l-shape": l_shape,
    "lw-rectangle": lw_rectangle,
    "lw-small": lw_small,
    "solid-z-order": solid_z_order,
    "hatch-with-hole": hatch_with_hole,
    "one-triangle": one_triangle,
    "two-triangles": two_triangles,
    "with-point": with_point,
    "mixed": mixed,
    "wall-and-slab": wall_and_slab,
    "wall-and-sliver": wall_and_sliver,
}


def main():
    # "binary" is the small rectangle saved as binary DXF.
    name, output = sys.argv[1], sys.argv[2]
    doc = ezdxf.new("R2000")
    DRAWINGS["lw-small" if name == "binary" else name](doc.modelspace())
    doc.saveas(output, fmt="bin" if name == "binary" else "asc")


if __name__ == "__main__":
    main()
