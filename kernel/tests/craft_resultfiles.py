#!/usr/bin/python3
"""Makes damaged and foreign variants of a result file for the tests of the
continuation.

usage: craft_resultfiles.py SOURCE.kvd DIR KIND...

For every KIND, DIR/KIND/ravo.kvd is a copy of SOURCE.kvd changed as below
(the description SOURCE.xmf is copied beside it unchanged).  The source file
holds 4 records of the synthetic model (ni = 5, nj = 4, 3 boundaries).
"""
import os
import shutil
import sys

import h5py
import numpy as np


def replace(group, name, data, chunked=True, maxshape=None):
    del group[name]
    if chunked:
        group.create_dataset(name, data=data, chunks=True, maxshape=maxshape or (None,) + data.shape[1:])
    else:
        group.create_dataset(name, data=data)


def set_end_of_allocation(path, address):
    """Writes address as the end of allocated space into the superblock
    (version 0 or 1, 8-byte addresses), as a writer killed during a flush can
    leave it: the records are on disk, the superblock does not reach them."""
    with open(path, "r+b") as f:
        head = f.read(64)
        if head[:8] != b"\x89HDF\r\n\x1a\n" or head[8] > 1 or head[13] != 8:
            raise SystemExit(f"{path}: not a superblock of version 0 or 1 with 8-byte addresses")
        f.seek(40 if head[8] == 0 else 44)
        f.write(int(address).to_bytes(8, "little"))


def craft(kind, path):
    if kind == "text":
        with open(path, "w") as f:
            f.write("not a result file\n")
        return
    if kind == "end-not-recorded":
        with h5py.File(path, "r") as f:
            time = f["results"]["time"]
            last = time.id.get_chunk_info_by_coord((time.shape[0] - 1,)).byte_offset
        set_end_of_allocation(path, last)
        return
    with h5py.File(path, "r+") as f:
        res = f["results"]
        if kind == "no-source":
            del f.attrs["source"]
        elif kind == "other-source":
            f.attrs["source"] = np.bytes_("Ravo2D RESULTSEX")
        elif kind == "version":
            f.attrs["version"] = np.bytes_("2.0")
        elif kind == "no-version":
            del f.attrs["version"]
        elif kind == "version-other-grid":
            f.attrs["version"] = np.bytes_("2.0")
            res.attrs["dim_x"] = np.int32(6)
        elif kind == "no-results":
            del f["results"]
        elif kind == "dim_x-array":
            res.attrs["dim_x"] = np.array([5, 5], dtype=np.int32)
        elif kind == "empty-time":
            res["time"].resize((0,))
        elif kind == "time-rank":
            replace(res, "time", np.zeros((4, 1), np.float32))
        elif kind == "time-integers":
            replace(res, "time", np.arange(4, dtype=np.int32))
        elif kind == "resi-rank":
            replace(res, "resi", np.zeros((4, 2, 1), np.float32))
        elif kind == "resi-fixed":
            replace(res, "resi", np.zeros((4, 2), np.float32), chunked=False)
        elif kind == "bounds-rank":
            replace(res, "bounds", np.zeros((4, 15), np.float32))
        elif kind == "bounds-rows":
            replace(res, "bounds", np.zeros((4, 4, 3), np.float32))
        elif kind == "wc-x":
            replace(res, "wc", np.zeros((4, 2, 4), np.float32))
        elif kind == "no-cf_y":
            del res["cf_y"]
        elif kind == "rh-short":
            res["rh"].resize(2, axis=0)
        elif kind == "no-ranges":
            for name in ("rh", "teta", "wc", "pvap", "hf_x", "hf_y", "df_x", "df_y", "cf_x", "cf_y"):
                del res[name].attrs["min"]
                del res[name].attrs["max"]
        elif kind == "pvap-min-array":
            res["pvap"].attrs["min"] = np.array([1.0, 2.0], dtype=np.float32)
        else:
            raise SystemExit(f"unknown kind {kind}")


def main():
    source, out = sys.argv[1], sys.argv[2]
    for kind in sys.argv[3:]:
        d = os.path.join(out, kind)
        os.makedirs(d)
        shutil.copyfile(source, os.path.join(d, "ravo.kvd"))
        shutil.copyfile(source[:-4] + ".xmf", os.path.join(d, "ravo.xmf"))
        craft(kind, os.path.join(d, "ravo.kvd"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
