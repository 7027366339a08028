// The XML encoding of field records: sections are elements, values are child
// elements (or attributes) named by the field, with the values' text forms.
//
// Sections: BeginSection(name) enters the element named name with every blank
// replaced by "_"; EndSection returns to its parent.  Call EndSection after
// every BeginSection, also when a reader answered false for a missing section
// (that EndSection then changes nothing).
//
// Text forms: integers in decimal; floats in the general format with 15
// digits ("." as separator); dates "yyyy-mm-dd hh:mm:ss"; Booleans "TRUE" or
// "FALSE"; currency exact with up to four decimals; colours "$" and at least
// six upper-case hexadecimal digits; texts as they are.  An unnamed value is
// named "unknown" followed by a counter that restarts at 1 when a section is
// entered or left and is incremented before use.  Arrays (127) hold a child
// "Array" with the attribute "count" and the elements as '1','2','3'.
// Raw blocks (126) and raw-element arrays (128) cannot be written.
#pragma once

#include "TPTFiler.h"
#include "TUTF8XMLDocument.h"

#include <memory>

namespace ravo {

class TXMLFiler : public TPTFiler {
public:
    TXMLFiler(QIODevice *stream, bool ownsStream, QString source);
    ~TXMLFiler() override;

    void WriteValue(const TPT &) override {}
    void ReadValue(const TPT &) override {}
    TXMLNode *GetCurrentNode() override { return CurrentNode; }

    // The text form of a value (element kinds of arrays are normalised).
    static QString ValueText(const TPT &pt);

    std::int32_t UnknownCounter = 0;
    std::int32_t AttributeCounter = 0;
    std::unique_ptr<TUTF8XMLDocument> Document;
    TXMLNode *CurrentNode = nullptr;

protected:
    QString ElementName(const TPT &pt);    // the field's name or the next "unknownN"
    QString AttributeName(const TPT &pt);  // the field's name or the next "attributeN"
    [[noreturn]] void Unsupported(const TPT &pt) const;
    // True for an array (127); raises for the kinds the encoding cannot hold
    // (126 and 128).
    bool IsArrayChecked(const TPT &pt) const;
};

} // namespace ravo
