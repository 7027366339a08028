// The XDMF 2.0 description beside the result file.
//
// A small XML text that lets visualisation tools open the results as a
// temporal collection of 2D rectilinear meshes whose values stay in the HDF5
// file.  It is written at explicit byte offsets: a header once, one grid per
// output step over the footer of the step before, then the footer again, and
// the step count of the entities DIM and DIMV rewritten in place.  After every
// operation the file is a complete, well-formed document.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace v2d {

class XdmfWriter {
public:
    // The quantities a description may hold, in the order of its blocks.
    enum Quantity { kRh, kTeta, kWc, kPvap, kHf, kDf, kCf, kQuantities };
    using Selection = std::array<bool, kQuantities>;

    XdmfWriter() = default;
    ~XdmfWriter();
    XdmfWriter(const XdmfWriter &) = delete;
    XdmfWriter &operator=(const XdmfWriter &) = delete;

    // Creates the file empty, replacing an existing one; the write offset is
    // its start.  Throws FatalError (kExitResultFile) naming the file.
    void open(const std::string &path);
    // Writes a new description for path into a fresh file beside it, which
    // commit() renames to path; until then the file at path is left as it
    // is, and close() removes the new file.  Throws FatalError
    // (kExitResultFile) naming the file.
    void opentemporary(const std::string &path);
    void commit();
    void close();
    bool isopen() const { return fd_ >= 0; }
    const std::string &path() const { return path_; }

    // Header for the result file kvdname (its name without directory) and
    // NI x NJ grid lines, with the selected quantities; ends with the footer.
    void writexdmfheader(std::string_view kvdname, int NI, int NJ, const Selection &sel);
    // The grid of output step k (from 1) at time t [h]; the footer is left to
    // the caller.
    void xdmfstepgrid(float t, long long k);
    // Writes the three closing lines at the write offset, which stays at their
    // start, and makes the file end behind them.
    void xdmffooter();
    // Rewrites the lines of DIM and DIMV and "]>" in place for k steps.
    void xdmfdims(long long k);

    long long xmfpos() const { return xmfpos_; }
    long long xmfdimpos() const { return xmfdimpos_; }

    // A text as the value of an entity declaration, so that after expansion in
    // element content it reads as the text itself.
    static std::string entityValue(std::string_view text);
    // The step time in hours as the description writes it: F14.6 without the
    // leading blanks.
    static std::string timeText(float t);

private:
    // A file just opened is empty: offsets at its start, nothing pending.
    void startempty();
    void xdmfline(std::string_view text);
    void xdmfscalar(const char *N, const char *R, const std::string &start);
    void xdmfvector(const char *N, const char *X, const char *Y, const char *Z, const std::string &start);
    void pwriteAll(const std::string &bytes, long long offset);

    std::string path_;
    std::string temporary_; // the new file while it is not committed
    int fd_ = -1;
    long long xmfpos_ = 0;    // where the next line goes
    long long xmfdimpos_ = 0; // start of the DIM line
    long long xmfend_ = 0;    // end of the bytes written so far
    int NI_ = 0, NJ_ = 0;
    Selection sel_{};
    // Lines not yet on disk and the offset where they start.
    std::string pending_;
    long long pendingpos_ = 0;
};

} // namespace v2d
