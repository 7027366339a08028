/*
 * Holds what the XML reader and writer share: the document, the position CurrentNode, the counters
 * behind generated names and the conversion of a field to its text. TXMLReader and TXMLWriter call
 * ElementName and AttributeName in field order, so both must visit the same unnamed fields in the
 * same order to arrive at the same names. IsArrayChecked runs first for each value, since it
 * refuses the kinds that have no XML form.
 */
#include "TXMLFiler.h"

#include "DateTime.h"
#include "Exceptions.h"
#include "GlobalTexts.h"
#include "NumberFormat.h"

namespace ravo {

TXMLFiler::TXMLFiler(QIODevice *stream, bool ownsStream, QString source)
    : TPTFiler(stream, ownsStream, std::move(source)), Document(std::make_unique<TUTF8XMLDocument>())
{
}

TXMLFiler::~TXMLFiler() = default;

QString TXMLFiler::ElementName(const TPT &pt)
{
    // The counter moves only for an unnamed field. It starts at 0 and BeginSection and EndSection
    // set it to 1, so the first unnamed value is "unknown1" before any section and "unknown2"
    // within one.
    return pt.Name.isEmpty() ? QStringLiteral("unknown%1").arg(++UnknownCounter) : pt.Name;
}

QString TXMLFiler::AttributeName(const TPT &pt)
{
    return pt.Name.isEmpty() ? QStringLiteral("attribute%1").arg(++AttributeCounter) : pt.Name;
}

void TXMLFiler::Unsupported(const TPT &pt) const
{
    QString name = (pt.Kind & 0xFF) == PTKind::RawArray ? QStringLiteral("dynamic array") : pt.Name;
    throw Exception(Format(GT().STypeElementNotSupportedXML, {name}));
}

bool TXMLFiler::IsArrayChecked(const TPT &pt) const
{
    std::uint8_t k = static_cast<std::uint8_t>(pt.Kind & 0xFF);
    if (k == PTKind::RawBlock || k == PTKind::RawArray)
        Unsupported(pt);
    return k == PTKind::DynArray;
}

namespace {

template <class T> T load(const void *p)
{
    // Copying the bytes reads a field at any address, where a cast pointer would need one aligned
    // for T.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

QString TXMLFiler::ValueText(const TPT &pt)
{
    const void *d = pt.Data;
    switch (pt.Kind & 0xFF) {
    case 10: return QString::number(load<std::uint8_t>(d));
    case 11: return QString::number(load<std::uint16_t>(d));
    case 12: case 13: return QString::number(load<std::uint32_t>(d));
    case 20: return QString::number(load<std::int8_t>(d));
    case 21: return QString::number(load<std::int16_t>(d));
    case 22: case 23: return QString::number(load<std::int32_t>(d));
    case 24: return QString::number(load<std::int64_t>(d));
    case 30: return FloatToStr(static_cast<double>(load<float>(d)));
    case 31: case 32: return FloatToStr(load<double>(d));
    case 33: return FloatToStr(load<TReal48>(d).ToDouble());
    case 34: return FloatToStr(load<TExtended>(d).ToDouble());
    case 35: return DateTimeToText(load<double>(d));
    case 40: return *static_cast<const QString *>(d);
    case 41: return static_cast<const TShortString *>(d)->ToString();
    case 42: return static_cast<const TCharBuffer *>(d)->ToString();
    case 50: return *static_cast<const bool *>(d) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case 51: return load<std::uint8_t>(d) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case 52: return load<std::uint16_t>(d) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case 53: return load<std::uint32_t>(d) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case 60: return CurrToStr(load<std::int64_t>(d));
    case 70: return u'$' + Format(QStringLiteral("%.6x"), {load<std::int32_t>(d)});
    // A kind without a text form gives an empty text and no error, so a caller has to test the
    // kind, as TXMLWriter::WriteValue does with IsKnownKind.
    default: return {};
    }
}

} // namespace ravo
