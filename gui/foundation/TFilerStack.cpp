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
    TCompressedWriter(const QString &path, std::unique_ptr<platform::AtomicFile> target)
        : TBinaryFiler(new QBuffer, true, path), Target_(std::move(target))
    {
        Stream->open(QIODevice::ReadWrite);
    }
    void Finish() override
    {
        QByteArray packed = ZlibDeflate(static_cast<QBuffer *>(Stream)->data());
        try {
            Target_->write(std::string_view(packed.constData(), static_cast<std::size_t>(packed.size())));
            Target_->commit();
        } catch (const std::runtime_error &e) {
            throw EFileError(QString::fromUtf8(e.what()));
        }
    }

private:
    std::unique_ptr<platform::AtomicFile> Target_;
};

struct TFilerEntry {
    std::unique_ptr<TPTFiler> Filer;
    QIODevice *FileStream = nullptr;  // owned by the filer when set
};

class TFilerStack {
public:
    std::vector<TFilerEntry> Entries;
};

TFilerStack &stack()
{
    static TFilerStack s;
    return s;
}

std::unique_ptr<platform::AtomicFile> atomicTarget(const QString &path)
{
    try {
        return std::make_unique<platform::AtomicFile>(path.toStdString());
    } catch (const std::runtime_error &e) {
        throw EFileError(QString::fromUtf8(e.what()));
    }
}

void push(std::unique_ptr<TPTFiler> filer, QIODevice *fileStream = nullptr)
{
    stack().Entries.push_back({std::move(filer), fileStream});
}

TPTFiler &current()
{
    TPTFiler *f = CurrentFiler();
    if (!f)
        throw Exception(QStringLiteral("No file is open"));
    return *f;
}

} // namespace

TPTFiler *CurrentFiler()
{
    return stack().Entries.empty() ? nullptr : stack().Entries.back().Filer.get();
}

QIODevice *CurrentFileStream()
{
    return stack().Entries.empty() ? nullptr : stack().Entries.back().FileStream;
}

int FilerDepth()
{
    return static_cast<int>(stack().Entries.size());
}

void OpenFiler(const QString &fileName, std::uint8_t kind, std::uint16_t mode, const QString &rootName)
{
    switch (kind) {
    case kFilerBinary:
    case kFilerBinary2: {
        auto file = std::make_unique<QFile>(fileName);
        if (!file->open(QIODevice::ReadWrite))
            throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file->errorString()));
        push(std::make_unique<TBinaryFiler>(file.release(), true, fileName));
        return;
    }
    case kFilerCompressed: {
        if (mode == kFilerModeWrite || mode == kFilerModeCreate) {
            push(std::make_unique<TCompressedWriter>(fileName, atomicTarget(fileName)));
            return;
        }
        if (mode != kFilerModeRead)
            throw Exception(QStringLiteral("selected Mode not supported for zip-files"));
        QByteArray plain = ZlibInflate(ReadFileBytes(fileName), fileName);
        auto *buffer = new QBuffer;
        buffer->setData(plain);
        buffer->open(QIODevice::ReadOnly);
        auto filer = std::make_unique<TBinaryFiler>(buffer, true, fileName);
        push(std::move(filer));
        return;
    }
    case kFilerXML: {
        if (mode == kFilerModeRead) {
            auto *buffer = new QBuffer;
            buffer->setData(ReadFileBytes(fileName));
            buffer->open(QIODevice::ReadOnly);
            std::unique_ptr<QBuffer> guard(buffer);
            auto filer = std::make_unique<TXMLReader>(buffer, true, fileName);
            guard.release();
            push(std::move(filer));
        } else {
            push(std::make_unique<TXMLWriter>(fileName, rootName));
        }
        return;
    }
    default:
        throw Exception(QStringLiteral("Filer kind %1 is not supported").arg(kind));
    }
}

void OpenXMLStringReader(const QByteArray &text)
{
    auto *buffer = new QBuffer;
    buffer->setData(text);
    buffer->open(QIODevice::ReadOnly);
    std::unique_ptr<QBuffer> guard(buffer);
    auto filer = std::make_unique<TXMLReader>(buffer, true, QStringLiteral("XML text"));
    guard.release();
    push(std::move(filer));
}

void OpenXMLStringReader(const QString &text)
{
    OpenXMLStringReader(text.toUtf8());
}

void OpenXMLStreamWriter(QIODevice *stream, const QString &rootName)
{
    push(std::make_unique<TXMLWriter>(stream, rootName));
}

void CloseFiler()
{
    if (stack().Entries.empty())
        return;
    TFilerEntry entry = std::move(stack().Entries.back());
    stack().Entries.pop_back();
    entry.Filer->Finish();
}

void DiscardFiler()
{
    if (!stack().Entries.empty())
        stack().Entries.pop_back();
}

bool BeginSection(const QString &name) { return current().BeginSection(name); }
void EndSection() { current().EndSection(); }
void WritePTs(const TPTList &list) { current().WritePTs(list); }
void ReadPTs(const TPTList &list) { current().ReadPTs(list); }

TFilerScope::~TFilerScope()
{
    if (!done_)
        while (FilerDepth() >= depth_ && depth_ > 0)
            DiscardFiler();
}

void TFilerScope::Close()
{
    done_ = true;
    if (FilerDepth() >= depth_ && depth_ > 0)
        CloseFiler();
}

} // namespace ravo
