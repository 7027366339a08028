// The older binary result stream ("$v2dflow$", format version 4).
//
// One stream file holds a fixed header (identification block, title, start
// date, output selection, the min/max table, grid, material map and material
// entries) followed by one record per output step.  Every number is
// little-endian; every item is written at an explicit 1-based byte position.
// The result viewer still reads this format.
//
// A run written to the stream goes: openstream with a creating status;
// writestreamheader; writestreamrecord once per output step; optionally, after
// the last record, appendstream and writeminmax (the closing block is meant
// for the older format versions only and is not written by this kernel's
// drivers).
#pragma once

#include "state.h"
#include "streamfile.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace v2d {

// Layout of the header (byte offsets from the start of the file).
inline constexpr std::uint16_t kStreamMagic1 = 0xFECA;      // bytes CA FE
inline constexpr std::uint16_t kStreamMagic2 = 0xBEEB;      // bytes EB BE
inline constexpr std::string_view kStreamTag = "$v2dflow$";
inline constexpr std::int16_t kStreamVersion = 4;
inline constexpr std::int32_t kStreamTitleOffset = 44;
inline constexpr std::int32_t kStreamDateOffset = 108;
inline constexpr std::int32_t kStreamConst3 = 156;
inline constexpr std::int32_t kStreamConst4 = 165;
inline constexpr int kStreamIdBlockBytes = 44;
inline constexpr int kStreamTitleBytes = 64;
inline constexpr int kStreamDateChars = 16;
inline constexpr int kStreamFlags = 8;
inline constexpr int kStreamHeaderFlagBytes = 9;
inline constexpr std::int64_t kStreamMinmaxPos = 151;       // 1-based position of the min/max table
inline constexpr std::int32_t kStreamStepPos = 41;          // 1-based position of the step-number field
inline constexpr std::int32_t kStreamStepAtHeader = 6;      // step number until the first record
inline constexpr int kStreamMinmaxBytes = 8 * kResultFields;
inline constexpr std::int64_t kStreamGridPos = 247;         // 1-based position of ni
inline constexpr int kStreamVectorQuantities = 4;           // flags 5 to 8
inline constexpr std::string_view kStreamMinmaxTag = "$minmax$";
inline constexpr int kStreamClosingBlockBytes = 1 + 8 + kStreamMinmaxBytes;
// Largest record (and header) the stream's 4-byte size fields and readers allow.
inline constexpr std::int64_t kStreamSizeLimit = 2147483647;

// The state of the stream: one per process, from the first openstream on.
struct resultstream2d {
    StreamFile stream;            // the open stream file
    std::int64_t nextpos = 1;     // 1-based position of the next positioned write
    std::int64_t minmaxpos = 0;   // position of the header's min/max table (151)
    std::int32_t steppos = 0;     // position of the header's step-number field (41)
};

// name + ".kvd" (+ "." + suffix), cut to len(name) + 8 characters, trailing
// blanks dropped.
std::string streamfilename(const std::string &name, const std::string &suffix);

// Prints the file name on standard error, opens the stream with the open
// status (see StreamFile::openWrite) and sets the next-write position to 1.
void openstream(resultstream2d &rs, const std::string &name, const std::string &suffix,
                std::string_view status);
// Opens the existing stream at its end and prints its current and the
// desired position on standard output; the positions are not changed.
void appendstream(resultstream2d &rs, const std::string &name, const std::string &suffix);

// Length of one step record: 8 + 4*ni*nj*(s + 2v) for s set scalar flags
// (1 to 4) and v set vector flags (5 to 8).
std::int64_t streamrecordlength(const KernelState &s);
// Length of the header up to the end of the last material entry.
std::int64_t streamheaderlength(const KernelState &s);

void writestreamheader(resultstream2d &rs, const KernelState &s);
void writestreammaterials(resultstream2d &rs, const KernelState &s);
// One step record: modeltime (ctl.time), the scalar and vector arrays, then
// the header's min/max table and step number (run.kstep) are rewritten.
void writestreamrecord(resultstream2d &rs, KernelState &s);
void writestreamstep(resultstream2d &rs, KernelState &s);
void PRINTVEC(resultstream2d &rs, KernelState &s);
// Appends the closing block at the stream's current position.
void writeminmax(resultstream2d &rs, const KernelState &s);

void idstream();

// Writes a per-cell field (cell order) as a text table, one block per x
// position.
void printfieldtable(const KernelState &s, const Array1<double> &field, std::ostream &file);

} // namespace v2d
