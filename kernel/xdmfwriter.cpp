/*
 * Builds an XDMF description, an XML text through which a viewer reads the cell fields of an HDF5
 * result file as a time series. Lines are queued in memory while a running byte offset advances;
 * the footer call writes them in one go with the closing tags, then sets the offset back so that
 * the next step's grid overwrites those tags. After opening, the header comes first, then for each
 * step its grid followed by the footer. The step count stands only in the header's entity
 * declarations and is rewritten in place at a saved offset.
 */
#include "xdmfwriter.h"

#include "errors.h"
#include "fortranformat.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace v2d {

namespace {

// The marker that tools renaming the result file look for: every mention of
// the result file's name stands before it.
const char kMarker[] = "<!--some spaces-->";
// Line 30 is "]>" padded to this length, line 31 this many blanks and the
// marker: the room the growing step count of DIM and DIMV rewrites into.
constexpr std::size_t kRoomLine = 45;
// The tag is left open because xdmfvector appends the Dimensions attribute and the closing
// bracket. $0, $1 and $2 refer to the child items in the order they are written.
const char kJoinItem[] = "<DataItem ItemType=\"Function\" Function=\"JOIN($0, $1, $2)\"";
const char kXIncludeNamespace[] = "http://www.w3.org/2001/XInclude";

std::string num(long long v) { return std::to_string(v); }

// The value goes between the quotes unchanged, so free text such as a file name must pass through
// entityValue first.
std::string entity(const char *name, const std::string &value)
{
    return std::string("  <!ENTITY ") + name + " \"" + value + "\">";
}

// Length of the well-formed UTF-8 sequence of an XML character at s[i], or 0.
std::size_t utf8Char(std::string_view s, std::size_t i)
{
    const auto u = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned c = u(i);
    // The lead byte gives the length. Bytes 80 to BF are continuation bytes and C0 and C1 could
    // only begin overlong forms, so these give 0, as does ASCII, which the caller handles itself.
    std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (c >= 0xF5 || len == 0 || i + len > s.size())
        return 0;
    // Keeps the payload bits of the lead byte: 5, 4 or 3 for lengths 2, 3 and 4. For E2 82 AC this
    // is 2, and the loop makes it 0x82 and then 0x20AC.
    unsigned cp = c & (0x3Fu >> (len - 1));
    for (std::size_t k = 1; k < len; ++k) {
        if ((u(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (u(i + k) & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0; // overlong or beyond Unicode
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF)
        return 0; // not an XML character
    return len;
}

} // namespace

XdmfWriter::~XdmfWriter() { close(); }

// Truncates an existing file at once, whereas opentemporary leaves the old one in place until
// commit.
void XdmfWriter::open(const std::string &path)
{
    close();
    path_ = path;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0)
        throw FatalError(kExitResultFile,
                         "cannot create the description file " + path + ": " + std::strerror(errno));
    startempty();
}

// Writes go to a new file beside path, which takes over that name only in commit. Closing without
// a commit deletes the new file and leaves the one at path untouched.
void XdmfWriter::opentemporary(const std::string &path)
{
    close();
    path_ = path;
    // A name of this process that no other file has.
    for (int attempt = 0;; ++attempt) {
        const std::string name = path + ".new" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        // O_EXCL makes creation fail if the name exists, so no other file is overwritten. Only
        // that failure leads to the next number; after the name ending in 100 it is an error too.
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temporary_ = name;
            break;
        }
        if (errno != EEXIST || attempt >= 100)
            throw FatalError(kExitResultFile,
                             "cannot create the description file " + name + ": " + std::strerror(errno));
    }
    startempty();
}

// All offsets count from the start of an empty file, so this must follow each successful open.
// Lines left queued for an earlier file are dropped here.
void XdmfWriter::startempty()
{
    xmfpos_ = 0;
    xmfdimpos_ = 0;
    xmfend_ = 0;
    pending_.clear();
}

// Does nothing for a file opened under its final name. The descriptor stays valid across the
// rename, so later steps go on writing to the same file. If the rename fails, temporary_ stays set
// and close removes the new file.
void XdmfWriter::commit()
{
    if (temporary_.empty())
        return;
    if (::rename(temporary_.c_str(), path_.c_str()) != 0)
        throw FatalError(kExitResultFile, "cannot replace the description file " + path_ + ": " +
                                              std::strerror(errno));
    temporary_.clear();
}

// Can be called repeatedly. Queued lines are not written here; only xdmffooter does that.
void XdmfWriter::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

std::string XdmfWriter::entityValue(std::string_view text)
{
    std::string r;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const unsigned char uc = static_cast<unsigned char>(c);
        if (uc >= 0x80) {
            // An invalid byte becomes one question mark and the scan resumes at the very next
            // byte, so a valid character after it is kept.
            const std::size_t len = utf8Char(text, i);
            r += len ? std::string(text.substr(i, len)) : std::string("?");
            i += len ? len : 1;
            continue;
        }
        // A character reference in an entity value is expanded when the
        // declaration is read, so "&" and "<" need a reference to a reference
        // to stay text where the entity is used.
        if (c == '&')
            r += "&#38;#38;";
        else if (c == '<')
            r += "&#38;#60;";
        else if (c == '"')
            r += "&#34;";
        else if (c == '%')
            r += "&#37;";
        else if (uc < 0x20)
            r += '?'; // control characters cannot appear in an XML document
        else
            r += c;
        ++i;
    }
    return r;
}

std::string XdmfWriter::timeText(float t)
{
    std::string s = ffmt::F(static_cast<double>(t), 14, 6);
    // The number is right-aligned in 14 columns, so 1.5 becomes 1.500000 once the leading blanks
    // are cut. For a text of blanks only, min turns npos into the length and the result is empty.
    return s.substr(std::min(s.find_first_not_of(' '), s.size()));
}

// pwrite may take only part of the bytes, so the loop continues behind what was written. It uses
// explicit offsets, which lets xdmfdims rewrite the header without disturbing xmfpos_.
void XdmfWriter::pwriteAll(const std::string &bytes, long long offset)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset) +
                                                                                  static_cast<off_t>(done));
        if (w < 0 && errno == EINTR)
            continue;
        // A write of zero bytes sets no errno and would repeat forever, so it is reported as a
        // full disk.
        if (w <= 0)
            throw FatalError(kExitResultFile, "cannot write the description file " + path_ + ": " +
                                                  std::strerror(w < 0 ? errno : ENOSPC));
        done += static_cast<std::size_t>(w);
    }
    xmfend_ = std::max(xmfend_, offset + static_cast<long long>(bytes.size()));
}

void XdmfWriter::xdmfline(std::string_view text)
{
    // The first queued line fixes where the block will be written, since xmfpos_ moves on with
    // each line.
    if (pending_.empty())
        pendingpos_ = xmfpos_;
    pending_.append(text);
    pending_ += '\n';
    xmfpos_ += static_cast<long long>(text.size()) + 1;
}

void XdmfWriter::xdmffooter()
{
    const long long p = xmfpos_;
    xdmfline("</Grid>");
    xdmfline("</Domain>");
    xdmfline("</Xdmf>");
    // The lines of the step (or header) and the footer go out in one write,
    // so the file never ends inside a grid.
    pwriteAll(pending_, pendingpos_);
    pending_.clear();
    // Cuts off bytes of earlier writes that reach beyond the new footer, which would otherwise
    // follow the closing root tag.
    if (xmfend_ > xmfpos_) {
        if (::ftruncate(fd_, static_cast<off_t>(xmfpos_)) != 0)
            throw FatalError(kExitResultFile,
                             "cannot write the description file " + path_ + ": " + std::strerror(errno));
        xmfend_ = xmfpos_;
    }
    // The next line queued starts where the footer begins, so the next grid lands inside the still
    // open collection.
    xmfpos_ = p;
}

void XdmfWriter::writexdmfheader(std::string_view kvdname, int NI, int NJ, const Selection &sel)
{
    NI_ = NI;
    NJ_ = NJ;
    sel_ = sel;
    const std::string kvd = entityValue(kvdname);
    // NJ and NI count grid coordinates; the fields have one value per cell between them, hence one
    // less each way, with the slowest varying dimension first.
    const std::string dims = num(NJ - 1) + " " + num(NI - 1);

    xdmfline("<?xml version=\"1.0\" ?>");
    xdmfline("<!DOCTYPE Xdmf SYSTEM \"Xdmf.dtd\" [");
    xdmfline(entity("RSZ", kvd + ":/results/zero"));
    xdmfline(entity("RSY", kvd + ":/assembly/y"));
    xdmfline(entity("RSX", kvd + ":/assembly/x"));
    struct Names {
        const char *name, *text;
        std::initializer_list<std::pair<const char *, const char *>> sets;
    };
    // Entry q belongs to element q of the selection, so the order must match the indices kRh to
    // kCf used in xdmfstepgrid.
    const Names names[kQuantities] = {
        {"RH", "Rel. Humidity", {{"RS1", "rh"}}},
        {"TE", "Temperature", {{"RS2", "teta"}}},
        {"WC", "Water Content", {{"RS3", "wc"}}},
        {"PV", "Water Vapour Pressure", {{"RS4", "pvap"}}},
        {"HF", "Heat Flux", {{"RS5", "hf_x"}, {"RS6", "hf_y"}}},
        {"DF", "Diffusive Flux", {{"RS7", "df_x"}, {"RS8", "df_y"}}},
        {"CF", "Capillary Flux", {{"RS9", "cf_x"}, {"RS10", "cf_y"}}},
    };
    for (int q = 0; q < kQuantities; ++q) {
        // xdmfstepgrid tests the same selection, so it refers to no entity left undeclared here.
        if (!sel[static_cast<std::size_t>(q)])
            continue;
        xdmfline(entity(names[q].name, names[q].text));
        for (const auto &[ent, set] : names[q].sets)
            xdmfline(entity(ent, kvd + ":/results/" + set));
    }
    xdmfline(entity("NJI", num(NJ) + " " + num(NI)));
    xdmfline(entity("NJ", num(NJ)));
    xdmfline(entity("NI", num(NI)));
    // The tail of every hyperslab selection. After the step index come offsets 0 0, strides 1 1 1
    // and counts 1, NJ-1, NI-1.
    xdmfline(entity("ZNJIM", "0 0 1 1 1 1 " + dims));
    xdmfline(entity("NJIM", dims));
    // From here DIM, DIMV and the closing bracket must stay adjacent and in this order, because
    // xdmfdims overwrites them as one block.
    xmfdimpos_ = xmfpos_;
    xdmfline(entity("DIM", "0 " + dims));
    // The vector components are stored like the cell fields, so DIMV carries
    // the same counts as DIM.
    xdmfline(entity("DIMV", "0 " + dims));
    std::string close = "]>";
    close.resize(kRoomLine, ' ');
    xdmfline(close);
    xdmfline(std::string(kRoomLine, ' ') + kMarker);
    xdmfline(std::string("<Xdmf xmlns:xi=\"") + kXIncludeNamespace + "\" Version=\"2.0\">");
    xdmfline("<Domain>");
    xdmfline("<Information Name=\"Description\">");
    xdmfline("     Ravo2D RESULTSET");
    xdmfline("</Information>");
    xdmfline("<Grid Name=\"CellsTime\" GridType=\"Collection\" CollectionType=\"Temporal\">");
    xdmffooter();
}

// All grids refer to these two entities, so one write gives the earlier grids the new count as
// well. Going from 9 to 10 steps lengthens both lines by one byte and moves the bracket two bytes
// into the blanks. The count must not lose digits within a file, or remains of the longer text
// would stay behind the bracket.
void XdmfWriter::xdmfdims(long long k)
{
    const std::string dims = num(NJ_ - 1) + " " + num(NI_ - 1);
    const std::string text = entity("DIM", num(k) + " " + dims) + "\n" + entity("DIMV", num(k) + " " + dims) +
                             "\n]>\n";
    pwriteAll(text, xmfdimpos_);
}

void XdmfWriter::xdmfscalar(const char *N, const char *R, const std::string &start)
{
    xdmfline(std::string("<Attribute Name=\"") + N + "\" Center=\"Cell\">");
    xdmfline("<DataItem ItemType=\"HyperSlab\" Dimensions=\"&NJIM;\" Type=\"HyperSlab\">");
    xdmfline("<DataItem Dimensions=\"3 3\" Format=\"XML\">" + start + " &ZNJIM;</DataItem>");
    xdmfline(std::string("<DataItem NumberType=\"Float\" Format=\"HDF\" Dimensions=\"&DIM;\">") + R +
             "</DataItem>");
    xdmfline("</DataItem>");
    xdmfline("</Attribute>");
}

void XdmfWriter::xdmfvector(const char *N, const char *X, const char *Y, const char *Z, const std::string &start)
{
    xdmfline(std::string("<Attribute AttributeType=\"Vector\" Center=\"Cell\" Name=\"") + N + "\">");
    xdmfline(std::string(kJoinItem) + " Dimensions=\"&NJIM; 3\">");
    for (const char *R : {X, Y}) {
        xdmfline("<DataItem ItemType=\"HyperSlab\" Dimensions=\"&NJIM;\" Type=\"HyperSlab\">");
        xdmfline("<DataItem Dimensions=\"3 3\" Format=\"XML\">" + start + " &ZNJIM;</DataItem>");
        xdmfline(std::string("<DataItem NumberType=\"Float\" Format=\"HDF\" Dimensions=\"&DIMV;\">") + R +
                 "</DataItem>");
        xdmfline("</DataItem>");
    }
    // The third component has no step dimension: the same plane of cells serves every step, so it
    // needs no hyperslab.
    xdmfline(std::string("<DataItem NumberType=\"Float\" Format=\"HDF\" Dimensions=\"&NJIM;\">") + Z +
             "</DataItem>");
    xdmfline("</DataItem>");
    xdmfline("</Attribute>");
}

// Queues the grid of step k, counted from 1; it reaches the file only with the xdmffooter call
// that must follow.
void XdmfWriter::xdmfstepgrid(float t, long long k)
{
    // Hyperslab offsets count from 0, so step 3 with NJ = 5 and NI = 7 selects 2 0 0 1 1 1 1 4 6.
    const std::string start = num(k - 1);
    xdmfline("<Grid Name=\"2DMesh\" GridType=\"Uniform\">");
    xdmfline("<Time Type=\"Single\" Value=\"" + timeText(t) + "\"/>");
    xdmfline("<Topology TopologyType=\"2DRectMesh\" Dimensions=\"&NJI;\"/>");
    xdmfline("<Geometry Type=\"VXVY\">");
    xdmfline("<DataItem NumberType=\"Float\" Format=\"HDF\" Dimensions=\"&NI;\">&RSX;</DataItem>");
    xdmfline("<DataItem NumberType=\"Float\" Format=\"HDF\" Dimensions=\"&NJ;\">&RSY;</DataItem>");
    xdmfline("</Geometry>");
    // The step count goes in first: the result file holds the step already,
    // and the grid follows together with the footer.
    xdmfdims(k);
    if (sel_[kRh])
        xdmfscalar("&RH;", "&RS1;", start);
    if (sel_[kTeta])
        xdmfscalar("&TE;", "&RS2;", start);
    if (sel_[kWc])
        xdmfscalar("&WC;", "&RS3;", start);
    if (sel_[kPvap])
        xdmfscalar("&PV;", "&RS4;", start);
    if (sel_[kHf])
        xdmfvector("&HF;", "&RS5;", "&RS6;", "&RSZ;", start);
    if (sel_[kDf])
        xdmfvector("&DF;", "&RS7;", "&RS8;", "&RSZ;", start);
    if (sel_[kCf])
        xdmfvector("&CF;", "&RS9;", "&RS10;", "&RSZ;", start);
    xdmfline("</Grid>");
}

} // namespace v2d
