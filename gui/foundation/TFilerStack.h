// The process's stack of open filers; its top is the current filer, through
// which model objects save and load themselves.  Main thread only.
//
//   OpenFiler(file, kind, mode, root)
//     kind 0 or 2  binary: the file opened for reading and writing (created
//                  when missing), positioned at its start; mode unused
//     kind 1       compressed binary (zlib): mode 1 or 65535 writes (the
//                  file is replaced when the filer closes), mode 0 reads;
//                  other modes raise "selected Mode not supported for
//                  zip-files"
//     kind 3       XML: mode 0 reads the document, any other mode writes one
//                  with root element `root`; the file is replaced when the
//                  filer closes
//   A failure to open raises and pushes nothing.
//
// CloseFiler completes the current filer (a writer writes its file then),
// destroys it and makes the previous one current; when completing fails the
// filer is removed all the same and the error raised, the old file intact.
// DiscardFiler removes the current filer without writing anything: use it
// when the work between opening and closing failed (TFilerScope does so).
#pragma once

#include "TPTFiler.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>

namespace ravo {

constexpr std::uint8_t kFilerBinary = 0;
constexpr std::uint8_t kFilerCompressed = 1;
constexpr std::uint8_t kFilerBinary2 = 2;
constexpr std::uint8_t kFilerXML = 3;

constexpr std::uint16_t kFilerModeRead = 0;
constexpr std::uint16_t kFilerModeWrite = 1;
constexpr std::uint16_t kFilerModeCreate = 65535;

TPTFiler *CurrentFiler();
int FilerDepth();

void OpenFiler(const QString &fileName, std::uint8_t kind, std::uint16_t mode, const QString &rootName = {});
// An XML reader over UTF-8 text; source names it in messages.
void OpenXMLStringReader(const QByteArray &text);
void OpenXMLStringReader(const QByteArray &text, const QString &source);
void OpenXMLStringReader(const QString &text);
// An XML writer whose document goes into stream (kept by the caller) at CloseFiler.
void OpenXMLStreamWriter(QIODevice *stream, const QString &rootName);
void CloseFiler();
void DiscardFiler();

// Shortcuts to the current filer (raising when there is none).
bool BeginSection(const QString &name);
void EndSection();
void WritePTs(const TPTList &list);
void ReadPTs(const TPTList &list);

// Guards the filer that is current when it is created (create it right after
// opening the filer): Close() completes that filer; leaving the scope without
// Close() (an exception passes) discards it and any filer opened above it.
class TFilerScope {
public:
    TFilerScope() : depth_(FilerDepth()) {}
    ~TFilerScope();
    TFilerScope(const TFilerScope &) = delete;
    TFilerScope &operator=(const TFilerScope &) = delete;
    void Close();

private:
    int depth_;
    bool done_ = false;
};

} // namespace ravo
