#!/usr/bin/python3
"""Prints the cells of an HDF5 result file that hold given points, as h5py
reads the file, for the tests of the read-out.

usage: read_cells.py RESULT.kvd DATASET STEP FX FY [FX FY ...]

The grid comes from the datasets "x" and "y" of "assembly" (their "count"):
column i spans x[i-1]..x[i] with x[0] taken as 0, and the border columns 0
and nx-1 have no width; rows likewise.  A point is given as fractions FX, FY
of the construction's width and height.  Output:

    size W H
    material K NAME             one line per material, K from 0 (class K+1)
    point X Y
    cell I J CLASS VALUE        one line per interior cell whose closed span
                                holds the point (a point on a face or corner
                                lies in two or four cells)

VALUE is the cell's value of DATASET (e.g. "teta") at step STEP.
"""

import sys

import h5py
import numpy as np


def faces(asm, name):
    ds = asm[name]
    n = min(int(ds.attrs["count"]), ds.shape[0]) + 1
    v = np.empty(n, np.float64)
    v[:n - 1] = ds[:n - 1].astype(np.float32)
    v[n - 1] = v[n - 2]
    v[0] = 0.0
    return v


def holding(f, p):
    """Interior indices whose closed span [f[i-1], f[i]] holds p."""
    return [i for i in range(1, len(f) - 1) if f[i - 1] <= p <= f[i]]


def main():
    path, dataset, step = sys.argv[1], sys.argv[2], int(sys.argv[3])
    fractions = [float(v) for v in sys.argv[4:]]
    f = h5py.File(path, "r")
    asm = f["assembly"]
    x, y = faces(asm, "x"), faces(asm, "y")
    nx, ny = len(x), len(y)
    cls = asm["cls"][()].astype(np.int32).reshape(nx * ny)
    field = f["results"][dataset][step]  # [ny-2][nx-2], cell (i, j) at [j-1][i-1]
    w, h = float(np.float32(x[-1])), float(np.float32(y[-1]))
    print("size %r %r" % (w, h))
    for k, name in enumerate(f["materials"]["name"][()]):
        print("material %d %s" % (k, name.decode() if isinstance(name, bytes) else name))
    for fx, fy in zip(fractions[0::2], fractions[1::2]):
        px, py = fx * w, fy * h
        print("point %r %r" % (px, py))
        for i in holding(x, px):
            for j in holding(y, py):
                print("cell %d %d %d %r" % (i, j, cls[i * ny + j], float(field[j - 1][i - 1])))


if __name__ == "__main__":
    main()
