// Reads field records from an XML document.
//
// BeginSection answers false when the current element has no child of that
// name (nothing is then to be read for the section, but EndSection is still
// called).  EndSection removes the element it leaves, so several sections of
// one name are read in document order.  A missing value element leaves its
// field unchanged; a missing attribute reads as an empty text.  Texts come
// back with CR LF line ends.  A number that cannot be read raises
// EFilerError naming the document, the element and its line.  An array
// whose count is not the number of its items is refused.
#pragma once

#include "TXMLFiler.h"

#include <vector>

namespace ravo {

class TXMLReader : public TXMLFiler {
public:
    // Parses the whole stream; `source` names it in messages.  When parsing
    // fails the stream stays the caller's, also with ownsStream set.
    TXMLReader(QIODevice *stream, bool ownsStream, const QString &source);

    void ReadValue(const TPT &pt) override;
    bool BeginSection(const QString &name) override;
    void EndSection() override;

    // Stores a value's text form into the field by its kind (the parsing
    // rules of the encoding); element (and line, from 1, when known) names
    // the value in messages.
    void ParseText(const TPT &pt, const QString &text, const QString &element, int line = 0) const;

    // "element \"name\"" with " (line n)" when the line is known.
    static QString ElementPlace(const QString &element, int line);

protected:
    void ReadArray(const TPT &pt);

private:
    struct OpenSection {
        TXMLNode *Node;  // nullptr: the section was missing
    };
    std::vector<OpenSection> Open_;
};

} // namespace ravo
