/*
 * Writes the points of a tabulated function to a device as length-prefixed texts, reads them back
 * with checks against short or damaged data, and keeps a process-wide list of the functions that
 * asked to be registered. Saving and loading go through the word and string helpers, which end in
 * writeExact and readExact, so a short transfer becomes an exception. A separate lookup gives the
 * quantity indices of the two axes for a function type.
 */
#include "TFunction.h"

#include "Exceptions.h"
#include "Quantities.h"
#include "TextCodec.h"

#include <algorithm>

namespace ravo {

namespace {

constexpr std::uint16_t kStreamVersion = 2;
constexpr int kFunctionCapacity = 30;
constexpr std::uint16_t kMaxStreamString = 65535;

std::vector<TFunction *> &registry()
{
    // Created on first use, so a function constructed during static initialisation can already
    // register.
    static std::vector<TFunction *> r;
    return r;
}

void writeExact(QIODevice &s, const char *data, qint64 n)
{
    if (n > 0 && s.write(data, n) != n)
        throw EFileError(QStringLiteral("Cannot write a function: %1").arg(s.errorString()));
}

QByteArray readExact(QIODevice &s, qint64 n)
{
    // A sequential device may still be waiting for data, so bytesAvailable proves nothing there
    // and only the size check after the read decides.
    if (n > s.bytesAvailable() && !s.isSequential())
        throw EFilerError(QStringLiteral("Damaged function data: the data end too early"));
    QByteArray b = s.read(n);
    if (b.size() != n)
        throw EFilerError(QStringLiteral("Damaged function data: the data end too early"));
    return b;
}

void writeWord(QIODevice &s, std::uint16_t v)
{
    char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    writeExact(s, b, 2);
}

std::uint16_t readWord(QIODevice &s)
{
    QByteArray b = readExact(s, 2);
    // Going through unsigned char stops a byte of 0x80 or more from being sign-extended over the
    // high byte: FF 01 reads as 0x01FF.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[0]) | (static_cast<unsigned char>(b[1]) << 8));
}

} // namespace

const std::vector<TFunction *> &RegisteredFunctions()
{
    return registry();
}

void WriteStreamString(QIODevice &stream, const QString &text)
{
    QByteArray b = text.toUtf8();
    // The limit counts UTF-8 bytes, not characters, because the length word holds bytes.
    if (b.size() > kMaxStreamString)
        throw EFilerError(QStringLiteral("A text of %1 bytes is too long for a function stream").arg(b.size()));
    writeWord(stream, static_cast<std::uint16_t>(b.size()));
    writeExact(stream, b.constData(), b.size());
}

QString ReadStreamString(QIODevice &stream)
{
    std::uint16_t n = readWord(stream);
    QByteArray b = readExact(stream, n);
    return QString::fromStdString(platform::utf8OrCp1252(std::string_view(b.constData(), static_cast<std::size_t>(b.size()))));
}

TFunction::TFunction(std::int32_t kind, TPQ *quantity, bool registerIt)
    : TStringKurve(kFunctionCapacity, {}), Quantity(quantity), Registered_(registerIt)
{
    Kind = kind;
    if (registerIt)
        registry().push_back(this);
}

TFunction::~TFunction()
{
    if (Registered_)
        std::erase(registry(), this);
}

void TFunction::SaveToStream(QIODevice &stream) const
{
    // An empty function and one with a single point both store 0 points, and both come back as the
    // origin alone.
    int stored = std::max(Count() - 1, 0);
    if (stored > kMaxStreamString)
        throw EFilerError(QStringLiteral("A function of %1 points is too long for its stream form").arg(Count()));
    writeWord(stream, kStreamVersion);
    writeWord(stream, static_cast<std::uint16_t>(stored));
    for (int i = 1; i <= stored; ++i) {
        WriteStreamString(stream, Points[static_cast<std::size_t>(i)].x);
        WriteStreamString(stream, Points[static_cast<std::size_t>(i)].y);
    }
}

void TFunction::LoadFromStream(QIODevice &stream)
{
    Clear();
    try {
        std::uint16_t version = readWord(stream);
        if (version >= 2)
            Add(SPoint(QStringLiteral("0"), QStringLiteral("0")));
        if (version == 0 || version >= 3)
            return;
        std::uint16_t count = readWord(stream);
        // Every point takes at least two length words.
        if (!stream.isSequential() && static_cast<qint64>(count) * 4 > stream.bytesAvailable())
            throw EFilerError(QStringLiteral("Damaged function data: %1 points exceed the data").arg(count));
        for (int i = 0; i < count; ++i) {
            QString x = ReadStreamString(stream);
            QString y = ReadStreamString(stream);
            Add(SPoint(x, y));
        }
    } catch (...) {
        Clear();
        throw;
    }
}

std::optional<TFunctionQuantities> FunctionQuantities(int functionType)
{
    static const TFunctionQuantities kAxes[] = {
        {11, 6}, {6, 12}, {6, 12}, {6, 4}, {11, 5}, {0, 0}, {14, 27}, {14, 22}, {30, 28},
    };
    if (functionType < 0 || functionType > 8)
        return std::nullopt;
    // A copy, so the switch to 24 leaves the shared table as it is: type 1 gives {6, 12}, or {24,
    // 12} in mode 1.
    TFunctionQuantities q = kAxes[functionType];
    if (WaterContentMode() == 1) {
        if (q.X == 6)
            q.X = 24;
        if (q.Y == 6)
            q.Y = 24;
    }
    return q;
}

} // namespace ravo
