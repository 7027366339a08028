// The list base of the curves: optional automatic sorting after every
// insertion or change (not after a deletion).
#pragma once

namespace ravo {

class TListe {
public:
    explicit TListe(bool autoSort = false) : AutoSort(autoSort) {}
    virtual ~TListe() = default;

    virtual int Count() const = 0;
    bool IsEmpty() const { return Count() == 0; }
    virtual void Clear() = 0;
    virtual void Sort() {}

    bool AutoSort;

protected:
    // Called after every change other than a deletion.
    void Changed()
    {
        if (AutoSort)
            Sort();
    }
};

} // namespace ravo
