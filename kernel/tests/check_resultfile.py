#!/usr/bin/python3
"""Reads a result file and its description as outside tools do and checks
what they rely on.

usage: check_resultfile.py [--killed] KVD XMF [SNAPSHOT_DIR]

- the field datasets carry the dimension scales time, y and x; the boundary
  maps y and x; "cls" and "r" none;
- "min" and "max" of every field equal the range of the stored data over
  the cells with material (the x components the range of the vector
  magnitude there; rh and teta include the boundaries with climate series
  of every step after the initial state);
- the material tables are padded with -999999 behind each table's count;
- the description holds one grid per stored step with the stored times, and
  its step count DIM equals the number of steps;
- SNAPSHOT_DIR/step-K.xmf, taken after step K, holds K grids.

--killed: the kernel was killed while it wrote a step.  The file may then
hold that step's records while its ranges and its description still speak
of the steps before it (the description's step count DIM may already count
it); everything must hold for all stored steps, or for
all of them but the last.

Prints "ok" and exits 0 when every check holds.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

import h5py
import numpy as np

FIELDS = ["rh", "teta", "wc", "pvap", "hf_x", "hf_y", "df_x", "df_y", "cf_x", "cf_y"]
NO_POINT = np.float32(-999999.0)
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def scale_paths(ds, dim):
    return [s.name for s in ds.dims[dim].values()]


def check_scales(f):
    for name in FIELDS:
        ds = f["results"][name]
        check(scale_paths(ds, 0) == ["/results/time"], f"{name}: dimension 0 is not time")
        check(list(ds.dims[1].keys()) == ["y"] and scale_paths(ds, 1) == ["/assembly/y"], f"{name}: dimension 1 is not y")
        check(list(ds.dims[2].keys()) == ["x"] and scale_paths(ds, 2) == ["/assembly/x"], f"{name}: dimension 2 is not x")
    for name in ["bv_x", "bv_y"]:
        ds = f["assembly"][name]
        check(list(ds.dims[0].keys()) == ["y"] and list(ds.dims[1].keys()) == ["x"], f"{name}: scales")
    for name in ["cls", "r"]:
        ds = f["assembly"][name]
        check(all(len(ds.dims[d]) == 0 for d in range(2)), f"{name}: has scales")
    zero = f["results"]["zero"]
    check(list(zero.dims[0].keys()) == ["y"] and list(zero.dims[1].keys()) == ["x"], "zero: scales")


def attr(ds, name):
    return np.float32(ds.attrs[name])


def check_ranges(f, steps=None):
    res = f["results"]
    cls = f["assembly"]["cls"][()]
    material = cls[1:-1, 1:-1].T > 0          # [nj-2][ni-2] like a field plane
    bounds = res["bounds"][:steps]             # [steps][5][nb]
    climate = bounds[:, 4, :] == 0
    for name in ["wc", "pvap", "hf_y", "df_y", "cf_y", "rh", "teta"]:
        data = res[name][:steps]
        cells = data[:, material]
        lo, hi = (np.nanmin(cells), np.nanmax(cells)) if cells.size else (np.float32(np.inf), np.float32(-np.inf))
        if name in ("rh", "teta"):
            row = bounds[:, 1, :] if name == "rh" else bounds[:, 2, :] - np.float32(273.15)
            # Only the steps stored for the field enter its range, and only
            # once the clock has moved: the initial state has no climate yet.
            n = data.shape[0]
            moved = res["time"][:n] > 0
            row = row[:n][climate[:n] & moved[:, None]]
            if row.size:
                lo, hi = min(lo, row.min()), max(hi, row.max())
        check(np.isclose(attr(res[name], "min"), lo, rtol=1e-6, atol=1e-6), f"{name}: min {attr(res[name], 'min')} != {lo}")
        check(np.isclose(attr(res[name], "max"), hi, rtol=1e-6, atol=1e-6), f"{name}: max {attr(res[name], 'max')} != {hi}")
    for q in ["hf", "df", "cf"]:
        x, y = res[q + "_x"][:steps], res[q + "_y"][:steps]
        mag = np.sqrt(x * x + y * y)[:, material]
        check(attr(res[q + "_x"], "min") == mag.min(), f"{q}_x: min {attr(res[q + '_x'], 'min')} != {mag.min()}")
        check(attr(res[q + "_x"], "max") == mag.max(), f"{q}_x: max {attr(res[q + '_x'], 'max')} != {mag.max()}")


def check_tables(f):
    mats = f["materials"]
    n = int(mats.attrs["count"])
    check(len(mats["name"]) == n, "materials: name count")
    for name in ["soriso", "lamw", "lamt", "diff", "ltcs", "ltcr"]:
        ds = mats[name][()]                    # [P][C][n]
        counts = np.atleast_2d(mats[name].attrs["count"])  # [tables][n]
        P, C, nm = ds.shape
        check(nm == n and C == 2 * counts.shape[0], f"{name}: shape {ds.shape}")
        check(P == max(1, counts.max()), f"{name}: P = {P}, counts {counts.tolist()}")
        for t in range(counts.shape[0]):
            for i in range(n):
                c = max(int(counts[t, i]), 0)
                cols = ds[:, 2 * t:2 * t + 2, i]
                check((cols[c:] == NO_POINT).all(), f"{name}: material {i} table {t} not padded behind {c}")
                check((cols[:c] != NO_POINT).all(), f"{name}: material {i} table {t} padding inside the table")


def description(path):
    text = open(path, encoding="utf-8").read()
    root = ET.fromstring(text)
    grids = [g for g in root.iter("Grid") if g.get("Name") == "2DMesh"]
    dim = int(re.search(r'<!ENTITY DIM "(\d+) ', text).group(1))
    dimv = int(re.search(r'<!ENTITY DIMV "(\d+) ', text).group(1))
    return text, grids, dim, dimv


def check_description(path, times, what, records=None):
    """records: the steps the result file holds, when the description may
    already count one more step than it describes."""
    text, grids, dim, dimv = description(path)
    check(text.endswith("</Grid>\n</Domain>\n</Xdmf>\n"), f"{what}: does not end with the footer")
    counts = {len(times)} if records is None else {len(times), records}
    check(len(grids) == len(times) and dim == dimv and dim in counts,
          f"{what}: {len(grids)} grids, {len(times)} times, DIM {dim}, DIMV {dimv}")
    marker = text.find("<!--some spaces-->")
    check(0 < marker < 65536 and text.rfind(".kvd", 0, len(text)) < marker, f"{what}: result name behind the marker")
    for k, (g, t) in enumerate(zip(grids, times)):
        check(g.find("Time").get("Value") == "%.6f" % t, f"{what}: step {k + 1} time {g.find('Time').get('Value')} != {t}")
        for item in g.iter("DataItem"):
            if item.get("Format") == "XML":
                check(item.text.split()[0] == str(k), f"{what}: step {k + 1} hyperslab starts at {item.text.split()[0]}")


def main():
    args = sys.argv[1:]
    killed = args[:1] == ["--killed"]
    if killed:
        args = args[1:]
    kvd, xmf = args[0], args[1]
    with h5py.File(kvd, "r") as f:
        check_scales(f)
        check_tables(f)
        times = [float(t) for t in f["results"]["time"][()]]
        if killed and len(times) > 1:
            # The step being written: its records may be stored before its
            # ranges and its description.
            before = len(failures)
            check_ranges(f)
            check_description(xmf, times, os.path.basename(xmf))
            if len(failures) > before:
                del failures[before:]
                check_ranges(f, len(times) - 1)
                # The step count goes in ahead of the step's grid.
                check_description(xmf, times[:-1], os.path.basename(xmf), len(times))
        else:
            check_ranges(f)
            check_description(xmf, times, os.path.basename(xmf))
    if len(args) > 2:
        for k in range(1, len(times) + 1):
            check_description(os.path.join(args[2], f"step-{k}.xmf"), times[:k], f"step-{k}.xmf")
    if failures:
        print("\n".join(failures))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
