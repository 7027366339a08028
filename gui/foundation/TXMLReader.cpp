/*
 * Loads the whole document at construction and then fills fields from it by name while CurrentNode
 * moves through the tree. BeginSection descends and records on Open_ what it found, ReadValue
 * picks an attribute, an element or an array under CurrentNode, ParseText turns the text into the
 * field's bytes, and EndSection climbs back and deletes the element just read. Reading therefore
 * uses up the document: an element that was left cannot be entered again.
 */
#include "TXMLReader.h"

#include "DateTime.h"
#include "Exceptions.h"
#include "NumberFormat.h"
#include "NumberText.h"

#include <cmath>
#include <cstring>

namespace ravo {

TXMLReader::TXMLReader(QIODevice *stream, bool ownsStream, const QString &source)
    : TXMLFiler(stream, ownsStream, source)
{
    try {
        Document->LoadFromXML(stream->readAll(), source);
    } catch (...) {
        // The base class is complete at this point, so its destructor still runs after the throw
        // and finds this flag.
        OwnsStream = false;  // a reader that failed to start leaves the stream to the caller
        throw;
    }
    CurrentNode = Document->DocumentElement();
}

bool TXMLReader::BeginSection(const QString &name)
{
    UnknownCounter = 1;
    AttributeCounter = 1;
    TXMLNode *child = CurrentNode->FindNode(QString(name).replace(u' ', u'_'));
    // A missing section is recorded too, as nullptr, so that EndSection can pair with it.
    // CurrentNode then stays on the parent, whose values a caller would get if it read on.
    Open_.push_back({child});
    if (!child)
        return false;
    TPTFiler::BeginSection(name);
    CurrentNode = child;
    return true;
}

void TXMLReader::EndSection()
{
    UnknownCounter = 1;
    AttributeCounter = 1;
    if (Open_.empty())
        return;
    OpenSection s = Open_.back();
    Open_.pop_back();
    if (!s.Node)
        return;  // the section was missing: nothing was entered
    TPTFiler::EndSection();
    TXMLNode *left = CurrentNode;
    CurrentNode = left->ParentNode() ? left->ParentNode() : Document->DocumentElement();
    // Deleting the element makes the next FindNode in BeginSection return the following one of the
    // same name. Pointers into the section, such as one taken from GetCurrentNode, are invalid
    // afterwards.
    CurrentNode->RemoveChild(left);
}

namespace {

template <class T> void store(void *d, T v) { std::memcpy(d, &v, sizeof v); }

bool parseFloat(const QString &text, double &v)
{
    if (TryStrToFloat(text, v))
        return true;
    // A decimal comma is accepted on the second try: "1,5" is read as "1.5".
    return TryStrToFloat(QString(text).replace(u',', u'.'), v);
}

} // namespace

QString TXMLReader::ElementPlace(const QString &element, int line)
{
    QString place = QStringLiteral("element \"%1\"").arg(element);
    if (line > 0)
        place += QStringLiteral(" (line %1)").arg(line);
    return place;
}

void TXMLReader::ParseText(const TPT &pt, const QString &raw, const QString &element, int line) const
{
    // The parser has turned line ends into LF; stored texts get CR LF back.
    QString text = raw;
    // Removing CR first keeps a text that already has CR LF from ending up with two CRs per line.
    text.remove(u'\r');
    text.replace(u'\n', QStringLiteral("\r\n"));
    std::uint8_t k = static_cast<std::uint8_t>(pt.Kind & 0xFF);
    // An empty text clears only a TShortString or TCharBuffer field; a field of another kind keeps
    // its value.
    if (text.isEmpty()) {
        if (k == PTKind::ShortString)
            *static_cast<TShortString *>(pt.Data) = TShortString();
        else if (k == PTKind::CharBuffer)
            static_cast<TCharBuffer *>(pt.Data)->Assign(QString());
        return;
    }
    auto bad = [&](const char *what) {
        throw EFilerError(QStringLiteral("\"%1\" in %2 of \"%3\" is no valid %4")
                              .arg(raw, ElementPlace(element, line), Source, QLatin1String(what)));
    };
    void *d = pt.Data;
    const std::string s = text.toStdString();
    std::int64_t iv = 0;
    std::uint64_t uv = 0;
    double fv = 0;
    switch (k) {
    case 10: if (!platform::tryParseUInt64(s, uv, 8)) bad("integer"); store(d, static_cast<std::uint8_t>(uv)); break;
    case 11: if (!platform::tryParseUInt64(s, uv, 16)) bad("integer"); store(d, static_cast<std::uint16_t>(uv)); break;
    case 12: case 13:
        if (!platform::tryParseUInt64(s, uv, 32)) bad("integer");
        store(d, static_cast<std::uint32_t>(uv));
        break;
    case 20: if (!platform::tryParseIntBits(s, iv, 8)) bad("integer"); store(d, static_cast<std::int8_t>(iv)); break;
    case 21: if (!platform::tryParseIntBits(s, iv, 16)) bad("integer"); store(d, static_cast<std::int16_t>(iv)); break;
    case 22: case 23: case 70:
        if (!platform::tryParseIntBits(s, iv, 32)) bad("integer");
        store(d, static_cast<std::int32_t>(iv));
        break;
    case 24: if (!platform::tryParseIntBits(s, iv, 64)) bad("integer"); store(d, iv); break;
    case 30: if (!parseFloat(text, fv)) bad("number"); store(d, static_cast<float>(fv)); break;
    case 31: case 32: if (!parseFloat(text, fv)) bad("number"); store(d, fv); break;
    case 33: if (!parseFloat(text, fv)) bad("number"); store(d, TReal48::FromDouble(fv)); break;
    case 34: if (!parseFloat(text, fv)) bad("number"); store(d, TExtended::FromDouble(fv)); break;
    case 35:
        // A text that is no date gives the current date and time.
        if (!TryTextToDateTime(text, fv))
            fv = Now();
        store(d, fv);
        break;
    case 40: *static_cast<QString *>(d) = text; break;
    case 41: *static_cast<TShortString *>(d) = TShortString::FromString(text); break;
    case 42: static_cast<TCharBuffer *>(d)->Assign(text); break;
    // Any "T" or "t" means true, and "FALSE" has none. The Boolean kinds below store true with all
    // bits set.
    case 50: *static_cast<bool *>(d) = text.contains(u'T', Qt::CaseInsensitive); break;
    case 51: store(d, static_cast<std::uint8_t>(text.contains(u'T', Qt::CaseInsensitive) ? 0xFF : 0)); break;
    case 52: store(d, static_cast<std::uint16_t>(text.contains(u'T', Qt::CaseInsensitive) ? 0xFFFF : 0)); break;
    case 53: store(d, static_cast<std::uint32_t>(text.contains(u'T', Qt::CaseInsensitive) ? 0xFFFFFFFFu : 0)); break;
    case 60: {
        // Currency is held as an integer of ten-thousandths: "12.34" becomes 123400. The limit
        // lies just under the largest signed 64-bit value, about 9.223e18, and the negated
        // comparison refuses NaN as well.
        if (!parseFloat(text, fv) || !(std::fabs(fv * 10000.0) < 9.2e18))
            bad("number");
        store(d, static_cast<std::int64_t>(std::nearbyint(fv * 10000.0)));
        break;
    }
    default:
        break;
    }
}

void TXMLReader::ReadArray(const TPT &pt)
{
    TXMLNode *element = CurrentNode;
    // An array flagged AsAttribute has its "Array" child directly under CurrentNode and takes no
    // generated name, which is how TXMLWriter::WriteArray lays it out.
    QString name = pt.AsAttribute ? CurrentNode->NodeName() : ElementName(pt);
    if (!pt.AsAttribute)
        element = CurrentNode->FindNode(name);
    if (!element)
        return;
    TXMLNode *array = element->FindNode(QStringLiteral("Array"));
    if (!array)
        return;
    const QString place = ElementPlace(name, array->Line());
    std::int32_t count = 0;
    if (!TryStrToInt(array->Attribute(QStringLiteral("count")), count) || count < 0)
        throw EFilerError(QStringLiteral("The count \"%1\" of the array in %2 of \"%3\" is no valid count")
                              .arg(array->Attribute(QStringLiteral("count")), place, Source));
    // Items run to the next "'," (the apostrophe included) or to the end.
    QStringList items;
    QString text = array->Text().trimmed();
    qsizetype start = 0;
    while (start < text.size()) {
        // For '1','2' the separator is found at 2, so the item is the text from 0 to 2, its
        // apostrophes are cut off to give 1, and the search goes on at 4.
        qsizetype sep = text.indexOf(QStringLiteral("',"), start);
        qsizetype end = sep < 0 ? text.size() : sep + 1;
        QString item = text.mid(start, end - start).trimmed();
        items.append(item.size() >= 2 ? item.mid(1, item.size() - 2) : QString());
        start = sep < 0 ? text.size() : sep + 2;
    }
    // Too many items are refused like too few: either the count or the items
    // were damaged, and neither can be told from the other.
    if (count != items.size())
        throw EFilerError(QStringLiteral("The array in %1 of \"%2\" holds %3 items, not the %4 of its count")
                              .arg(place, Source)
                              .arg(items.size())
                              .arg(count));
    // The count has been checked by now, so a wrong one leaves the field's array as it was. A bad
    // item still raises later, after the resize and with the items before it stored.
    DynArrayResize(pt, static_cast<std::size_t>(count));
    std::uint8_t ek = DynArrayElementKind(pt);
    for (std::int32_t i = 0; i < count; ++i) {
        TPT elementPT{DynArrayElementPtr(pt, static_cast<std::size_t>(i)), ek, {}, false};
        ParseText(elementPT, items[i], name, array->Line());
    }
}

void TXMLReader::ReadValue(const TPT &pt)
{
    if (IsArrayChecked(pt)) {
        ReadArray(pt);
        return;
    }
    if (pt.AsAttribute) {
        QString name = AttributeName(pt);
        ParseText(pt, CurrentNode->Attribute(name), name, CurrentNode->Line());
        return;
    }
    QString name = ElementName(pt);
    // Value elements are not removed, so two fields of one name in a section both read the first
    // such element.
    if (TXMLNode *n = CurrentNode->FindNode(name))
        ParseText(pt, n->Text(), name, n->Line());
}

} // namespace ravo
