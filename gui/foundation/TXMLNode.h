// An element of an XML document: name, attributes in the order they were
// set, text and child elements in order.  Callers that write or read
// elements of their own get the filer's current element (GetCurrentNode).
#pragma once

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace ravo {

class TXMLNode {
public:
    explicit TXMLNode(QString name, TXMLNode *parent = nullptr);
    TXMLNode(const TXMLNode &) = delete;
    TXMLNode &operator=(const TXMLNode &) = delete;

    const QString &NodeName() const { return Name_; }
    TXMLNode *ParentNode() const { return Parent_; }

    // The element's own text (the concatenation of its text content).
    const QString &Text() const { return Text_; }
    void SetText(const QString &text) { Text_ = text; }

    bool HasAttribute(const QString &name) const;
    QString Attribute(const QString &name) const;  // empty when missing
    void SetAttribute(const QString &name, const QString &value);
    void RemoveAttribute(const QString &name);
    const std::vector<std::pair<QString, QString>> &Attributes() const { return Attributes_; }

    int ChildCount() const { return static_cast<int>(Children_.size()); }
    TXMLNode *Child(int index) const { return Children_.at(static_cast<std::size_t>(index)).get(); }
    TXMLNode *AddChild(const QString &name);
    // The first child element of that name, or nullptr.
    TXMLNode *FindNode(const QString &name) const;
    // Deletes the child (a no-op for an element that is not a child).
    void RemoveChild(TXMLNode *child);

    // The line of the document on which the element begins (from 1); 0 for
    // an element that was not read from a document.
    int Line() const { return Line_; }
    void SetLine(int line) { Line_ = line; }

private:
    QString Name_;
    QString Text_;
    TXMLNode *Parent_;
    int Line_ = 0;
    std::vector<std::pair<QString, QString>> Attributes_;
    std::vector<std::unique_ptr<TXMLNode>> Children_;
};

// True for a valid XML element or attribute name.
bool IsValidXMLName(const QString &name);

} // namespace ravo
