// The reader of a result file and the data model it fills.
//
// TMotionFile defines the reader interface (ten operations), the data model
// that every view and tool of the viewer reads (grid, materials, quantity
// buffers, time), the common construction sequence, and implements the
// interface for the older binary result stream ("$v2dflow$", versions 0 to 4,
// plain, with a 4-byte prefix or record-framed).  TMotionFile_HDF5 reads the
// HDF5 result file; CreateMotionFile chooses the class for a file.
//
// A reader is positioned on one output step at a time; its step buffer holds
// the fields of that step and the views draw straight from it.  Readers are
// used from the GUI thread only.
//
// Every file is checked before anything is allocated or read for it: a file
// that does not hold what it claims is refused with EFilerError, whose text
// is "Unsupported Filetype or Fileversion" and a line naming the file and the
// fault; a file that cannot be opened raises EFileError ("Can not open File"
// with the cause).  A reader never trusts a size that the file states.
#pragma once

#include "MotionTypes.h"
#include "TPT.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ravo::viewer {

class TMotionFile {
public:
    // Opens an older result stream (see CreateMotionFile for any result file).
    static std::unique_ptr<TMotionFile> Create(const QString &fileName);
    virtual ~TMotionFile();
    TMotionFile(const TMotionFile &) = delete;
    TMotionFile &operator=(const TMotionFile &) = delete;

    // --- the reader interface --------------------------------------------
    virtual void Open(const QString &fileName);
    virtual void Close();
    // Recognises the file and installs the header reader; false = not this format.
    virtual bool ReadHeader();
    // Reads the current step into the step buffer.
    virtual void ReadStep();
    // Index of the step in the buffer (0 = first, -1 before the first).
    virtual std::int64_t CurrentStep() const;
    virtual std::int64_t LastStep() const;
    // Reads step n; nothing happens when n lies outside 0..LastStep().
    virtual void GotoStep(std::int64_t n);
    // Advances one step (after the last: the first) and reads it; false
    // exactly when the step just read is the last one.
    virtual bool NextStep();
    // Goes back one step (before the first: the last) and reads it; true.
    virtual bool PreviousStep();
    // Positions before the first step, or before the last one when toLast.
    virtual void Rewind(bool toLast);
    // Remembers the position; RestorePosition returns to it and reads the
    // step that was in the buffer again, then forgets it.
    virtual void SavePosition();
    virtual void RestorePosition();

    // --- accessors ---------------------------------------------------------
    // Copy of material record i (0-based); EFilerError for an index that the
    // file does not hold.
    TMaterial GetMaterial(int i) const;
    int MaterialCount() const { return static_cast<int>(Materials.size()); }
    // Seconds since the result's start of the step in the buffer.
    double CurrentTime() const { return stepTime_; }
    TDateTime StartDate() const { return startDate_; }
    TDateTime EndDate() const { return endDate_; }
    const QString &FileName() const { return fileName_; }
    // "hdf5" or "stream v<version> <framing>".
    virtual QString KindText() const;
    // Bytes of one field block (nx*ny floats), of the field data of a step
    // (the time and every block) and of one step record in the file (larger
    // than the payload in the record-framed stream).
    std::int64_t FieldBlockSize() const { return 4 * std::int64_t{nx} * ny; }
    std::int64_t PayloadSize() const { return 8 + fieldBlocks_ * FieldBlockSize(); }
    std::int64_t StepRecordSize() const { return recordSize_ > 0 ? recordSize_ : PayloadSize(); }

    // --- the data model, read directly by the views and tools ---------------
    int nx = 0, ny = 0;                    // cells along x and y, border cells included
    std::vector<float> XFaces, YFaces;     // upper coordinate of each column/row [m]
    std::vector<std::int16_t> ClassMap;    // nx*ny; below 1: no material
    std::vector<TMaterial> Materials;
    QString StartDateText;                 // "d.m.yyyy_h.mm", at most 16 characters
    std::array<std::int16_t, kQuantitySlots> QuantityCodes{}; // code shown in each slot, or 8
    std::vector<QString> ViewTitles;       // 8 titles of version-0 streams, else empty
    std::array<unsigned char, 9> HeaderFlags{};
    QByteArray Title;                      // 64 bytes of the older stream (not shown)
    TMinMaxTable MinMax{};                 // initial legend range per code 0..7
    TFieldBufferTable FieldBuffers{};      // per code: pointers into the step buffer
    double Duration = 368.0;               // days from the first to the last step

    // Largest grid a reader accepts (cells): far beyond any kernel grid, and
    // small enough that the buffers of a step fit into memory.
    static constexpr std::int64_t kMaxCells = std::int64_t{1} << 24;

protected:
    TMotionFile() = default;
    // The construction sequence of every reader.
    void Construct(const QString &fileName);
    // Sizes the step buffer for the quantity codes, zero-filled, and points
    // the field-buffer table into it.
    void LayoutStepBuffer();
    // A file that does not hold what it claims: raises EFilerError with the
    // file name and the fault.
    [[noreturn]] void Refuse(const QString &fault) const;
    // Clamps a stored legend range: a minimum below -1000 (or not a number)
    // becomes -1000, a maximum above 1e8 (or not a number) 1e8.
    static TMinMax ClampRange(float min, float max);
    // The range table of a stream without one.
    static TMinMaxTable DefaultMinMax();
    // Checks the grid extents before anything is allocated for them.
    void CheckGridSize(std::int64_t cols, std::int64_t rows) const;

    std::function<void()> headerReader_; // installed by ReadHeader
    QString fault_;                      // why ReadHeader refused the file
    double stepTime_ = 0.0;              // time of the step in the buffer [s]
    std::vector<float> stepValues_;      // the field blocks of the step
    int fieldBlocks_ = 0;                // number of nx*ny blocks in stepValues_

private:
    // --- the older stream ---------------------------------------------------
    enum class TFraming { Plain, Prefixed, Framed };

    bool MatchHeaderBlock(const QByteArray &block, bool framed);
    void ReadHeaderV0();
    void ReadHeaderV1234(); // plain or prefixed, versions 1 to 4
    void ReadFramedHeaderV0();
    void ReadFramedHeaderV1();

    // Header items at the read position; every read checks the file size.
    QByteArray Bytes(std::int64_t n);
    std::int16_t Int16();
    std::int32_t Int32();
    float Float();
    void Skip(std::int64_t n) { Bytes(n); }
    // Record framing: the leading length (returned) and the trailing one.
    std::int32_t RecordStart();
    void RecordEnd();
    // One item in a record of its own.
    void Framed(const std::function<void()> &item);
    void ReadFramedDate();
    QString ShortString(int fieldBytes);
    void ReadDateText(int length);
    void ReadQuantityFlags();         // versions 1 to 4: low byte set -> code i
    void ReadQuantityCodesV0();       // version 0: the codes, negative -> 8
    void ReadMinMaxPairs(int pairs);
    void ReadGrid();
    void ReadHeaderFlags();
    void ReadViewTitles();            // version 0: 8 titles of 32 characters
    void ReadClassMap();
    // Material count, class map and the entries.
    void ReadMaterials(std::int64_t entryBytes, const std::function<void(TMaterial &)> &readEntry);
    void ReadMaterialV1(TMaterial &m, bool framed);
    void ReadMaterialV2(TMaterial &m, int nameBytes);
    void ReadTable(TMaterialFunction &t, int count, int valuesPerPoint);
    void CheckMaterialCount(std::int64_t count, std::int64_t entryBytes);
    void InteriorClassMap();          // version 0: every interior cell is material 1
    // After the header items: layout, first and last step, ranges, duration.
    void FinishStreamHeader(bool rangesInHeader, bool endsWithRecordTime);
    void ReadTrailer();
    void SeekTo(std::int64_t offset);

    QFile file_;
    QString fileName_;
    TDateTime startDate_ = 0, endDate_ = 0;
    TFraming framing_ = TFraming::Plain;
    int version_ = 0;
    QByteArray headerBlock_;          // 36 bytes as read
    QByteArray framingPrefix_, framingSuffix_;
    std::int64_t fileSize_ = 0;
    std::int64_t pos_ = 0;            // read position (byte offset)
    std::int64_t first_ = 0;          // offset of the first step record
    std::int64_t last_ = 0;           // offset of the last step record
    std::int64_t recordSize_ = 0;     // bytes of one step record (streams)
    std::int64_t timeOffset_ = 0;     // the step time within a record
    std::int64_t blockOffset_ = 0;    // the first field block within a record
    std::int64_t blockStride_ = 0;    // from one field block to the next
    std::int64_t savedPos_ = -1;
    std::int64_t recordsEnd_ = 0;     // where the step records end (before a trailer)
    bool rangesRead_ = false;
    QByteArray record_;
};

} // namespace ravo::viewer
