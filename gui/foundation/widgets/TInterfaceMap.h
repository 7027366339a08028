// Names, each with the object behind an interface (the main window keeps the
// climate errors of its surfaces by surface name).  Names compare without
// regard to case.  The map does not own the objects.
#pragma once

#include "Exceptions.h"
#include "Interface.h"

#include <QString>

#include <vector>

namespace ravo {

// A string list that refuses a duplicate name.
class EStringListError : public Exception {
public:
    using Exception::Exception;
};

class TInterfaceMap {
public:
    enum TDuplicates { dupIgnore, dupAccept, dupError };

    // With dupIgnore a present name is left as it is; with dupError it
    // raises "String list does not allow duplicates"; otherwise the name is
    // added with the interface's object (none for no interface).
    void AddInterface(const QString &name, IInterface *intf);

    TDuplicates Duplicates = dupIgnore;
    int Count() const { return static_cast<int>(Items_.size()); }
    const QString &Name(int index) const { return Items_.at(static_cast<std::size_t>(index)).Name; }
    IInterface *Object(int index) const { return Items_.at(static_cast<std::size_t>(index)).Object; }
    // The first entry of the name, -1 without one.
    int IndexOf(const QString &name) const;
    void Clear() { Items_.clear(); }

private:
    struct Item {
        QString Name;
        IInterface *Object;
    };
    std::vector<Item> Items_;
};

} // namespace ravo
