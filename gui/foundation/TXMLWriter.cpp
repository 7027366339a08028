/*
 * Builds the element tree in memory as fields arrive and turns it into bytes in Finish.
 * BeginSection and EndSection move CurrentNode, and WriteValue hangs an attribute, an element or
 * an array on it. Names are checked before a node is added, so a refused name raises EFilerError
 * and leaves the tree as it was.
 */
#include "TXMLWriter.h"

#include "AtomicFile.h"
#include "Exceptions.h"

namespace ravo {

namespace {

void checkName(const QString &name, const QString &source)
{
    if (!IsValidXMLName(name))
        throw EFilerError(QStringLiteral("\"%1\" is no valid element name for \"%2\"").arg(name, source));
}

} // namespace

TXMLWriter::TXMLWriter(QIODevice *stream, const QString &rootName)
    : TXMLFiler(stream, false, QStringLiteral("stream"))
{
    checkName(rootName, Source);
    CurrentNode = Document->CreateDocumentElement(rootName);
}

TXMLWriter::TXMLWriter(const QString &targetPath, const QString &rootName)
    : TXMLFiler(nullptr, false, targetPath)
{
    // The name is checked before OpenTarget, so a bad root name raises before anything is done
    // about the target.
    checkName(rootName, Source);
    CurrentNode = Document->CreateDocumentElement(rootName);
    Target_ = OpenTarget(targetPath);
}

// AtomicFile is only declared in the header; the destructor stands here, where the type is
// complete, as unique_ptr needs.
TXMLWriter::~TXMLWriter() = default;

bool TXMLWriter::BeginSection(const QString &name)
{
    if (name.isEmpty())
        throw EFilerError(QStringLiteral("A section of \"%1\" needs a name").arg(Source));
    QString element = QString(name).replace(u' ', u'_');
    checkName(element, Source);
    TPTFiler::BeginSection(name);
    CurrentNode = CurrentNode->AddChild(element);
    // TXMLReader resets the counters at the same points, which keeps generated names equal on both
    // sides.
    UnknownCounter = 1;
    AttributeCounter = 1;
    return true;
}

void TXMLWriter::EndSection()
{
    CurrentNode = CurrentNode->ParentNode() ? CurrentNode->ParentNode() : Document->DocumentElement();
    UnknownCounter = 1;
    AttributeCounter = 1;
    TPTFiler::EndSection();
}

void TXMLWriter::WriteArray(const TPT &pt)
{
    TXMLNode *element = CurrentNode;
    if (!pt.AsAttribute) {
        QString name = ElementName(pt);
        checkName(name, Source);
        element = CurrentNode->AddChild(name);
    }
    TXMLNode *array = element->AddChild(QStringLiteral("Array"));
    std::size_t n = DynArrayCount(pt);
    array->SetAttribute(QStringLiteral("count"), QString::number(n));
    std::uint8_t ek = DynArrayElementKind(pt);
    QString text;
    // The integers 1, 2 and 3 give the text '1','2','3' with count 3; an empty array gives count 0
    // and no text, which TXMLReader::ReadArray accepts.
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0)
            text += u',';
        TPT element{DynArrayElementPtr(pt, i), ek, {}, false};
        text += u'\'' + ValueText(element) + u'\'';
    }
    array->SetText(text);
}

void TXMLWriter::WriteValue(const TPT &pt)
{
    if (IsArrayChecked(pt)) {
        WriteArray(pt);
        return;
    }
    if (!IsKnownKind(pt.Kind))
        throw EFilerError(QStringLiteral("Kind %1 of \"%2\" cannot be written").arg(pt.Kind).arg(pt.Name));
    QString text = ValueText(pt);
    if (pt.AsAttribute) {
        QString name = AttributeName(pt);
        checkName(name, Source);
        CurrentNode->SetAttribute(name, text);
    } else {
        QString name = ElementName(pt);
        checkName(name, Source);
        CurrentNode->AddChild(name)->SetText(text);
    }
}

void TXMLWriter::Finish()
{
    Document->AddStyleSheet();
    QByteArray bytes = Document->SaveToUTF8String();
    if (Target_) {
        CommitTarget(*Target_, bytes);
        return;
    }
    // A short write raises as well as a failed one.
    if (Stream && Stream->write(bytes) != bytes.size())
        throw EFileError(QStringLiteral("Cannot write the XML document: %1").arg(Stream->errorString()));
}

} // namespace ravo
