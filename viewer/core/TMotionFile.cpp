/*
 * Reads a binary result stream: it recognises the framing and version, parses the header, and then
 * serves steps from fixed-size records. Construct runs ReadHeader, which picks headerReader_; each
 * header reader ends in FinishStreamHeader, which works out the record layout, the first and last
 * record and the step buffer. All reading goes through pos_: header items move it along, and
 * afterwards it points behind the step held in the buffer. NextStep, PreviousStep and GotoStep set
 * pos_ and call ReadStep. Header faults travel as TMotionFault and leave Construct as EFilerError;
 * a failed opening or step read throws EFileError.
 */
#include "TMotionFile.h"

#include "Exceptions.h"
#include "MotionFault.h"
#include "ResultDate.h"
#include "TextCodec.h"
#include "Translator.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace ravo::viewer {

namespace {

constexpr char kStreamTag[] = "$v2dflow$";
constexpr char kMinmaxTag[] = "$minmax$";
constexpr int kHeaderBlockBytes = 36;
constexpr int kFirstStepField = 32;    // offset of the first-step offset in the header block
constexpr int kTrailerBytes = 73;      // short string of 9 + 8 pairs of floats
constexpr int kClosingBlockBytes = 105; // the version-4 writer's closing block: 1 + 8 + 12 pairs
constexpr int kRangeBound = 1000;      // ranges below -1000 are cut there
constexpr float kRangeTop = 1e8f;

// The smallest material entry of each layout, for the check of the material
// count against the file size.
constexpr std::int64_t kEntryV1 = 50 + 6 + 4 * 2 + 11 * 4;
// These sums leave the tables out, because a table may be empty: 118 bytes here, 108 for the entry
// above and 140 for the one below. A count that passes the check can therefore still run out of
// file later, in Bytes.
constexpr std::int64_t kEntryV2 = 50 + 6 + 9 * 2 + 11 * 4;
constexpr std::int64_t kEntryV4 = 72 + 6 + 9 * 2 + 11 * 4;

// The count order of the nine tables in the stream's material entries.
constexpr TMaterialTable kStreamTableOrder[9] = {mtLambdaX, mtLambdaY, mtDiffusionX, mtDiffusionY, mtLtcsX,
                                                 mtLtcsY,   mtLtcrX,   mtLtcrY,      mtStorage};

// Text of a fixed field: up to its first NUL, UTF-8, else CP1252.
QString Decoded(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    const qsizetype n = end < 0 ? bytes.size() : end;
    return QString::fromStdString(platform::utf8OrCp1252(std::string_view(bytes.constData(), static_cast<std::size_t>(n))));
}

const unsigned char *U(const QByteArray &b, std::int64_t offset)
{
    // The pointer is valid only while b lives. Calls on a temporary, as in Int16, must finish
    // using it within the same expression.
    return reinterpret_cast<const unsigned char *>(b.constData()) + offset;
}

} // namespace

std::unique_ptr<TMotionFile> TMotionFile::Create(const QString &fileName)
{
    // headerReader_ captures this and FieldBuffers points into the object's own buffer, so the
    // reader is built in place on the heap and stays there. If Construct throws, the unique_ptr
    // frees it.
    std::unique_ptr<TMotionFile> r(new TMotionFile);
    r->Construct(fileName);
    return r;
}

TMotionFile::~TMotionFile() = default;

void TMotionFile::Construct(const QString &fileName)
{
    // A default in days, set before the header is read because FinishStreamHeader replaces it for
    // versions 3 and 4.
    Duration = 368.0;
    fileName_ = fileName;
    Open(fileName);
    XFaces.clear();
    YFaces.clear();
    ClassMap.clear();
    Materials.clear();
    try {
        // Refuse throws and does not return, so headerReader_ is called only after ReadHeader has
        // set it.
        if (!ReadHeader())
            Refuse(fault_);
        headerReader_();
    } catch (const TMotionFault &f) {
        Refuse(f.Fault);
    }
    // This sets the position alone; the step buffer holds zeros until the first ReadStep.
    Rewind(false);
    // An empty date text is accepted and leaves -1 as the start date; a text that is there but
    // cannot be parsed refuses the file.
    TDateTime start = -1;
    if (!StartDateText.isEmpty() && !TryParseResultDate(StartDateText, start))
        Refuse(TranslateFmt("the start date \"%s\" is no date", {StartDateText}));
    startDate_ = start;
    endDate_ = start + Duration;
}

void TMotionFile::Refuse(const QString &fault) const
{
    throw EFilerError(TranslateText("Unsupported Filetype or Fileversion") + "\n" + fileName_ + ": " + fault);
}

TMinMax TMotionFile::ClampRange(float min, float max)
{
    TMinMax r{min, max};
    // A comparison with NaN is false, so NaN needs its own test. The pair (-5000, NaN) becomes
    // (-1000, 1e8).
    if (std::isnan(r.Min) || r.Min < -kRangeBound)
        r.Min = -kRangeBound;
    if (std::isnan(r.Max) || r.Max > kRangeTop)
        r.Max = kRangeTop;
    return r;
}

TMinMaxTable TMotionFile::DefaultMinMax()
{
    // Used when the file brings no ranges. Quantities not listed keep the value-initialised pair.
    TMinMaxTable t{};
    t[qcWaterContent].Max = 1000.0f;
    t[qcRelHumidity].Max = 1.0f;
    t[qcTemperature] = {-25.0f, 25.0f};
    t[qcVapourPressure].Max = 2000.0f;
    t[qcCapillaryFlux].Max = 100.0f;
    t[qcDiffusionFlux].Max = 100.0f;
    t[qcHeatFlux].Max = 100.0f;
    t[qcVelocity].Max = 10.0f;
    return t;
}

void TMotionFile::CheckGridSize(std::int64_t cols, std::int64_t rows) const
{
    // With 3 x 3 cells one cell is left inside the rim that InteriorClassMap marks with 0.
    if (cols < 3 || rows < 3)
        throw TMotionFault{TranslateFmt("a grid of %d x %d cells (at least 3 x 3 are needed)", {cols, rows})};
    // Each side is compared first, so the product is formed only from two numbers no larger than
    // kMaxCells.
    if (cols > kMaxCells || rows > kMaxCells || cols * rows > kMaxCells)
        throw TMotionFault{TranslateFmt("a grid of %d x %d cells is larger than a viewer can hold", {cols, rows})};
}

void TMotionFile::LayoutStepBuffer()
{
    FieldBuffers = {};
    // A vector quantity takes two blocks, values and then directions. One scalar followed by one
    // vector gives 3 blocks, starting at 0, cells and 2 * cells.
    fieldBlocks_ = 0;
    for (std::int16_t c : QuantityCodes)
        if (c != qcEmpty)
            fieldBlocks_ += IsVectorQuantity(c) ? 2 : 1;
    const std::size_t cells = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    stepValues_.assign(cells * static_cast<std::size_t>(fieldBlocks_), 0.0f);
    stepTime_ = 0.0;
    // The pointers handed out below refer to this vector's memory; resizing stepValues_ later
    // would leave FieldBuffers dangling.
    float *p = stepValues_.data();
    for (std::int16_t c : QuantityCodes) {
        if (c == qcEmpty)
            continue;
        // A code shown in two slots has two blocks; the first one is shown.
        TFieldBuffer &fb = FieldBuffers[static_cast<std::size_t>(c)];
        if (!fb.Value)
            fb.Value = p;
        p += cells;
        if (IsVectorQuantity(c)) {
            if (!fb.Direction)
                fb.Direction = p;
            p += cells;
        }
    }
}

TMaterial TMotionFile::GetMaterial(int i) const
{
    // The index counts from 0, while the message counts materials from 1.
    if (i < 0 || i >= MaterialCount())
        throw EFilerError(TranslateFmt("%s: material %d is not in the file (it holds %d)",
                                       {fileName_, i + 1, MaterialCount()}));
    return Materials[static_cast<std::size_t>(i)];
}

QString TMotionFile::KindText() const
{
    // Indexed by the value of framing_, so the texts must stay in the order of the TFraming
    // enumerators.
    static const char *const framings[] = {"plain", "prefixed", "framed"};
    return QStringLiteral("stream v%1 %2").arg(version_).arg(framings[static_cast<int>(framing_)]);
}

// ---------------------------------------------------------------------------
// The older stream: opening and recognition

void TMotionFile::Open(const QString &fileName)
{
    file_.setFileName(fileName.trimmed());
    if (!file_.open(QIODevice::ReadOnly))
        throw EFileError(TranslateFmt("Can not open File \"%s\"", {fileName}) + "\n" + file_.errorString());
    fileSize_ = file_.size();
}

void TMotionFile::Close() { file_.close(); }

bool TMotionFile::MatchHeaderBlock(const QByteArray &block, bool framed)
{
    // The tag is a short string: a length byte of 9, nine characters, then the version at offset
    // 10. A block without the tag leaves fault_ alone, so the general text from ReadHeader stands;
    // a tag with an unusable version puts its own reason there.
    if (block.size() < 12 || static_cast<unsigned char>(block[0]) != 9 || block.mid(1, 9) != kStreamTag)
        return false;
    const int version = qFromLittleEndian<std::int16_t>(U(block, 10));
    if (framed && version >= 2 && version <= 4) {
        fault_ = TranslateFmt("record-framed result streams of version %d are not supported", {version});
        return false;
    }
    if (version < 0 || version > (framed ? 1 : 4)) {
        fault_ = TranslateFmt("result stream of the unknown version %d", {version});
        return false;
    }
    version_ = version;
    // A framed header may be as short as 12 bytes. Padding it with NULs to the full block keeps
    // reads at fixed offsets inside the array.
    headerBlock_ = block.leftJustified(kHeaderBlockBytes, '\0', true);
    return true;
}

bool TMotionFile::ReadHeader()
{
    fileSize_ = file_.size();
    fault_ = TranslateText("neither an HDF5 result file nor a result stream");
    // Looks at bytes without moving pos_, and gives an empty array when the range passes the end
    // of the file; the callers test the size.
    const auto at = [this](std::int64_t offset, std::int64_t n) -> QByteArray {
        if (offset + n > fileSize_ || !file_.seek(offset))
            return {};
        return file_.read(n);
    };
    bool found = false;
    // A record-framed header: its length n at offset 0, n header bytes, and
    // n again behind them.  That trailing length tells it apart from a
    // 4-byte prefix, which would otherwise match as well.
    std::int32_t framedLength = 0;
    if (const QByteArray l = at(0, 4); l.size() == 4) {
        // For n = 36 the repeated length is expected at offset 40. The limits on n also keep a
        // random first number from leading to a far seek.
        const std::int32_t n = qFromLittleEndian<std::int32_t>(U(l, 0));
        const QByteArray t = n >= 12 && n <= kHeaderBlockBytes ? at(4 + n, 4) : QByteArray();
        if (t.size() == 4 && qFromLittleEndian<std::int32_t>(U(t, 0)) == n)
            framedLength = n;
    }
    if (const QByteArray b = at(0, kHeaderBlockBytes); b.size() == kHeaderBlockBytes && MatchHeaderBlock(b, false)) {
        framing_ = TFraming::Plain;
        pos_ = kHeaderBlockBytes;
        found = true;
    } else if (const QByteArray f = framedLength ? at(4, framedLength) : QByteArray();
               framedLength && f.size() == framedLength && f.startsWith("\x09$v2dflow$")) {
        // Once the framed form has matched, a refused version is not tried as prefixed, so the
        // fault naming that version reaches the user.
        if (MatchHeaderBlock(f, true)) {
            framing_ = TFraming::Framed;
            pos_ = 4 + framedLength;
            found = true;
            if (framedLength == kHeaderBlockBytes)
                Int32();
        }
    } else if (const QByteArray p = at(4, kHeaderBlockBytes);
               p.size() == kHeaderBlockBytes && MatchHeaderBlock(p, false)) {
        framing_ = TFraming::Prefixed;
        framingPrefix_ = at(0, 4);
        pos_ = 4 + kHeaderBlockBytes;
        found = true;
    }
    if (!found) {
        pos_ = 0;
        return false;
    }
    if (framing_ == TFraming::Framed)
        headerReader_ = version_ == 0 ? std::function<void()>([this] { ReadFramedHeaderV0(); })
                                      : std::function<void()>([this] { ReadFramedHeaderV1(); });
    else if (version_ == 0)
        headerReader_ = [this] { ReadHeaderV0(); };
    else {
        // These versions have four more bytes between the header block and the title. They must be
        // consumed now, since the header reader starts at pos_.
        if (version_ >= 3)
            framingSuffix_ = Bytes(4);
        headerReader_ = [this] { ReadHeaderV1234(); };
    }
    return true;
}

// ---------------------------------------------------------------------------
// Header items

QByteArray TMotionFile::Bytes(std::int64_t n)
{
    // Comparing with the bytes left, instead of adding n to pos_, cannot overflow. Negative
    // lengths, which a damaged record length can give, are stopped here too.
    if (n < 0 || n > fileSize_ - pos_)
        throw TMotionFault{TranslateFmt("the file ends inside its header (%d bytes wanted at byte %d of %d)",
                                        {static_cast<long long>(n), static_cast<long long>(pos_),
                                         static_cast<long long>(fileSize_)})};
    QByteArray b;
    if (n > 0) {
        // The seek is needed each time because the look-ahead in ReadHeader moves the file without
        // moving pos_. pos_ advances after a successful read.
        if (!file_.seek(pos_) || (b = file_.read(n)).size() != n)
            throw TMotionFault{TranslateFmt("cannot read at byte %d: %s",
                                            {static_cast<long long>(pos_), file_.errorString()})};
    }
    pos_ += n;
    return b;
}

std::int16_t TMotionFile::Int16() { return qFromLittleEndian<std::int16_t>(U(Bytes(2), 0)); }
std::int32_t TMotionFile::Int32() { return qFromLittleEndian<std::int32_t>(U(Bytes(4), 0)); }
float TMotionFile::Float() { return qFromLittleEndian<float>(U(Bytes(4), 0)); }

std::int32_t TMotionFile::RecordStart() { return Int32(); }
void TMotionFile::RecordEnd() { Int32(); }

QString TMotionFile::ShortString(int fieldBytes)
{
    const QByteArray b = Bytes(fieldBytes);
    // The length byte is capped by the field: a 17-byte field claiming 200 characters yields 16.
    // The whole field is consumed whatever the length says, which keeps the following items
    // aligned.
    const int len = std::min<int>(static_cast<unsigned char>(b[0]), fieldBytes - 1);
    return Decoded(b.mid(1, len)).trimmed();
}

void TMotionFile::ReadDateText(int length)
{
    StartDateText = ShortString(length);
}

void TMotionFile::ReadQuantityFlags()
{
    for (int i = 0; i < kQuantitySlots; ++i) {
        const std::int16_t flag = Int16();
        // Here a slot's number is its quantity code, and the low byte of the flag decides whether
        // it is present; 0x0100 counts as absent.
        QuantityCodes[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((flag & 0xFF) != 0 ? i : qcEmpty);
    }
}

void TMotionFile::ReadQuantityCodesV0()
{
    for (int i = 0; i < kQuantitySlots; ++i) {
        const std::int16_t c = Int16();
        // Codes serve as indices into FieldBuffers, so one beyond qcEmpty must be refused here.
        // Negative codes mean an empty slot.
        if (c > qcEmpty)
            throw TMotionFault{TranslateFmt("the unknown quantity code %d in slot %d", {int(c), i + 1})};
        QuantityCodes[static_cast<std::size_t>(i)] = c < 0 ? std::int16_t{qcEmpty} : c;
    }
}

void TMotionFile::ReadMinMaxPairs(int pairs)
{
    // All pairs are consumed, but only the first kQuantitySlots are kept, so pairs must not be
    // smaller than that. 12 pairs take 96 bytes.
    const QByteArray b = Bytes(std::int64_t{8} * pairs);
    for (int c = 0; c < kQuantitySlots; ++c)
        MinMax[static_cast<std::size_t>(c)] =
            ClampRange(qFromLittleEndian<float>(U(b, 8 * c)), qFromLittleEndian<float>(U(b, 8 * c + 4)));
    // Tells FinishStreamHeader not to put the default ranges over these.
    rangesRead_ = true;
}

void TMotionFile::ReadGrid()
{
    const std::int32_t cols = Int32();
    const std::int32_t rows = Int32();
    // Checked before anything is read or allocated from the two counts. For 3 columns and 4 rows,
    // 28 bytes follow, with the y values starting at byte 12.
    CheckGridSize(cols, rows);
    const QByteArray b = Bytes(4 * (std::int64_t{cols} + rows));
    nx = cols;
    ny = rows;
    XFaces.resize(static_cast<std::size_t>(nx));
    YFaces.resize(static_cast<std::size_t>(ny));
    for (int i = 0; i < nx; ++i)
        XFaces[static_cast<std::size_t>(i)] = qFromLittleEndian<float>(U(b, 4 * i));
    for (int j = 0; j < ny; ++j)
        YFaces[static_cast<std::size_t>(j)] = qFromLittleEndian<float>(U(b, 4 * (nx + j)));
}

void TMotionFile::CheckMaterialCount(std::int64_t count, std::int64_t entryBytes)
{
    if (count < 0)
        throw TMotionFault{TranslateFmt("a negative material count (%d)", {static_cast<long long>(count)})};
    // The class map lies between the count and the entries, so its bytes are taken off first. This
    // needs nx and ny from ReadGrid, and pos_ directly behind the count.
    const std::int64_t mapBytes = 2 * std::int64_t{nx} * ny;
    // Dividing avoids a product that grows with the count. If not even the map fits, the quotient
    // is zero or negative and a count of 1 is already refused.
    if (count > 0 && count > (fileSize_ - pos_ - mapBytes) / entryBytes)
        throw TMotionFault{TranslateFmt("%d materials do not fit into the rest of the file",
                                        {static_cast<long long>(count)})};
    Materials.assign(static_cast<std::size_t>(count), TMaterial{});
}

void TMotionFile::ReadClassMap()
{
    const std::int64_t cells = std::int64_t{nx} * ny;
    const QByteArray b = Bytes(2 * cells);
    ClassMap.resize(static_cast<std::size_t>(cells));
    for (std::int64_t k = 0; k < cells; ++k)
        ClassMap[static_cast<std::size_t>(k)] = qFromLittleEndian<std::int16_t>(U(b, 2 * k));
}

void TMotionFile::InteriorClassMap()
{
    // Files without materials get a map of 0 on the rim and 1 inside. Cells are indexed i * ny +
    // j: with nx = 3 and ny = 4 the inner cells are 5 and 6.
    ClassMap.assign(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), 0);
    for (int i = 1; i < nx - 1; ++i)
        for (int j = 1; j < ny - 1; ++j)
            ClassMap[static_cast<std::size_t>(i * ny + j)] = 1;
    Materials.clear();
}

void TMotionFile::ReadTable(TMaterialFunction &t, int count, int valuesPerPoint)
{
    const std::int64_t values = std::int64_t{count} * valuesPerPoint;
    // Bytes checks the size against the file before Values is allocated. A count of 0 gives an
    // empty table; negative counts must have been refused by CheckCounts.
    const QByteArray b = Bytes(4 * values);
    t.Count = count;
    t.ValuesPerPoint = valuesPerPoint;
    t.Values.resize(static_cast<std::size_t>(values));
    for (std::int64_t v = 0; v < values; ++v)
        t.Values[static_cast<std::size_t>(v)] = qFromLittleEndian<float>(U(b, 4 * v));
}

namespace {

void CheckCounts(const std::int16_t *counts, int n, std::size_t material)
{
    for (int c = 0; c < n; ++c)
        if (counts[c] < 0)
            throw TMotionFault{TranslateFmt("material %d: a negative point count (%d)",
                                            {static_cast<unsigned long>(material), int(counts[c])})};
}

} // namespace

void TMotionFile::ReadMaterialV1(TMaterial &m, bool framed)
{
    // The number for messages comes from the entry's address, so m must be an element of
    // Materials.
    const std::size_t index = static_cast<std::size_t>(&m - Materials.data()) + 1;
    const auto item = [&](const std::function<void()> &read) {
        if (framed)
            Framed(read);
        else
            read();
    };
    item([&] { m.Name = ShortString(50); });
    item([&] {
        const QByteArray r = Bytes(6);
        std::copy(r.begin(), r.end(), m.Reserved.begin());
    });
    // Thermal conductivity x, diffusion resistance x, suction x, storage.
    std::int16_t counts[4];
    item([&] {
        for (std::int16_t &c : counts)
            c = Int16();
    });
    CheckCounts(counts, 4, index);
    item([&] {
        for (float &s : m.Scalars)
            s = Float();
    });
    item([&] { ReadTable(m.Tables[mtLambdaX], counts[0], 3); });
    item([&] { ReadTable(m.Tables[mtDiffusionX], counts[1], 3); });
    // The tables do not follow the order of their counts: storage, the fourth count, comes before
    // suction, the third. Suction has 5 values per point, the others 3.
    item([&] { ReadTable(m.Tables[mtStorage], counts[3], 3); });
    item([&] { ReadTable(m.Tables[mtLtcsX], counts[2], 5); });
}

void TMotionFile::ReadMaterialV2(TMaterial &m, int nameBytes)
{
    const std::size_t index = static_cast<std::size_t>(&m - Materials.data()) + 1;
    if (nameBytes == 72) {
        // The version-4 writer: 72 blank-padded bytes, no length byte.
        const QByteArray b = Bytes(72);
        m.Name = Decoded(b).trimmed();
    } else {
        m.Name = ShortString(nameBytes);
    }
    const QByteArray r = Bytes(6);
    std::copy(r.begin(), r.end(), m.Reserved.begin());
    std::int16_t counts[9];
    for (std::int16_t &c : counts)
        c = Int16();
    CheckCounts(counts, 9, index);
    for (float &s : m.Scalars)
        s = Float();
    // Counts and tables share one order here. Storage has 3 values per point, the other eight
    // tables have 2.
    for (int t = 0; t < 9; ++t)
        ReadTable(m.Tables[kStreamTableOrder[t]], counts[t], kStreamTableOrder[t] == mtStorage ? 3 : 2);
}

// ---------------------------------------------------------------------------
// Header readers

void TMotionFile::ReadHeaderFlags()
{
    const QByteArray flags = Bytes(9);
    std::copy(flags.begin(), flags.end(), HeaderFlags.begin());
}

void TMotionFile::ReadViewTitles()
{
    // One block of fixed 32-byte fields, each ending at its first NUL.
    const QByteArray titles = Bytes(256);
    ViewTitles.clear();
    for (int i = 0; i < kQuantitySlots; ++i)
        ViewTitles.push_back(Decoded(titles.mid(32 * i, 32)));
}

void TMotionFile::ReadMaterials(std::int64_t entryBytes, const std::function<void(TMaterial &)> &readEntry)
{
    // The count is read before the check runs, so pos_ already stands at the class map. The check
    // also creates the entries that the loop fills.
    CheckMaterialCount(Int32(), entryBytes);
    ReadClassMap();
    for (TMaterial &m : Materials)
        readEntry(m);
}

void TMotionFile::ReadHeaderV0()
{
    Title = Bytes(64);
    ReadDateText(17);
    ReadQuantityCodesV0();
    ReadViewTitles();
    ReadHeaderFlags();
    ReadGrid();
    // This layout has neither class map nor materials, so a map is made up from the grid, which
    // must have been read by now.
    InteriorClassMap();
    FinishStreamHeader(false, false);
}

void TMotionFile::ReadHeaderV1234()
{
    Title = Bytes(64);
    ReadDateText(17);
    ReadQuantityFlags();
    ReadHeaderFlags();
    // Versions 3 and 4 keep the ranges in the header: version 4 (the
    // kernel's stream writer) 12 pairs, the first 8 by quantity code,
    // version 3 the 8 pairs alone.
    if (version_ >= 3)
        ReadMinMaxPairs(version_ == 4 ? 12 : 8);
    ReadGrid();
    if (version_ == 1)
        ReadMaterials(kEntryV1, [this](TMaterial &m) { ReadMaterialV1(m, false); });
    else if (version_ == 4)
        ReadMaterials(kEntryV4, [this](TMaterial &m) { ReadMaterialV2(m, 72); });
    else
        ReadMaterials(kEntryV2, [this](TMaterial &m) { ReadMaterialV2(m, 50); });
    // From version 3 on the header holds the ranges and the last record's time gives the duration.
    // Older streams look for a trailer and keep the default duration.
    FinishStreamHeader(version_ >= 3, version_ >= 3);
}

void TMotionFile::Framed(const std::function<void()> &item)
{
    // The lengths before and after the item are consumed without being compared, so item must read
    // exactly the bytes of its record.
    RecordStart();
    item();
    RecordEnd();
}

void TMotionFile::ReadFramedDate()
{
    int length = 0;
    Framed([&] { length = static_cast<unsigned char>(Bytes(1)[0]); });
    // The record's own length says how many bytes to consume, and the length read before says how
    // many are text. The text is cut at 16 characters, as much as the 17-byte field of the
    // unframed layouts holds.
    const std::int32_t chars = RecordStart();
    const QByteArray date = Bytes(chars);
    RecordEnd();
    StartDateText = Decoded(date.left(std::min(length, 16))).trimmed();
}

void TMotionFile::ReadFramedHeaderV1()
{
    Framed([this] { Title = Bytes(64); });
    ReadFramedDate();
    Framed([this] { ReadQuantityFlags(); });
    Framed([this] { ReadHeaderFlags(); });
    Framed([this] { ReadGrid(); });
    std::int32_t count = 0;
    Framed([&] { count = Int32(); });
    // The check runs after the count's record is closed, so that pos_ is past its trailing length.
    CheckMaterialCount(count, kEntryV1);
    Framed([this] { ReadClassMap(); });
    for (TMaterial &m : Materials)
        ReadMaterialV1(m, true);
    FinishStreamHeader(false, false);
}

void TMotionFile::ReadFramedHeaderV0()
{
    // Two lengths and six 16-bit values, kept in the header block's slots.
    const QByteArray rest = Bytes(8 + 12);
    headerBlock_.replace(12, rest.size(), rest);
    // The title comes in eight records of 8 bytes, which add up to the 64 bytes the other layouts
    // read at once.
    Title.clear();
    for (int r = 0; r < 8; ++r)
        Framed([this] { Title += Bytes(8); });
    ReadFramedDate();
    Framed([this] { ReadQuantityCodesV0(); });
    Framed([this] { ReadViewTitles(); });
    Framed([this] { ReadHeaderFlags(); });
    Framed([this] { ReadGrid(); });
    InteriorClassMap();
    FinishStreamHeader(false, false);
}

// ---------------------------------------------------------------------------
// Step records

void TMotionFile::FinishStreamHeader(bool rangesInHeader, bool endsWithRecordTime)
{
    const bool framed = framing_ == TFraming::Framed;
    const std::int64_t cells = std::int64_t{nx} * ny;
    int blocks = 0;
    for (std::int16_t c : QuantityCodes)
        if (c != qcEmpty)
            blocks += IsVectorQuantity(c) ? 2 : 1;
    const std::int64_t blockBytes = 4 * cells;
    if (framed) {
        // The time record takes 4 + 8 + 4 = 16 bytes, and each block has a length before and after
        // it. A 3 x 3 grid with one scalar has 36 data bytes, so a record takes 16 + 44 = 60
        // bytes; unframed it takes 8 + 36 = 44.
        recordSize_ = 16 + blocks * (blockBytes + 8);
        timeOffset_ = 4;
        blockOffset_ = 20;
        blockStride_ = blockBytes + 8;
    } else {
        recordSize_ = 8 + blocks * blockBytes;
        timeOffset_ = 0;
        blockOffset_ = 8;
        blockStride_ = blockBytes;
    }

    if (version_ >= 3) {
        first_ = qFromLittleEndian<std::int32_t>(U(headerBlock_, kFirstStepField));
        // The offset may not point back into the header nor past the end of the file.
        if (first_ < pos_ || first_ > fileSize_)
            throw TMotionFault{TranslateFmt("the first step offset %d lies outside %d..%d",
                                            {static_cast<long long>(first_), static_cast<long long>(pos_),
                                             static_cast<long long>(fileSize_)})};
    } else {
        first_ = pos_;
    }

    // Where the records end: before the trailer that holds the ranges, when
    // there is one; a record cut short does not count.
    recordsEnd_ = fileSize_;
    if (!rangesInHeader)
        ReadTrailer();
    else if (version_ == 4 && fileSize_ - first_ >= kClosingBlockBytes) {
        // The writer's optional closing block is no record.
        pos_ = fileSize_ - kClosingBlockBytes;
        const QByteArray tag = Bytes(9);
        // The tag alone could turn up in field data, so the space before the block must also be a
        // whole number of records.
        if (static_cast<unsigned char>(tag[0]) == 8 && tag.mid(1) == kMinmaxTag &&
            (fileSize_ - kClosingBlockBytes - first_) % recordSize_ == 0)
            recordsEnd_ = fileSize_ - kClosingBlockBytes;
    }
    if (!rangesRead_)
        MinMax = DefaultMinMax();

    // The division drops an incomplete record: 100 bytes of 44-byte records hold 2 steps, and
    // last_ is first_ + 44.
    const std::int64_t records = (recordsEnd_ - first_) / recordSize_;
    if (records < 1)
        throw TMotionFault{TranslateFmt("holds no complete step (a step takes %d bytes)",
                                        {static_cast<long long>(recordSize_)})};
    last_ = first_ + (records - 1) * recordSize_;

    LayoutStepBuffer();
    record_.resize(static_cast<qsizetype>(recordSize_));
    if (endsWithRecordTime) {
        pos_ = last_ + timeOffset_;
        // The last record's time is in seconds and Duration in days: 864000 becomes 10. This read
        // moves pos_, which the SeekTo below puts back.
        Duration = qFromLittleEndian<double>(U(Bytes(8), 0)) / 3600.0 / 24.0;
    }
    SeekTo(first_);
}

void TMotionFile::ReadTrailer()
{
    if (framing_ == TFraming::Framed) {
        // Two records at the end: "$minmax$" (8) and the table (64).
        if (fileSize_ - first_ < 88)
            return;
        pos_ = fileSize_ - 4;
        const std::int32_t L = Int32();
        if (L != 64)
            return;
        pos_ = fileSize_ - L - 12;
        const std::int32_t L2 = Int32();
        if (L2 != 8)
            return;
        const std::int64_t m = fileSize_ - L - L2 - 16;
        pos_ = m + 4;
        if (Bytes(8) != kMinmaxTag)
            return;
        // Skips the tag's opening length, the tag, its closing length and the table's opening
        // length, so the pairs start at m + 20.
        pos_ = m + 4 + 8 + 4 + 4;
        ReadMinMaxPairs(8);
        // The steps end where the tag record begins, so the trailer is not counted as part of a
        // step.
        recordsEnd_ = m;
    } else {
        if (fileSize_ - first_ < kTrailerBytes)
            return;
        pos_ = fileSize_ - kTrailerBytes;
        const QByteArray tag = Bytes(9);
        if (static_cast<unsigned char>(tag[0]) != 8 || tag.mid(1) != kMinmaxTag)
            return;
        ReadMinMaxPairs(8);
        recordsEnd_ = fileSize_ - kTrailerBytes;
    }
}

void TMotionFile::SeekTo(std::int64_t offset) { pos_ = offset; }

void TMotionFile::ReadStep()
{
    // A failure throws before pos_ and the field values change, so the step shown before stays in
    // the buffer.
    if (!file_.seek(pos_) || file_.read(record_.data(), recordSize_) != recordSize_)
        throw EFileError(TranslateFmt("%s: cannot read step %d: %s",
                                      {fileName_, static_cast<long long>((pos_ - first_) / recordSize_),
                                       file_.error() == QFileDevice::NoError ? TranslateText("the file ends early")
                                                                            : file_.errorString()}));
    pos_ += recordSize_;
    stepTime_ = qFromLittleEndian<double>(U(record_, timeOffset_));
    const std::int64_t cells = std::int64_t{nx} * ny;
    for (int b = 0; b < fieldBlocks_; ++b) {
        const unsigned char *src = U(record_, blockOffset_ + b * blockStride_);
        float *dst = stepValues_.data() + b * cells;
        for (std::int64_t k = 0; k < cells; ++k)
            dst[k] = qFromLittleEndian<float>(src + 4 * k);
    }
}

// pos_ is one record past the step in the buffer, hence the - 1. After step 0 was read the result
// is 0; after a rewind to the start it is -1.
std::int64_t TMotionFile::CurrentStep() const { return (pos_ - first_) / recordSize_ - 1; }

std::int64_t TMotionFile::LastStep() const { return (last_ - first_) / recordSize_; }

void TMotionFile::GotoStep(std::int64_t n)
{
    // A step outside the file is ignored, and buffer and position stay as they are.
    if (n < 0 || n > LastStep())
        return;
    pos_ = first_ + n * recordSize_;
    ReadStep();
}

bool TMotionFile::NextStep()
{
    // Wraps to the first step after the last one. The result is false when the step just read was
    // the last: with 3 steps, three calls from the start return true, true, false.
    if (pos_ > last_)
        pos_ = first_;
    ReadStep();
    return pos_ <= last_;
}

bool TMotionFile::PreviousStep()
{
    // One record back is the step in the buffer, two back the one before it. With step 2 loaded,
    // pos_ is at record 3 and the target is record 1. From step 0, or after a rewind to the start,
    // it goes to the last step.
    std::int64_t target = pos_ - 2 * recordSize_;
    if (target < first_)
        target = last_;
    pos_ = target;
    ReadStep();
    return true;
}

// Moves the position only; the buffer keeps the step read last.
void TMotionFile::Rewind(bool toLast) { pos_ = toLast ? last_ : first_; }

// There is one slot, so a second save replaces the first.
void TMotionFile::SavePosition() { savedPos_ = pos_; }

void TMotionFile::RestorePosition()
{
    if (savedPos_ < 0)
        return;
    const std::int64_t saved = savedPos_;
    // Cleared before the read, so a saved position is used once even if ReadStep throws. A
    // negative value means nothing is saved.
    savedPos_ = -1;
    if (pos_ == saved)
        return;
    if (saved > first_) {
        // Read the step that was in the buffer again, so that buffer and
        // position agree.
        pos_ = saved - recordSize_;
        ReadStep();
    } else {
        // No step lies before the first record, so there is nothing to read again and the position
        // alone is set.
        pos_ = saved;
    }
}

} // namespace ravo::viewer
