// The material entries of the older result stream's header.
//
// One entry per material record, in material order, back to back:
//   0   72 bytes  name, blank-padded or cut
//   72  3 x int16 colour red, green, blue
//   78  9 x int16 point counts of bltabx, bltaby, bmytabx, bmytaby,
//                 fktabsx, fktabsy, fktabrx, fktabry, sortab
//   96  11 x float rho, 0, cap, 0, 0, 0, por, wf, wmax, teini, fiini
//   140 the eight two-column tables as (x, y) floats, then sortab as
//       (x, y, dy) floats
// Entry length = 140 + 8 * (first eight counts) + 12 * (sortab count).
#pragma once

#include "state.h"
#include "streamfile.h"

#include <cstdint>

namespace v2d {

inline constexpr int kMatNameBytes = 72;
inline constexpr int kMatFixedBytes = 140;
inline constexpr int kMatScalars = 11;
inline constexpr int kMatTabTables = 8;

// Number of points of a table that its entry carries: the record's count,
// at least 0 and at most the points the table holds.
int matstreamcount(int count, int points);
// Length of the material's entry in bytes.
std::int64_t matstreamlength(const material2d &m);

// Writes the entries of all materials starting at the 1-based position pos;
// returns in pos the position behind the last entry.
void writematstream(StreamFile &stream, const KernelState &s, std::int64_t &pos);
// Reads the entries of materials 1..s.mat.size() at pos into their records:
// name, colour, the nine counts, rho, cap, por, wf, wmax, teini, fiini and
// the nine tables (allocated at their stored lengths).  Advances pos.
void readmatstream(StreamFile &stream, KernelState &s, std::int64_t &pos);

// Positioned writers of one table (8 bytes a point), one tabd table (12 bytes
// a point) and one 4-byte value; each advances pos past what it wrote.
void writetabstream(StreamFile &stream, const Array1<tab> &t, int count, std::int64_t &pos);
void writetabdstream(StreamFile &stream, const Array1<tabd> &t, int count, std::int64_t &pos);
void writevaluestream(StreamFile &stream, double value, std::int64_t &pos);

} // namespace v2d
