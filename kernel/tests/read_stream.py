#!/usr/bin/python3
"""Reads an older v2dflow result stream (format version 4) and checks it.

Usage: read_stream.py STREAM EXPECT.json

The stream is parsed with the struct module from the published layout alone:
identification block, header fields, grid, material map, material entries,
step records and the optional closing min/max block.  EXPECT.json holds the
model the stream was written from (grid, flags, materials, and per record the
time and the model's per-cell fields); every value of the file is compared
with what the layout says it must hold.  Prints one line per mismatch and
exits 1 when there is any, else prints "ok" with the record count.
"""

import json
import math
import struct
import sys

errors = []


def check(cond, what):
    if not cond:
        errors.append(what)


def f32(v):
    """The IEEE single nearest to v."""
    return struct.unpack('<f', struct.pack('<f', v))[0]


class Reader:
    def __init__(self, data):
        self.data = data
        self.off = 0

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.off + size > len(self.data):
            raise ValueError('file ends at %d, %d bytes wanted at offset %d'
                             % (len(self.data), size, self.off))
        v = struct.unpack_from(fmt, self.data, self.off)
        self.off += size
        return v

    def one(self, fmt):
        return self.take(fmt)[0]

    def raw(self, n):
        v = self.data[self.off:self.off + n]
        if len(v) != n:
            raise ValueError('file ends inside a %d-byte field at offset %d' % (n, self.off))
        self.off += n
        return v


TAB_TABLES = ['bltabx', 'bltaby', 'bmytabx', 'bmytaby',
              'fktabsx', 'fktabsy', 'fktabrx', 'fktabry']
# The eleven scalars of a material entry; None is written as 0.0.
SCALAR_SLOTS = ['rho', None, 'cap', None, None, None,
                'por', 'wf', 'wmax', 'teini', 'fiini']
START_MIN = f32(1.0e30)
START_MAX = f32(-1.0e30)


def low16(v):
    v &= 0xFFFF
    return v - 0x10000 if v >= 0x8000 else v


def name_field(name):
    """The 72-byte name field: cut after whole UTF-8 characters, blank-padded."""
    raw = name.encode('utf-8')
    if len(raw) > 72:
        n = 72
        while n > 0 and (raw[n] & 0xC0) == 0x80:
            n -= 1
        raw = raw[:n]
    return raw + b' ' * (72 - len(raw))


def vector_quantity(v, rec, ni, nj):
    """Magnitude and direction arrays of vector quantity v (1..4) as the
    writer forms them in single precision."""
    n = ni * nj
    mag = [0.0] * n
    ang = [0.0] * n
    names = {1: ('cfx', 'cfy'), 2: ('dfx', 'dfy'), 3: ('hfx', 'hfy')}
    for i in range(2, ni):
        for j in range(2, nj):
            k = (i - 1) * nj + j          # 1-based cell index
            if v in names:
                ax, ay = rec[names[v][0]], rec[names[v][1]]
                x = f32(ax[k - nj - 1] + ax[k - 1])
                y = f32(ay[k - 2] + ay[k - 1])
            else:                          # velocity: no fields, zeros
                x = y = 0.0
            s = f32(f32(x * x) + f32(y * y))
            m = f32(math.sqrt(s))
            if v in names:
                m = f32(0.5 * m)
            mag[k - 1] = m
            ang[k - 1] = f32(f32(57.29578) * f32(math.atan2(y, x)))
    return mag, ang


def main():
    data = open(sys.argv[1], 'rb').read()
    exp = json.load(open(sys.argv[2], encoding='utf-8'))
    r = Reader(data)

    # Identification block.
    check(r.raw(4) == b'\xca\xfe\xeb\xbe', 'magic words')
    check(r.one('<B') == 9 and r.raw(9) == b'$v2dflow$', 'tag')
    check(r.one('<h') == 4, 'format version')
    r.raw(4)
    check(r.take('<4i') == (44, 108, 156, 165), 'offset constants')
    header_length = r.one('<i')
    stepno = r.one('<i')
    check(stepno == exp['stepno'], 'step number %d, expected %d' % (stepno, exp['stepno']))

    # Header fields.
    check(r.off == 44, 'title offset')
    r.raw(64)
    check(r.one('<B') == 16, 'date length')
    date = r.raw(16).decode('latin-1')
    check(date == exp['date'].ljust(16)[:16], 'start date %r' % date)
    flags = r.take('<8h')
    check(list(flags) == [-1 if f else 0 for f in exp['flags']], 'flags %r' % (flags,))
    hflags = r.raw(9)
    check(hflags[:3] == b'\xff\x00\xff', 'header flag bytes')
    check(r.off == 150, 'min/max offset')
    table = [r.take('<2f') for _ in range(12)]

    # Grid and material map.
    check(r.off == 246, 'grid offset')
    ni, nj = r.take('<2i')
    check((ni, nj) == (exp['ni'], exp['nj']), 'grid %d x %d' % (ni, nj))
    n = ni * nj
    xs = r.take('<%df' % ni)
    ys = r.take('<%df' % nj)
    check(list(xs) == [f32(v) for v in exp['x']], 'x vector')
    check(list(ys) == [f32(v) for v in exp['y']], 'y vector')
    nmat = r.one('<i')
    check(nmat == len(exp['materials']), 'material count %d' % nmat)
    ks = r.take('<%dh' % n)
    check(list(ks) == [low16(v) for v in exp['ks']], 'material map %r' % (ks,))

    # Material entries.
    for m, em in enumerate(exp['materials'], 1):
        start = r.off
        check(r.raw(72) == name_field(em['name']), 'material %d name' % m)
        check(list(r.take('<3h')) == em['color'], 'material %d colour' % m)
        counts = r.take('<9h')
        want = [len(em[t]) for t in TAB_TABLES] + [len(em['sortab'])]
        check(list(counts) == want, 'material %d counts %r' % (m, counts))
        scalars = r.take('<11f')
        for slot, (name, v) in enumerate(zip(SCALAR_SLOTS, scalars), 1):
            want_v = f32(em[name]) if name else 0.0
            check(v == want_v, 'material %d scalar slot %d: %r, expected %r' % (m, slot, v, want_v))
        for t, c in zip(TAB_TABLES, counts[:8]):
            pts = [r.take('<2f') for _ in range(c)]
            check(pts == [(f32(x), f32(y)) for x, y in em[t]], 'material %d table %s' % (m, t))
        pts = [r.take('<3f') for _ in range(counts[8])]
        check(pts == [(f32(a), f32(b), f32(c)) for a, b, c in em['sortab']],
              'material %d storage table' % m)
        length = 140 + 8 * sum(counts[:8]) + 12 * counts[8]
        check(r.off - start == length, 'material %d entry length' % m)

    check(header_length == r.off, 'header length %d, entries end at %d' % (header_length, r.off))

    # Step records.
    s = sum(1 for f in exp['flags'][:4] if f)
    v = sum(1 for f in exp['flags'][4:] if f)
    rec_len = 8 + 4 * n * (s + 2 * v)
    body = len(data) - header_length
    nrec = body // rec_len
    closing = body - nrec * rec_len
    check(nrec == len(exp['records']), '%d records, expected %d' % (nrec, len(exp['records'])))
    check(closing == (105 if exp['closing'] else 0), 'bytes behind the records: %d' % closing)

    running = [[START_MIN, START_MAX] for _ in range(8)]
    r.off = header_length
    for ri, rec in enumerate(exp['records'][:nrec]):
        check(r.one('<d') == rec['time'], 'record %d time' % ri)
        scalars = {1: rec['w'], 2: rec['fi'], 3: rec['te'],
                   4: [a * b for a, b in zip(rec['fi'], rec['ps'])]}
        for q in range(1, 5):
            if not exp['flags'][q - 1]:
                continue
            got = list(r.take('<%df' % n))
            want = [f32(val) for val in scalars[q]]
            check(got == want, 'record %d quantity %d' % (ri, q))
            running[q - 1][0] = min(running[q - 1][0], min(got))
            running[q - 1][1] = max(running[q - 1][1], max(got))
        for q in range(1, 5):
            if not exp['flags'][3 + q]:
                continue
            mag = list(r.take('<%df' % n))
            ang = list(r.take('<%df' % n))
            wmag, wang = vector_quantity(q, rec, ni, nj)
            check(mag == wmag, 'record %d vector %d magnitudes' % (ri, q))
            check(all(abs(a - b) <= 1e-4 * max(1.0, abs(b)) for a, b in zip(ang, wang)),
                  'record %d vector %d directions' % (ri, q))
            inner = [wmag[(i - 1) * nj + j - 1] for i in range(2, ni) for j in range(2, nj)]
            if inner:
                running[3 + q][0] = min(running[3 + q][0], min(inner))
                running[3 + q][1] = max(running[3 + q][1], max(inner))

    for f in range(8):
        check(list(table[f]) == running[f],
              'min/max pair %d: %r, expected %r' % (f + 1, table[f], running[f]))
    for f in range(8, 12):
        want = tuple(f32(x) for x in exp['minmax_rest'][f - 8])
        check(table[f] == want, 'min/max pair %d: %r, expected %r' % (f + 1, table[f], want))

    if closing == 105:
        r.off = header_length + nrec * rec_len
        check(r.one('<B') == 8 and r.raw(8) == b'$minmax$', 'closing tag')
        check([r.take('<2f') for _ in range(12)] == table, 'closing table')

    for e in errors:
        print(e)
    if errors:
        return 1
    print('ok %d records' % nrec)
    return 0


if __name__ == '__main__':
    sys.exit(main())
