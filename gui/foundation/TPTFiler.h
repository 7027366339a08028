// The abstract filer: turns lists of field records into a stream and back.
#pragma once

#include "TPT.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>

namespace ravo::platform {
class AtomicFile;
}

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

protected:
    // The temporary file beside path that a filer writing a file fills when
    // it is finished; CommitTarget writes the bytes and renames it over
    // path.  Both raise EFileError naming the file and the cause.
    static std::unique_ptr<platform::AtomicFile> OpenTarget(const QString &path);
    static void CommitTarget(platform::AtomicFile &target, const QByteArray &bytes);
};

} // namespace ravo
