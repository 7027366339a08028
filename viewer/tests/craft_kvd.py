#!/usr/bin/python3
"""Makes damaged and foreign variants of a kernel result file for the tests
of the viewer's reader.

usage: craft_kvd.py SOURCE.kvd DIR KIND...

For every KIND, DIR/KIND.kvd is a copy of SOURCE.kvd changed as below.  The
source is a run of the wall-corner example: 25 x 25 cells, 3 boundaries, 2
materials, every quantity but velocity stored, at least 40 steps.
"""
import os
import shutil
import sys

import h5py
import numpy as np


def replace(group, name, data, **kw):
    del group[name]
    group.create_dataset(name, data=data, **kw)


def craft(kind, path):
    if kind == "text":
        with open(path, "w") as f:
            f.write("not a result file\n")
        return
    if kind == "empty":
        open(path, "w").close()
        return
    if kind == "half":
        size = os.path.getsize(path)
        with open(path, "r+b") as f:
            f.truncate(size // 2)
        return
    with h5py.File(path, "r+") as f:
        asm, res, mat = f["assembly"], f["results"], f["materials"]
        if kind == "x-longer":
            x = np.linspace(0.0, 1.2, 30, dtype=np.float32)
            replace(asm, "x", x)
            asm["x"].attrs["count"] = np.int32(30)
        elif kind == "x-shorter":
            asm["x"].attrs["count"] = np.int32(10)
        elif kind == "x-huge":
            replace(asm, "x", np.zeros(24, np.float32), chunks=(24,), maxshape=(None,))
            asm["x"].resize((10 ** 8,))
            asm["x"].attrs["count"] = np.int32(10 ** 8)
        elif kind == "cls-small":
            replace(asm, "cls", np.zeros((24, 25), np.int32))
        elif kind == "cls-text":
            replace(asm, "cls", np.array([b"x"] * 625).reshape(25, 25))
        elif kind == "field-extent":
            replace(res, "wc", np.zeros((res["time"].shape[0], 23, 22), np.float32))
        elif kind == "bounds-rows":
            replace(res, "bounds", np.zeros((res["time"].shape[0], 4, 3), np.float32))
        elif kind == "boundary-beyond":
            bv = asm["bv_x"][()]
            bv[0][5] = 4
            replace(asm, "bv_x", bv)
        elif kind == "rh-short":
            res["rh"].resize(30, axis=0)
        elif kind == "cf_y-short":
            res["cf_y"].resize(12, axis=0)
        elif kind == "bounds-short":
            res["bounds"].resize(20, axis=0)
        elif kind == "time-huge":
            res["time"].resize((10 ** 9,))
        elif kind == "wc-one-step":
            res["wc"].resize(1, axis=0)
        elif kind == "no-cf_y":
            del res["cf_y"]
        elif kind == "no-results":
            del f["results"]
        elif kind == "time-text":
            replace(res, "time", np.array([b"hour"] * res["time"].shape[0]))
        elif kind == "startdate-vlen":
            text = res["time"].attrs["startdate"]
            del res["time"].attrs["startdate"]
            res["time"].attrs.create("startdate", text.decode(), dtype=h5py.string_dtype("utf-8"))
        elif kind == "startdate-bad":
            res["time"].attrs["startdate"] = np.bytes_("yesterday")
        elif kind == "materials-count":
            mat.attrs["count"] = np.int32(5)
        elif kind == "materials-huge":
            mat.attrs["count"] = np.int32(10 ** 9)
        elif kind == "table-count":
            mat["lamw"].attrs["count"] = np.array([[3, 2], [3, 9]], dtype=np.int32)
        elif kind == "materials-none":
            for name in list(mat.keys()):
                del mat[name]
            mat.attrs["count"] = np.int32(0)
        else:
            raise SystemExit("unknown kind " + kind)


def main():
    source, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for kind in sys.argv[3:]:
        path = os.path.join(out, kind + ".kvd")
        shutil.copyfile(source, path)
        craft(kind, path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
