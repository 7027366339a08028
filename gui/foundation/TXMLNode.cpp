/*
 * Keeps an element tree in which each parent owns its children and each child points back to its
 * parent, and tests names for use in XML.
 */
#include "TXMLNode.h"

namespace ravo {

TXMLNode::TXMLNode(QString name, TXMLNode *parent) : Name_(std::move(name)), Parent_(parent) {}

bool TXMLNode::HasAttribute(const QString &name) const
{
    for (const auto &a : Attributes_)
        if (a.first == name)
            return true;
    return false;
}

QString TXMLNode::Attribute(const QString &name) const
{
    for (const auto &a : Attributes_)
        if (a.first == name)
            return a.second;
    return {};
}

void TXMLNode::SetAttribute(const QString &name, const QString &value)
{
    // Overwriting in place keeps one entry per name and leaves the attribute at its first
    // position.
    for (auto &a : Attributes_)
        if (a.first == name) {
            a.second = value;
            return;
        }
    Attributes_.emplace_back(name, value);
}

void TXMLNode::RemoveAttribute(const QString &name)
{
    std::erase_if(Attributes_, [&](const auto &a) { return a.first == name; });
}

TXMLNode *TXMLNode::AddChild(const QString &name)
{
    // The node lives on the heap, so the returned pointer stays valid while the list grows, until
    // RemoveChild or the end of the parent deletes it.
    Children_.push_back(std::make_unique<TXMLNode>(name, this));
    return Children_.back().get();
}

TXMLNode *TXMLNode::FindNode(const QString &name) const
{
    for (const auto &c : Children_)
        if (c->Name_ == name)
            return c.get();
    return nullptr;
}

void TXMLNode::RemoveChild(TXMLNode *child)
{
    std::erase_if(Children_, [child](const auto &c) { return c.get() == child; });
}

bool IsValidXMLName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        QChar c = name[i];
        bool letter = c.isLetter() || c == u'_' || c == u':';
        // Digits, "-", "." and combining marks may follow but not lead: "a1" passes, "1a" and "a
        // b" fail.
        if (i == 0 ? !letter : !(letter || c.isDigit() || c == u'-' || c == u'.' || c.isMark()))
            return false;
    }
    return true;
}

} // namespace ravo
