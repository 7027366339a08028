#!/usr/bin/python3
"""Checks what the viewer's reader holds of an HDF5 result file (the output of
kvddump) against the file as h5py reads it.

usage: check_kvddump.py RESULT.kvd DUMP.txt

The expectation is built from the file alone, the way the viewer must show
it: the grid from "x"/"y" and their "count", class map and boundary lists
from "cls", "bv_x", "bv_y"; materials with the y tables counted by row 1 of
"count"; quantities present with at least 2 stored steps; the last step the
smallest record count of "time", "bounds" and the present fields; every
step's fields in cell order (i*ny + j) with the border cells of relative
humidity and temperature taken from "bounds" (kelvin to degrees Celsius), or
from the inner neighbour for symmetric boundaries and at step 0; flux
magnitude and direction from the components.  Prints "ok" or one line per
difference (exit 1).
"""

import datetime
import math
import sys

import h5py
import numpy as np

SLOTS = ["wc", "rh", "teta", "pvap", "cf_x", "df_x", "hf_x"]
YSLOTS = [None, None, None, None, "cf_y", "df_y", "hf_y"]
TABLES = ["lamw_x", "lamw_y", "diff_x", "diff_y", "soriso", "ltcs_x", "ltcs_y", "ltcr_x", "ltcr_y"]
TABLE_SETS = [("soriso", ["soriso"]), ("diff", ["diff_x", "diff_y"]), ("lamw", ["lamw_x", "lamw_y"]),
              ("ltcr", ["ltcr_x", "ltcr_y"]), ("ltcs", ["ltcs_x", "ltcs_y"])]
F32 = np.float32

errors = []


def f32(v):
    return F32(v)


def clamp(lo, hi):
    lo, hi = f32(lo), f32(hi)
    if math.isnan(lo) or lo < -1000:
        lo = f32(-1000)
    if math.isnan(hi) or hi > 1e8:
        hi = f32(1e8)
    return lo, hi


def days(d):
    """Class-library date value: days since 1899-12-30."""
    return (d - datetime.datetime(1899, 12, 30)).total_seconds() / 86400.0


def parse_dump(path):
    d = {"steps": [], "cls": {}, "bvx": {}, "bvy": {}, "materials": {}, "minmax": {}}
    step = None
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        key, _, rest = line.partition(" ")
        t = rest.split()
        if key in ("grid", "laststep"):
            d[key] = [int(v) for v in t]
        elif key in ("xfaces", "yfaces"):
            d[key] = [float(v) for v in t]
        elif key in ("startdate", "enddate", "duration"):
            d[key] = float(t[0])
        elif key == "startdatetext":
            d[key] = rest
        elif key == "codes":
            d[key] = [int(v) for v in t]
        elif key == "minmax":
            d["minmax"][int(t[0])] = (float(t[1]), float(t[2]))
        elif key == "cls":
            d["cls"][int(t[0])] = [int(v) for v in t[1:]]
        elif key in ("bvx", "bvy"):
            d[key][int(t[0])] = [int(v) for v in t[1:]]
        elif key == "material":
            i, _, name = rest.partition(" ")
            d["materials"][int(i)] = {"name": name}
        elif key == "scalars":
            d["materials"][int(t[0])]["scalars"] = [float(v) for v in t[1:]]
        elif key == "table":
            d["materials"][int(t[0])][t[1]] = (int(t[2]), int(t[3]), [float(v) for v in t[4:]])
        elif key == "step":
            step = {"index": int(t[0]), "time": float(t[2]), "more": t[4] == "1", "value": {}, "direction": {}}
            d["steps"].append(step)
        elif key in ("value", "direction"):
            step[key].setdefault(int(t[0]), {})[int(t[1])] = [float(v) for v in t[2:]]
    return d


def same32(got, want):
    return np.array_equal(np.array(got, dtype=np.float64).astype(F32), np.asarray(want, dtype=F32))


def check(cond, what):
    if not cond:
        errors.append(what)


def main():
    f = h5py.File(sys.argv[1], "r")
    d = parse_dump(sys.argv[2])
    asm, res = f["assembly"], f["results"]

    # Grid: nx = min(count, points) + 1, the last two faces equal.
    def faces(name):
        ds = asm[name]
        n = min(int(ds.attrs["count"]), ds.shape[0]) + 1
        v = np.empty(n, F32)
        v[:n - 1] = ds[:n - 1]
        v[n - 1] = v[n - 2]
        return n, v
    nx, xf = faces("x")
    ny, yf = faces("y")
    check(d["grid"] == [nx, ny], "grid %r, expected %d x %d" % (d["grid"], nx, ny))
    check(same32(d["xfaces"], xf), "x faces")
    check(same32(d["yfaces"], yf), "y faces")
    n = nx * ny

    cls = asm["cls"][()].astype(np.int32).reshape(n).astype(np.int16)
    for i in range(nx):
        check(d["cls"].get(i) == list(cls[i * ny:(i + 1) * ny]), "class map column %d" % i)
    bnd = {}
    for tag, name in (("bvx", "bv_x"), ("bvy", "bv_y")):
        m = asm[name][()].reshape(n).astype(np.int16)
        top = max(0, int(m.max()))
        lists = {b: [int(k) for k in np.nonzero(m == b)[0]] for b in range(1, top + 1)}
        check(d[tag] == lists, "%s boundary lists" % name)
        bnd[tag] = lists

    # Start date and the quantities.
    text = res["time"].attrs["startdate"]
    text = (text.decode() if isinstance(text, bytes) else text).strip()
    start = datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%S")
    want_text = "%d.%d.%d_%d.%02d" % (start.day, start.month, start.year, start.hour, start.minute)
    check(d["startdatetext"] == want_text, "start date text %r, expected %r" % (d["startdatetext"], want_text))
    check(abs(d["startdate"] - days(start)) < 1e-9, "start date %r" % d["startdate"])

    counts = [res["time"].shape[0], res["bounds"].shape[0]]
    codes, ranges = [], {}
    for slot, name in enumerate(SLOTS):
        if name not in res:
            codes.append(8)
            ranges[slot] = clamp(2147483648.0, -2147483648.0)
            continue
        ds = res[name]
        ranges[slot] = clamp(ds.attrs["min"], ds.attrs["max"])
        stored = ds.shape[0]
        if YSLOTS[slot] and stored >= 2:
            stored = min(stored, res[YSLOTS[slot]].shape[0])
        codes.append(slot if stored >= 2 else 8)
        if stored >= 2:
            counts.append(stored)
    codes.append(8)
    ranges[7] = clamp(2147483648.0, -2147483648.0)
    check(d["codes"] == codes, "quantity codes %r, expected %r" % (d["codes"], codes))
    for c in range(8):
        got = d["minmax"].get(c)
        check(got is not None and same32(got, ranges[c]), "range of code %d: %r, expected %r" % (c, got, ranges[c]))
    last = min(counts) - 1
    check(d["laststep"] == [last], "last step %r, expected %d" % (d["laststep"], last))
    duration = float(F32(res["time"][last])) / 24.0
    check(abs(d["duration"] - duration) < 1e-12, "duration %r, expected %r" % (d["duration"], duration))
    check(abs(d["enddate"] - (days(start) + duration)) < 1e-9, "end date")

    # Materials.
    mat = f["materials"]
    nmat = int(mat.attrs["count"])
    check(len(d["materials"]) == nmat, "%d materials, expected %d" % (len(d["materials"]), nmat))
    for i in range(nmat if len(d["materials"]) == nmat else 0):
        got = d["materials"][i]
        name = mat["name"][i]
        name = name.decode() if isinstance(name, bytes) else name
        check(got["name"] == name, "material %d name %r, expected %r" % (i, got["name"], name))
        scalars = [0.0] * 11
        scalars[0], scalars[2], scalars[6] = mat["rho"][i], mat["cap"][i], mat["por"][i]
        for ds_name, tables in TABLE_SETS:
            ds = mat[ds_name]
            cnt = np.asarray(ds.attrs["count"]).reshape(len(tables), nmat)
            for t, tname in enumerate(tables):
                c = max(0, int(cnt[t][i]))
                pts = ds[:c, 2 * t:2 * t + 2, i].reshape(-1)
                gc, gvpp, gv = got[tname]
                check(gc == c and gvpp == 2 and same32(gv, pts),
                      "material %d table %s: %r, expected %d points %r" % (i, tname, got[tname], c, list(pts)))
                if tname == "soriso":
                    scalars[7] = pts[2 * (c - 2) + 1] if c >= 2 else 0.0
        check(same32(got["scalars"], scalars), "material %d scalars %r, expected %r" % (i, got["scalars"], scalars))

    # Steps: read with NextStep from the start, the last one reports the end.
    check(len(d["steps"]) == last + 1, "%d steps dumped, expected %d" % (len(d["steps"]), last + 1))
    buffers = {c: np.zeros(n, F32) for c in range(8) if codes[c] != 8}
    directions = {c: np.zeros(n, F32) for c in range(4, 8) if codes[c] != 8}
    ix = [(i + 1) * ny + j + 1 for j in range(ny - 2) for i in range(nx - 2)]  # file order (j, i)
    for s, step in enumerate(d["steps"][:last + 1]):
        tag = "step %d" % s
        check(step["index"] == s and step["more"] == (s != last), tag + ": index or end flag")
        check(step["time"] == float(F32(res["time"][s])) * 3600.0, tag + ": time %r" % step["time"])
        rows = res["bounds"][s, 1:5, :].astype(F32)
        for c, v in buffers.items():
            if c < 4:
                v[ix] = res[SLOTS[c]][s].reshape(-1)
                if c in (1, 2):
                    fill_borders(v, c, rows, s, bnd, cls, nx, ny)
            else:
                x = res[SLOTS[c]][s].reshape(-1).astype(np.float64)
                y = res[YSLOTS[c]][s].reshape(-1).astype(np.float64)
                mag = np.sqrt(x * x + y * y).astype(F32)
                ang = (np.arctan2(y, x) * 57.29578).astype(F32)
                empty = cls[ix] < 1
                mag[empty] = 0
                ang[empty] = 0
                v[ix] = mag
                directions[c][ix] = ang
            for i in range(nx):
                got = step["value"].get(c, {}).get(i)
                if got is None or not same32(got, v[i * ny:(i + 1) * ny]):
                    errors.append("%s: values of code %d, column %d: %r, expected %r"
                                  % (tag, c, i, got, list(v[i * ny:(i + 1) * ny])))
                    break
            if c in directions:
                for i in range(nx):
                    got = step["direction"].get(c, {}).get(i)
                    if got is None or not same32(got, directions[c][i * ny:(i + 1) * ny]):
                        errors.append("%s: directions of code %d, column %d" % (tag, c, i))
                        break

    for e in errors[:40]:
        print(e)
    if errors:
        return 1
    print("ok")
    return 0


def fill_borders(v, code, rows, s, bnd, cls, nx, ny):
    """Border cells: first those met in x (neighbour ny away), then in y."""
    n = nx * ny
    row = 0 if code == 1 else 1
    for tag, dist in (("bvx", ny), ("bvy", 1)):
        for b, cells in sorted(bnd[tag].items()):
            inner = s == 0 or rows[3][b - 1] != 0
            value = rows[row][b - 1]
            if code == 2:
                value = F32(float(value) - 273.15)
            for c in cells:
                if not inner:
                    v[c] = value
                elif c - dist > 0 and cls[c - dist] > 0:
                    v[c] = v[c - dist]
                elif c + dist < n:
                    v[c] = v[c + dist]


if __name__ == "__main__":
    sys.exit(main())
