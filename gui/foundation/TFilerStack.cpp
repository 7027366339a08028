/*
 * Keeps a process-wide stack of open filers and forwards section and value calls to the top one.
 * The open functions build a filer for the chosen format and push it once it is complete;
 * CloseFiler pops it and lets it finish its output, while DiscardFiler destroys it unfinished.
 * TFilerScope ties this to a block by remembering the depth at its creation. A nested open
 * therefore redirects the shortcuts until it is closed or discarded.
 */
#include "TFilerStack.h"

#include "AtomicFile.h"
#include "Exceptions.h"
#include "TBinaryFiler.h"
#include "TXMLReader.h"
#include "TXMLWriter.h"
#include "Tools.h"
#include "Zlib.h"

#include <QBuffer>
#include <QFile>

#include <memory>
#include <vector>

namespace ravo {

namespace {

// A binary filer that writes its data compressed when it is finished.
class TCompressedWriter : public TBinaryFiler {
public:
    // Values are gathered in a memory buffer owned by the base class, while the target is obtained
    // up front, before any value is written.
    explicit TCompressedWriter(const QString &path)
        : TBinaryFiler(new QBuffer, true, path), Target_(OpenTarget(path))
    {
        Stream->open(QIODevice::ReadWrite);
    }
    // The whole buffer is compressed in one go and then committed. If the filer is destroyed
    // without this call, no data is handed to the target.
    void Finish() override { CommitTarget(*Target_, ZlibDeflate(static_cast<QBuffer *>(Stream)->data())); }

private:
    std::unique_ptr<platform::AtomicFile> Target_;
};

// The open filers, the current one last.
using TFilerStack = std::vector<std::unique_ptr<TPTFiler>>;

TFilerStack &stack()
{
    static TFilerStack s;
    return s;
}

// A read-only stream over data; the filer it is given to owns it.
std::unique_ptr<QBuffer> readOnlyBuffer(const QByteArray &data)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

void pushXMLReader(const QByteArray &text, const QString &source)
{
    std::unique_ptr<QBuffer> buffer = readOnlyBuffer(text);
    auto filer = std::make_unique<TXMLReader>(buffer.get(), true, source);
    // The reader owns the buffer from here on; keeping it in the unique_ptr as well would delete
    // it twice.
    buffer.release();
    stack().push_back(std::move(filer));
}

TPTFiler &current()
{
    TPTFiler *f = CurrentFiler();
    // The shortcuts raise without an open filer, whereas CloseFiler and DiscardFiler accept an
    // empty stack and do nothing.
    if (!f)
        throw Exception(QStringLiteral("No file is open"));
    return *f;
}

} // namespace

TPTFiler *CurrentFiler()
{
    return stack().empty() ? nullptr : stack().back().get();
}

int FilerDepth()
{
    return static_cast<int>(stack().size());
}

void OpenFiler(const QString &fileName, std::uint8_t kind, std::uint16_t mode, const QString &rootName)
{
    switch (kind) {
    case kFilerBinary:
    case kFilerBinary2: {
        auto file = std::make_unique<QFile>(fileName);
        // ReadWrite does not truncate, which matters because the mode is not consulted here and
        // the same call serves to read an existing file.
        if (!file->open(QIODevice::ReadWrite))
            throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file->errorString()));
        stack().push_back(std::make_unique<TBinaryFiler>(file.release(), true, fileName));
        return;
    }
    case kFilerCompressed: {
        if (mode == kFilerModeWrite || mode == kFilerModeCreate) {
            stack().push_back(std::make_unique<TCompressedWriter>(fileName));
            return;
        }
        if (mode != kFilerModeRead)
            throw Exception(QStringLiteral("selected Mode not supported for zip-files"));
        // The file is read and inflated completely before the push, so an error in either step
        // leaves the stack as it was.
        QByteArray plain = ZlibInflate(ReadFileBytes(fileName), fileName);
        stack().push_back(std::make_unique<TBinaryFiler>(readOnlyBuffer(plain).release(), true, fileName));
        return;
    }
    case kFilerXML: {
        if (mode == kFilerModeRead)
            pushXMLReader(ReadFileBytes(fileName), fileName);
        else
            stack().push_back(std::make_unique<TXMLWriter>(fileName, rootName));
        return;
    }
    default:
        throw Exception(QStringLiteral("Filer kind %1 is not supported").arg(kind));
    }
}

void OpenXMLStringReader(const QByteArray &text)
{
    pushXMLReader(text, QStringLiteral("XML text"));
}

void OpenXMLStringReader(const QByteArray &text, const QString &source)
{
    pushXMLReader(text, source);
}

void OpenXMLStringReader(const QString &text)
{
    OpenXMLStringReader(text.toUtf8());
}

void OpenXMLStreamWriter(QIODevice *stream, const QString &rootName)
{
    stack().push_back(std::make_unique<TXMLWriter>(stream, rootName));
}

void CloseFiler()
{
    if (stack().empty())
        return;
    // The filer leaves the stack before Finish runs, so if Finish throws, the previous filer is
    // already current and the local pointer still destroys this one.
    std::unique_ptr<TPTFiler> filer = std::move(stack().back());
    stack().pop_back();
    filer->Finish();
}

void DiscardFiler()
{
    if (!stack().empty())
        stack().pop_back();
}

bool BeginSection(const QString &name) { return current().BeginSection(name); }
void EndSection() { current().EndSection(); }
void WritePTs(const TPTList &list) { current().WritePTs(list); }
void ReadPTs(const TPTList &list) { current().ReadPTs(list); }

TFilerScope::~TFilerScope()
{
    // With depth 2 remembered and a third filer left open, this discards the third and then the
    // second, and keeps the first. The test for a positive depth matters for a scope created on an
    // empty stack: the depth would never drop below 0 and the loop would not end.
    if (!done_)
        while (FilerDepth() >= depth_ && depth_ > 0)
            DiscardFiler();
}

void TFilerScope::Close()
{
    // Set before closing, so the destructor leaves the stack alone even if completing fails, and
    // does not discard a filer opened later at the same depth.
    done_ = true;
    // If the guarded filer is already gone, the stack is lower than remembered and nothing is
    // closed, which spares the filer beneath.
    if (FilerDepth() >= depth_ && depth_ > 0)
        CloseFiler();
}

} // namespace ravo
