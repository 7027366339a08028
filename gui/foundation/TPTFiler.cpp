/*
 * Supplies the stream handling that concrete filers build on, while the reading and writing of a
 * single value is left to them. List calls pass their records one by one, in list order, to the
 * virtual value methods, so a file must be read with records in the order they were written.
 * Sections is a plain stack of open section names. File output goes through OpenTarget and then
 * CommitTarget.
 */
#include "TPTFiler.h"

#include "AtomicFile.h"
#include "Exceptions.h"

#include <stdexcept>

namespace ravo {

TPTFiler::TPTFiler(QIODevice *stream, bool ownsStream, QString source)
    : Stream(stream), OwnsStream(ownsStream), Source(std::move(source))
{
}

TPTFiler::~TPTFiler()
{
    if (OwnsStream)
        delete Stream;
}

bool TPTFiler::BeginSection(const QString &name)
{
    Sections.append(name);
    return true;
}

void TPTFiler::EndSection()
{
    if (!Sections.isEmpty())
        Sections.removeLast();
}

std::int64_t TPTFiler::Seek(std::int64_t offset, TSeekOrigin origin)
{
    if (!Stream || Stream->isSequential())
        throw EFilerError(QStringLiteral("\"%1\" cannot seek").arg(Source));
    // The offset counts from the chosen base and may be negative: -10 from soEnd in a stream of
    // 100 bytes gives position 90.
    std::int64_t base = origin == TSeekOrigin::soBeginning ? 0
                        : origin == TSeekOrigin::soCurrent ? Stream->pos()
                                                           : Stream->size();
    if (!Stream->seek(base + offset))
        throw EFilerError(QStringLiteral("\"%1\": cannot seek to %2").arg(Source).arg(base + offset));
    return Stream->pos();
}

void TPTFiler::WritePTs(const TPTList &list)
{
    for (const TPT &pt : list)
        WriteValue(pt);
}

void TPTFiler::ReadPTs(const TPTList &list)
{
    for (const TPT &pt : list)
        ReadValue(pt);
}

std::unique_ptr<platform::AtomicFile> TPTFiler::OpenTarget(const QString &path)
{
    try {
        return std::make_unique<platform::AtomicFile>(path.toStdString());
    } catch (const std::runtime_error &e) {
        throw EFileError(QString::fromUtf8(e.what()));
    }
}

void TPTFiler::CommitTarget(platform::AtomicFile &target, const QByteArray &bytes)
{
    try {
        // A write that throws skips the commit, so path is not replaced by incomplete bytes.
        target.write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        target.commit();
    } catch (const std::runtime_error &e) {
        throw EFileError(QString::fromUtf8(e.what()));
    }
}

} // namespace ravo
