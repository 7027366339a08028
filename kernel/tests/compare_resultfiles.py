#!/usr/bin/python3
"""Compares two result files object by object, as a reader sees them.

usage: compare_resultfiles.py A.kvd B.kvd [--tolerance NAME=REL[,ABS] ...]

Every group and dataset of either file must exist in the other with the same
shape, type and values (NaN equal to NaN), and with the same attributes;
dimension scales are compared by the names of the datasets attached, not by
the object references that carry them.  --tolerance lets the named attribute
path (such as /results/teta@min) or dataset path (such as /results/teta)
differ by a relative amount (of each value, or of the largest magnitude of
the dataset for values near zero), and by an absolute amount ABS as well.

Prints "ok" and exits 0 when the files agree, else one line per difference.
"""
import sys

import h5py
import numpy as np

REFERENCE_ATTRS = {"DIMENSION_LIST", "REFERENCE_LIST"}


def objects(f):
    found = {}
    f.visititems(lambda name, obj: found.__setitem__("/" + name, obj))
    found["/"] = f
    return found


def same_values(a, b, tol=(0.0, 0.0)):
    a, b = np.asarray(a), np.asarray(b)
    rel, absolute = tol
    if a.shape != b.shape or a.dtype != b.dtype:
        return False
    if a.dtype.kind in "fc":
        if rel or absolute:
            finite = np.abs(a[np.isfinite(a)]) if a.size else a
            scale = float(finite.max()) if finite.size else 0.0
            return bool(np.allclose(a, b, rtol=rel, atol=rel * scale + absolute, equal_nan=True))
        return bool(np.array_equal(a, b, equal_nan=True))
    return bool(np.array_equal(a, b))


def scales(ds):
    return [[s.name for s in ds.dims[d].values()] for d in range(ds.ndim)]


def compare(a, b, tolerances):
    diffs = []
    oa, ob = objects(a), objects(b)
    for name in sorted(set(oa) ^ set(ob)):
        diffs.append(f"{name}: only in one file")
    for name in sorted(set(oa) & set(ob)):
        x, y = oa[name], ob[name]
        if type(x) is not type(y):
            diffs.append(f"{name}: a group in one file, a dataset in the other")
            continue
        if isinstance(x, h5py.Dataset):
            if x.shape != y.shape or x.maxshape != y.maxshape or x.dtype != y.dtype:
                diffs.append(f"{name}: shape {x.shape}/{x.maxshape} {x.dtype} != {y.shape}/{y.maxshape} {y.dtype}")
            elif not same_values(x[()], y[()], tolerances.get(name, (0.0, 0.0))):
                diffs.append(f"{name}: values differ")
            if scales(x) != scales(y):
                diffs.append(f"{name}: dimension scales {scales(x)} != {scales(y)}")
        ka = set(x.attrs.keys()) - REFERENCE_ATTRS
        kb = set(y.attrs.keys()) - REFERENCE_ATTRS
        for k in sorted(ka ^ kb):
            diffs.append(f"{name}@{k}: only in one file")
        for k in sorted(ka & kb):
            tol = tolerances.get(f"{name}@{k}", (0.0, 0.0))
            if not same_values(x.attrs[k], y.attrs[k], tol):
                diffs.append(f"{name}@{k}: {x.attrs[k]!r} != {y.attrs[k]!r}")
    return diffs


def main():
    args = sys.argv[1:]
    tolerances = {}
    while "--tolerance" in args:
        i = args.index("--tolerance")
        key, value = args[i + 1].rsplit("=", 1)
        parts = [float(v) for v in value.split(",")]
        tolerances[key] = (parts[0], parts[1] if len(parts) > 1 else 0.0)
        del args[i:i + 2]
    with h5py.File(args[0], "r") as a, h5py.File(args[1], "r") as b:
        diffs = compare(a, b, tolerances)
    if diffs:
        print("\n".join(diffs))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
