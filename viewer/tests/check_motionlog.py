#!/usr/bin/python3
"""Checks the test log of one Ravo2DMotion run on an HDF5 result file
against h5py's reading of the file:

    check_motionlog.py RESULT.kvd LOG

The log must name the result once with its last step, list one view per
quantity present (flux views first: slot 6 down to slot 0) captioned with
the long name, the unit and the file's name, then hold the steps 0 .. last once
each in order and step 0 again, each with the file's time [h] and the date
bar's date: the start date + hours / 24.  Prints "ok" or the faults.
"""

import datetime
import os
import sys

import h5py
import numpy as np

SLOT_SETS = [("wc",), ("rh",), ("teta",), ("pvap",), ("cf_x", "cf_y"), ("df_x", "df_y"), ("hf_x", "hf_y")]
CAPTIONS = ["Watercontent [kg/m\u00b3]", "rel. Humidity [-]", "Temperature [\u00b0C]", "part. Pressure of Vapour [Pa]",
            "Capillary Flux [kg/(s m\u00b2)]", "Diffusion Flux [kg/(s m\u00b2)]", "Heat Flux [J/(s m\u00b2)]"]

faults = []


def check(cond, text):
    if not cond:
        faults.append(text)


def days(d):
    """Class-library date value: days since 1899-12-30."""
    return (d - datetime.datetime(1899, 12, 30)).total_seconds() / 86400.0


def main():
    kvd, log = sys.argv[1], sys.argv[2]
    with h5py.File(kvd, "r") as f:
        res = f["results"]
        text = res["time"].attrs["startdate"]
        text = (text.decode() if isinstance(text, bytes) else text).strip()
        start = days(datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%S"))
        present = [i for i, names in enumerate(SLOT_SETS) if all(n in res for n in names)]
        counts = [res["time"].shape[0], res["bounds"].shape[0]]
        for i in present:
            counts += [res[n].shape[0] for n in SLOT_SETS[i]]
        last = min(counts) - 1
        hours = [float(np.float32(h)) for h in res["time"][()]]

    lines = [l.rstrip("\n").split("\t") for l in open(log, encoding="utf-8")]
    results = [l for l in lines if l[0] == "result"]
    check(results == [["result", kvd, str(last)]], "result lines %r, expected the file with last step %d" % (results, last))
    views = [l[1] for l in lines if l[0] == "view"]
    want = ["%s (%s)" % (CAPTIONS[s], os.path.basename(kvd)) for s in sorted(present, reverse=True)]
    check(views == want, "views %r, expected %r" % (views, want))
    steps = [l for l in lines if l[0] == "step"]
    numbers = [int(l[2]) for l in steps]
    check(numbers == list(range(last + 1)) + [0], "steps %r, expected 0..%d and 0" % (numbers, last))
    for l in steps:
        check(l[1] == kvd, "step of another file: %r" % l)
        s, h, d = int(l[2]), float(l[3]), float(l[4])
        if 0 <= s <= last:
            check(abs(h - hours[s]) <= 1e-9 * max(1.0, abs(hours[s])), "step %d: %r hours, the file has %r" % (s, h, hours[s]))
            check(abs(d - (start + hours[s] / 24.0)) < 1e-9, "step %d: date %r, expected %r" % (s, d, start + hours[s] / 24.0))
    print("ok" if not faults else "\n".join(faults))


if __name__ == "__main__":
    main()
