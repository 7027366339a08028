#!/usr/bin/python3
"""Writes the example examples/wallcorner: the outer corner of an exterior
wall, 24 cm of solid brick insulated outside with 10 cm of mineral wool, seen
in plan.  The two walls meet in the lower left corner of the grid and run 1.2 m
from the outer corner to where they are cut (closed, adiabatic cuts); the room
fills the upper right.

Files written into the example folder (CR LF line ends, as the main program
writes them):
  input.dat      the kernel's parameter file
  outside.bcli   hourly outdoor climate of the calculated days, taken from a
                 synthetic year (annual and daily cycles, sun, rain showers)
  inside.bcli    one record of constant room climate (20 °C, 50 %), which the
                 kernel repeats every step

    examples/make-wallcorner.py [--start-day N] [--days N] [DIR]

The defaults calculate 10 days from 8 October in hourly steps.
"""

import argparse
import math
import os
import struct

# --- geometry -------------------------------------------------------------

INSULATION = [0.025] * 4            # mineral wool outside [m]
BRICK = [0.02] * 12                 # solid brick [m]
LEG = [0.04, 0.06, 0.08, 0.10, 0.12, 0.16, 0.30]  # wall beyond the corner [m]


def faces():
    f = [0.0]
    for w in INSULATION + BRICK + LEG:
        f.append(round(f[-1] + w, 6))
    return f


WALL = sum(INSULATION) + sum(BRICK)          # wall thickness [m]
INSULATED = sum(INSULATION)

# Materials: 1 brick, 2 mineral wool.
BRICK_MAT = 1
WOOL_MAT = 2

# Boundaries: 1 outdoor climate, 2 room, 3 closed cuts.
OUTSIDE, ROOM, CUT = 1, 2, 3


def material_map(xf, yf):
    """M[iw][jw] for iw = 0..nx+1, jw = 0..ny+1 (a border of void cells)."""
    nx, ny = len(xf) - 1, len(yf) - 1
    m = [[0] * (ny + 2) for _ in range(nx + 2)]
    for iw in range(1, nx + 1):
        xc = 0.5 * (xf[iw - 1] + xf[iw])
        for jw in range(1, ny + 1):
            yc = 0.5 * (yf[jw - 1] + yf[jw])
            if xc > WALL and yc > WALL:
                continue  # the room
            m[iw][jw] = WOOL_MAT if (xc < INSULATED or yc < INSULATED) else BRICK_MAT
    return m


def cell_fields(xf, yf):
    """ks, bfx, bfy, bvx, bvy on the kernel grid: dicts keyed by (i, j)."""
    nx, ny = len(xf) - 1, len(yf) - 1
    m = material_map(xf, yf)

    def face_x(iw, jw):
        if (m[iw][jw] != 0) == (m[iw + 1][jw] != 0):
            return 0
        return OUTSIDE if iw == 0 else CUT if iw == nx else ROOM

    def face_y(iw, jw):
        if (m[iw][jw] != 0) == (m[iw][jw + 1] != 0):
            return 0
        return OUTSIDE if jw == 0 else CUT if jw == ny else ROOM

    ks, bfx, bfy, bvx, bvy = {}, {}, {}, {}, {}
    for jw in range(1, ny + 1):
        for iw in range(0, nx + 1):
            bfx[(iw + 1, jw + 1)] = face_x(iw, jw)
    for jw in range(0, ny + 1):
        for iw in range(1, nx + 1):
            bfy[(iw + 1, jw + 1)] = face_y(iw, jw)
    for jw in range(1, ny + 1):
        for iw in range(0, nx + 2):
            v = 0
            if iw == 0:
                v = face_x(0, jw) if m[1][jw] else 0
            elif iw == nx + 1:
                v = face_x(nx, jw) if m[nx][jw] else 0
            elif m[iw][jw] == 0:
                v = face_x(iw - 1, jw) if m[iw - 1][jw] else face_x(iw, jw) if m[iw + 1][jw] else 0
            bvx[(iw + 1, jw + 1)] = v
    for jw in range(0, ny + 2):
        for iw in range(1, nx + 1):
            v = 0
            if jw == 0:
                v = face_y(iw, 0) if m[iw][1] else 0
            elif jw == ny + 1:
                v = face_y(iw, ny) if m[iw][ny] else 0
            elif m[iw][jw] == 0:
                v = face_y(iw, jw - 1) if m[iw][jw - 1] else face_y(iw, jw) if m[iw][jw + 1] else 0
            bvy[(iw + 1, jw + 1)] = v
    for jw in range(1, ny + 1):
        for iw in range(1, nx + 1):
            ks[(iw + 1, jw + 1)] = m[iw][jw]
    return ks, bfx, bfy, bvx, bvy


# --- materials ------------------------------------------------------------

MATERIALS = [
    {
        "name": "Solid brick",
        "color": (178, 84, 56),
        "teini": 20.0, "fiini": 0.6,
        "por": 0.31, "rho": 1800.0, "cap": 850.0,
        "lambda": [(0.0, 0.60), (50.0, 0.75), (300.0, 1.40)],
        "mu": [(0.0, 10.0)],
        "suction": [(0.0, 1.0e-12), (10.0, 1.0e-10), (100.0, 4.0e-9), (250.0, 4.0e-8)],
        "redist": [(0.0, 1.0e-13), (10.0, 1.0e-11), (100.0, 4.0e-10), (250.0, 4.0e-9)],
        "sorption": [(0.0, 0.0), (0.5, 3.0), (0.8, 6.0), (0.95, 15.0), (1.0, 250.0)],
    },
    {
        "name": "Mineral wool",
        "color": (232, 214, 80),
        "teini": 20.0, "fiini": 0.6,
        "por": 0.95, "rho": 60.0, "cap": 850.0,
        "lambda": [(0.0, 0.035), (50.0, 0.06)],
        "mu": [(0.0, 1.3)],
        "suction": [],
        "redist": [],
        "sorption": [(0.0, 0.0), (0.5, 0.1), (0.8, 0.3), (0.95, 1.0), (1.0, 100.0)],
    },
]


# --- climate --------------------------------------------------------------

def outdoor(hour_of_year):
    """Synthetic outdoor climate of one hour: fi [-], te [°C], radiation on
    the facade [W/m²], rain [kg/(m²h)], heat transfer coefficient
    [W/(m²K)], air pressure [Pa], atmospheric long-wave radiation [W/m²]."""
    day = hour_of_year // 24
    hour = hour_of_year % 24
    season = math.cos(2.0 * math.pi * (day - 200) / 365.0)      # +1 in mid July
    daily = math.sin(2.0 * math.pi * (hour - 9) / 24.0)         # warmest at 15 h
    te = 9.0 + 9.5 * season + (3.0 + 2.0 * season) * daily
    fi = min(0.97, 0.80 - 0.05 * season - 0.12 * daily)
    # Sun on the facade between 8 and 16 h in winter, 5 and 20 h in summer.
    half = 4.0 + 3.5 * (season + 1.0) / 2.0
    sun = 0.0
    if abs(hour + 0.5 - 12.5) < half:
        sun = (150.0 + 250.0 * (season + 1.0) / 2.0) * math.cos(math.pi * (hour + 0.5 - 12.5) / (2.0 * half))
    # Showers: four hours every fifth day, from 6 h.
    rain = 1.5 if (day % 5 == 2 and 6 <= hour < 10) else 0.0
    if rain > 0.0:
        fi = 0.97
        sun = 0.0
    lw = 0.85 * 5.67e-8 * (te + 273.15) ** 4
    return fi, te, sun, rain, 17.0, 101325.0, lw


def climate_bytes(records):
    return b"".join(struct.pack("<7f", *r) for r in records)


# --- parameter file -------------------------------------------------------

def fmt(v):
    return ("%.6g" % v).replace("e", "E")


def runs(values):
    items, k = [], 0
    while k < len(values):
        e = k
        while e < len(values) and values[e] == values[k]:
            e += 1
        items.append("%d*%d" % (e - k, values[k]) if e - k > 1 else str(values[k]))
        k = e
    return " ".join(items)


def tf(b):
    return "T" if b else "F"


def start_date(day):
    """The kernel's start-date text of a day of the year (0 = 1 January)."""
    months = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
    m = 0
    while day >= months[m]:
        day -= months[m]
        m += 1
    return "%d.%d.2026_0.00" % (day + 1, m + 1)


def parameter_file(nsteps, start_day):
    xf = faces()
    yf = faces()
    nx, ny = len(xf) - 1, len(yf) - 1
    ni, nj = nx + 2, ny + 2
    ks, bfx, bfy, bvx, bvy = cell_fields(xf, yf)
    lines = []
    add = lines.append

    def field(f, i1, i2, j1, j2):
        add(runs([f[(i, j)] for j in range(j1, j2 + 1) for i in range(i1, i2 + 1)]))

    def table(points):
        add(str(len(points)))
        for x, y in points:
            add("%s %s" % (fmt(x), fmt(y)))

    def coordinates(f):
        values = [fmt(v) for v in f] + [fmt(f[-1])]
        for k in range(0, len(values), 5):
            add(" ".join(values[k:k + 5]))

    add("Exterior wall corner: solid brick, mineral wool outside")
    add("wallcorner")
    add("F F F F F F T T T")                                  # cal
    add("%d 100 2 2 2 2 1 10 2 3 F" % nsteps)                 # nsteps maxit iref jref nout itermod atsc lharm
    add("3600.000 1.00E-05 1E5")                              # dt conver resdiv
    add(" ".join(["0.00"] * 9))                               # gds
    add("0.75 0.75 0.25 0.00 0.00 0.00 0.95 0.80 0.30")       # urf
    add("0.200 0.200 0.150 0.00 0.00 0.00 0.00 0.150 0.150")  # sor
    add("1.000 1.000 1.000 1.000 1.000 1.000 1.000 0.020 1.000")  # snor
    add("1 1 4 1 1 1 1 20 20")                                # nsw
    add("F F F F F F F F F")                                  # adi
    add("1.00 0.00025 0.70 0.50 0.00 0.05")                   # parm 1..6
    add(" 0.000  0.000 93300.00 0.00 0.00 0.00 20.00 0.80")   # parm 7..14
    add("T")                                                  # no air-pressure series
    add("T")                                                  # constant step
    add("T")                                                  # no repeat counts
    add(start_date(start_day))
    add("T T T T T T T F")                                    # outsel
    add("%d %d 0" % (ni, nj))
    coordinates(xf)
    coordinates(yf)
    field(bfx, 1, ni - 1, 2, nj - 1)
    field(bfy, 2, ni - 1, 1, nj - 1)
    field(bvx, 1, ni, 2, nj - 1)
    field(bvy, 2, ni - 1, 1, nj)
    add("101325 #initial pressure for beta")
    # Monitor cells: the room-side corner, the middle of the brick at the
    # corner, the room-side surface far from the corner, the outside corner.
    corner = len(INSULATION) + len(BRICK) + 1
    middle = len(INSULATION) + len(BRICK) // 2 + 1
    monitors = [(corner, corner), (middle, middle), (ni - 1, corner), (2, 2)]
    add("3 %d #number of surface conditions #number of monitor positions" % len(monitors))
    # Outdoor surface: 17 W/(m²K) with the long-wave part, sun and rain.
    add("0 17 F F")
    add("0.7000 0.6000 0.9000")
    add("0 0 F T #surfacetype, bctype, useT4?, htccontainslongwave?")
    add("outside.bcli")
    add("0 0 0")
    # Room surface: 8 W/(m²K).
    add("0 8 F F")
    add("0.0000 0.0000 0.0000")
    add("0 0 F T #surfacetype, bctype, useT4?, htccontainslongwave?")
    add("inside.bcli")
    add("0 0 0")
    # Cut ends of the two walls: adiabatic.
    add("0 0 F F")
    add("0.0000 0.0000 0.0000")
    add("0 1 F F #surfacetype, bctype, useT4?, htccontainslongwave?")
    add("0 0 0")
    for i, j in monitors:
        add("%d %d" % (i, j))
    add("0 #Monitor positions have to be defined before this line ((posx posy)(1..nmonpos))")
    add("T #Ravo Calculation")
    add("%d # Number of materials" % len(MATERIALS))
    field(ks, 2, ni - 1, 2, nj - 1)
    add("T")
    add("T T")                                                # lcap lvapd
    add("F F")                                                # initial fields from files
    add("F T")                                                # lfus levap
    for m in MATERIALS:
        add(m["name"])
        add("%d %d %d" % m["color"])
        add("%5.2f %8.6f F" % (m["teini"], m["fiini"]))
        add(fmt(m["por"]))
        add(fmt(m["rho"]))
        add(fmt(m["cap"]))
        add("F")
        add("F")
        table(m["lambda"])
        table(m["lambda"])
        table([])                                             # no temperature dependence
        table([])
        table(m["mu"])
        table(m["mu"])
        table(m["suction"])
        table(m["suction"])
        table(m["redist"])
        table(m["redist"])
        table(m["sorption"])
        table([])                                             # heat capacity rho * cap
    add("0 # number of sources")
    return "".join(l + "\r\n" for l in lines)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--start-day", type=int, default=280, help="first day of the year (0 = 1 January)")
    p.add_argument("--days", type=int, default=10, help="days to calculate")
    p.add_argument("dir", nargs="?", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "wallcorner"))
    a = p.parse_args()
    os.makedirs(a.dir, exist_ok=True)
    hours = a.days * 24
    first = a.start_day * 24
    # One record per step; record n is used by step n, so record 1 holds the
    # climate of the first hour.
    outside = [outdoor((first + h) % 8760) for h in range(hours)]
    inside = [(0.5, 20.0, 0.0, 0.0, 8.0, 101325.0, 0.0)]
    with open(os.path.join(a.dir, "outside.bcli"), "wb") as f:
        f.write(climate_bytes(outside))
    with open(os.path.join(a.dir, "inside.bcli"), "wb") as f:
        f.write(climate_bytes(inside))
    with open(os.path.join(a.dir, "input.dat"), "wb") as f:
        f.write(parameter_file(hours, a.start_day % 365).encode("utf-8"))


if __name__ == "__main__":
    main()
