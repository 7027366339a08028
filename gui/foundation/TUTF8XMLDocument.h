// An XML document that is read from and written as UTF-8.
//
// Written layout: the declaration <?xml version="1.0" encoding="UTF-8"?>, the
// processing instructions, then the root element; each element on a line of
// its own, indented by two blanks per level; an element with text only keeps
// it on its line, one without text or children is written <Name/>; lines end
// with LF.  Reading accepts any well-formed document (external entities are
// never resolved); blanks between elements are dropped.
#pragma once

#include "TXMLNode.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace ravo {

class TUTF8XMLDocument {
public:
    struct TProcessingInstruction {
        QString Target;
        QString Data;
    };

    TUTF8XMLDocument() = default;

    // Parses the bytes; raises EFilerError naming `source`, the cause, the
    // line and the column when they are no well-formed document.
    void LoadFromXML(const QByteArray &bytes, const QString &source);

    TXMLNode *DocumentElement() const { return Root_.get(); }
    TXMLNode *CreateDocumentElement(const QString &name);

    // Inserts <?xml-stylesheet type="text/xsl" href="<root>.xslt"?> as the
    // first processing instruction (right after the declaration); the href is
    // the lower-cased local name of the root element.
    void AddStyleSheet();
    std::vector<TProcessingInstruction> &ProcessingInstructions() { return PIs_; }

    QByteArray SaveToUTF8String() const;

private:
    std::vector<TProcessingInstruction> PIs_;
    std::unique_ptr<TXMLNode> Root_;
};

} // namespace ravo
