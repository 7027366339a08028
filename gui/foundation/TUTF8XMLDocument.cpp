/*
 * Turns a tree of TXMLNode elements into indented UTF-8 XML and builds such a tree from XML bytes.
 * The document owns the tree through Root_ and keeps the processing instructions that stand before
 * the root in PIs_. Saving walks the tree recursively; loading reads the input once with a stream
 * reader and keeps the open elements on a stack.
 */
#include "TUTF8XMLDocument.h"

#include "Exceptions.h"

#include <QXmlStreamReader>

namespace ravo {

namespace {

// Characters that XML 1.0 cannot hold, not even as references, are dropped.
bool allowedXmlChar(char32_t c)
{
    // The gap from 0xD800 to 0xDFFF leaves out the surrogates, and 0xFFFE and 0xFFFF are left out
    // as well.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

void appendEscaped(QString &out, const QString &s, bool attribute)
{
    // Going through UCS-4 joins surrogate pairs into one code point, so a character above 0xFFFF
    // is tested as a whole and not dropped as two invalid halves.
    for (char32_t c : s.toUcs4()) {
        if (!allowedXmlChar(c))
            continue;
        switch (c) {
        case U'&': out += u"&amp;"; break;
        case U'<': out += u"&lt;"; break;
        case U'>': out += u"&gt;"; break;
        case U'"':
            if (attribute)
                out += u"&quot;";
            else
                out += u'"';
            break;
        case U'\t':
            // An XML parser turns a literal tab or line end in an attribute into a blank, so both
            // are written as references there; in element text they may stay as they are.
            if (attribute)
                out += u"&#9;";
            else
                out += u'\t';
            break;
        case U'\n':
            if (attribute)
                out += u"&#10;";
            else
                out += u'\n';
            break;
        case U'\r':
            // In text a line end stays a line end (the reader gets LF back);
            // attributes keep their characters exactly.
            if (attribute)
                out += u"&#13;";
            else
                out += u'\r';
            break;
        default:
            out += QString::fromUcs4(&c, 1);
        }
    }
}

void writeElement(QString &out, const TXMLNode *n, int level)
{
    QString indent(level * 2, u' ');
    out += indent + u'<' + n->NodeName();
    for (const auto &a : n->Attributes()) {
        out += u' ' + a.first + QStringLiteral("=\"");
        appendEscaped(out, a.second, true);
        out += u'"';
    }
    // An element with neither text nor children closes itself, and the reader gives it back with
    // empty text.
    if (n->ChildCount() == 0 && n->Text().isEmpty()) {
        out += u"/>\n";
        return;
    }
    out += u'>';
    appendEscaped(out, n->Text(), false);
    // Text comes before all children, since a node holds one text and not its place among them. A
    // leaf gets no line break or indent inside its tags, because the reader would count them as
    // part of its text.
    if (n->ChildCount() > 0) {
        out += u'\n';
        for (int i = 0; i < n->ChildCount(); ++i)
            writeElement(out, n->Child(i), level + 1);
        out += indent;
    }
    out += QStringLiteral("</") + n->NodeName() + QStringLiteral(">\n");
}

} // namespace

TXMLNode *TUTF8XMLDocument::CreateDocumentElement(const QString &name)
{
    // An earlier tree is destroyed here, so node pointers taken from it are no longer valid.
    Root_ = std::make_unique<TXMLNode>(name);
    return Root_.get();
}

void TUTF8XMLDocument::AddStyleSheet()
{
    // The style sheet is named after the root without its prefix, in lower case: "x:Report" gives
    // "report.xslt". The root must therefore exist before this call.
    QString local = Root_ ? Root_->NodeName() : QString();
    if (qsizetype colon = local.indexOf(u':'); colon >= 0)
        local = local.mid(colon + 1);
    // Inserting at the front puts the style sheet before any instruction already held.
    PIs_.insert(PIs_.begin(), {QStringLiteral("xml-stylesheet"),
                               QStringLiteral("type=\"text/xsl\" href=\"%1.xslt\"").arg(local.toLower())});
}

QByteArray TUTF8XMLDocument::SaveToUTF8String() const
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    for (const auto &pi : PIs_)
        out += QStringLiteral("<?") + pi.Target + u' ' + pi.Data + QStringLiteral("?>\n");
    if (Root_)
        writeElement(out, Root_.get(), 0);
    return out.toUtf8();
}

void TUTF8XMLDocument::LoadFromXML(const QByteArray &bytes, const QString &source)
{
    // The old content goes before parsing starts, so a load that throws does not bring it back.
    PIs_.clear();
    Root_.reset();
    QXmlStreamReader r(bytes);
    // Without namespace processing, prefixes stay part of the names and xmlns declarations arrive
    // as ordinary attributes, so saving can write them back.
    r.setNamespaceProcessing(false);
    std::vector<TXMLNode *> stack;
    // Runs in step with stack: one flag per open element, telling whether it has had a child
    // element.
    std::vector<bool> hasChildElements;
    QString text;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::ProcessingInstruction:
            // Instructions after the start of the root are dropped, because PIs_ is written ahead
            // of it.
            if (!Root_)
                PIs_.push_back({r.processingInstructionTarget().toString(),
                                r.processingInstructionData().toString()});
            break;
        case QXmlStreamReader::StartElement: {
            TXMLNode *n;
            if (stack.empty()) {
                n = CreateDocumentElement(r.qualifiedName().toString());
            } else {
                // The top of the stack is still the parent here, as n is pushed only after the
                // parent has received its text.
                hasChildElements.back() = true;
                n = stack.back()->AddChild(r.qualifiedName().toString());
            }
            n->SetLine(static_cast<int>(r.lineNumber()));
            for (const QXmlStreamAttribute &a : r.attributes())
                n->SetAttribute(a.qualifiedName().toString(), a.value().toString());
            // The text gathered so far belongs to the parent.
            if (!stack.empty() && !text.trimmed().isEmpty())
                stack.back()->SetText(stack.back()->Text() + text);
            text.clear();
            stack.push_back(n);
            hasChildElements.push_back(false);
            break;
        }
        case QXmlStreamReader::Characters:
            // The reader may deliver one text in several pieces, for example around CDATA, so they
            // are joined until the next tag.
            if (!stack.empty())
                text += r.text();
            break;
        case QXmlStreamReader::EndElement:
            // A leaf keeps its text exactly, blanks included. Beside child elements, blank text is
            // only layout and is dropped, and the other pieces are joined: <a>x<b/>y</a> gives a
            // the text "xy". The stack cannot be empty here, since the reader reports an end only
            // for an open element.
            if (!hasChildElements.back())
                stack.back()->SetText(text);
            else if (!text.trimmed().isEmpty())
                stack.back()->SetText(stack.back()->Text() + text);
            text.clear();
            stack.pop_back();
            hasChildElements.pop_back();
            break;
        default:
            break;
        }
    }
    if (r.hasError() || !Root_) {
        // The element the fault lies in, when one was open.
        const QString element =
            stack.empty() ? QString() : QStringLiteral(", in element \"%1\"").arg(stack.back()->NodeName());
        QString cause = r.hasError() ? r.errorString() : QStringLiteral("no root element");
        // The cause goes into the middle of a sentence, so its final full stops are removed.
        while (cause.endsWith(u'.'))
            cause.chop(1);
        throw EFilerError(QStringLiteral("\"%1\" is no valid XML document: %2 (line %3, column %4%5)")
                              .arg(source, cause)
                              .arg(r.lineNumber())
                              .arg(r.columnNumber())
                              .arg(element));
    }
}

} // namespace ravo
