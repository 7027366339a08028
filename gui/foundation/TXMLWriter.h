// Writes field records as an XML document.  The document exists only in
// memory until Finish (run by CloseFiler): then the stylesheet instruction is
// added and the document is written, to the caller's stream or, for a file,
// to a temporary file that replaces the target only when everything was
// written.  An interrupted or failed write leaves the previous file intact.
#pragma once

#include "TXMLFiler.h"

#include <memory>

namespace ravo::platform {
class AtomicFile;
}

namespace ravo {

class TXMLWriter : public TXMLFiler {
public:
    // Writes into stream at Finish (the caller keeps the stream).
    TXMLWriter(QIODevice *stream, const QString &rootName);
    // Replaces the file targetPath at Finish.  The temporary file is created
    // here, so a folder that cannot take the file raises at once.
    TXMLWriter(const QString &targetPath, const QString &rootName);
    ~TXMLWriter() override;

    void WriteValue(const TPT &pt) override;
    bool BeginSection(const QString &name) override;
    void EndSection() override;
    void Finish() override;

protected:
    void WriteArray(const TPT &pt);

private:
    std::unique_ptr<platform::AtomicFile> Target_;
};

} // namespace ravo
