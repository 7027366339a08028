// The abstract filer: turns lists of field records into a stream and back.
#pragma once

#include "TPT.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

namespace ravo {

class TXMLNode;

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TPTFiler {
public:
    // stream may be nullptr for a filer that writes its file only when it is
    // finished; source names the file or stream in messages.
    TPTFiler(QIODevice *stream, bool ownsStream, QString source);
    virtual ~TPTFiler();
    TPTFiler(const TPTFiler &) = delete;
    TPTFiler &operator=(const TPTFiler &) = delete;

    virtual void WriteValue(const TPT &pt) = 0;
    virtual void ReadValue(const TPT &pt) = 0;
    virtual bool BeginSection(const QString &name);
    virtual void EndSection();
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin);
    virtual void WritePTs(const TPTList &list);
    virtual void ReadPTs(const TPTList &list);
    virtual TXMLNode *GetCurrentNode() { return nullptr; }
    // Completes the output of a writing filer (an XML writer writes its
    // document here).  CloseFiler calls it once before destroying the filer.
    virtual void Finish() {}

    QIODevice *Stream;
    QStringList Sections;
    bool OwnsStream;
    QString Source;
};

} // namespace ravo
