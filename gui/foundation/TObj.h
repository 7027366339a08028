// The persistence base of the model objects.
//
// An object registers its persistent fields once, in its constructor, after
// its members are initialised; the registration order is the order of the
// values in every file.  With that list alone the base copies (Assign),
// compares (IsEqual), saves and loads (through the current filer) an object.
// A field whose name begins with "." is not registered at all.  Objects are
// not copyable: their field list points into the object itself.
#pragma once

#include "TPT.h"

#include <initializer_list>
#include <type_traits>
#include <utility>

namespace ravo {

class TObj;

// A class reference: what a list needs to know about its item class.
struct TObjClass {
    const char *ClassName = "";
    bool DerivesFromTIObj = false;
    TObj *(*Create)() = nullptr;  // a new object of the class (its count at 0)
};

class TObj {
public:
    TObj() = default;
    virtual ~TObj() = default;
    TObj(const TObj &) = delete;
    TObj &operator=(const TObj &) = delete;

    // The registered list itself (an empty list when nothing is registered).
    virtual const TPTList &GetPTs() const;
    // Copies the values of source's fields into this object's fields, pair by
    // pair in registration order (fields whose kinds differ are skipped).
    virtual void Assign(const TObj *source);
    // True when every field pair compares equal; floats ignore their lowest
    // mantissa byte, arrays compare exactly.
    virtual bool IsEqual(const TObj *other) const;
    // Write or read all registered fields through the current filer.
    virtual void Save();
    virtual void Load();

    template <class T>
    void RegisterPT(T *data, std::uint16_t kind, const QString &name = {}, bool asAttribute = false)
    {
        if (name.startsWith(u'.'))
            return;
        AddPT(MakePT(data, kind, name, asAttribute));
    }
    template <class T> void RegisterPTs(std::initializer_list<T *> addresses, std::uint16_t kind)
    {
        for (T *a : addresses)
            RegisterPT(a, kind);
    }
    template <class T>
    void RegisterNamedPTs(std::initializer_list<T *> addresses, std::uint16_t kind,
                          std::initializer_list<QString> names)
    {
        if (addresses.size() != names.size())
            throw std::logic_error("RegisterNamedPTs: as many names as addresses are needed");
        auto n = names.begin();
        for (T *a : addresses)
            RegisterPT(a, kind, *n++);
    }
    void ClearPTs();
    bool Registered() const { return Registered_; }

protected:
    void AddPT(const TPT &pt);

private:
    bool Registered_ = false;
    TPTList PTs_;
};

template <class T> const TObjClass *ClassOf(const char *className = nullptr);

// Creates an object; for reference-counted objects the construction count is
// lowered to 0 once the constructor has finished (see TIObj).
template <class T, class... A> T *MakeObj(A &&...args)
{
    T *o = new T(std::forward<A>(args)...);
    if constexpr (requires { o->AfterConstruction(); })
        o->AfterConstruction();
    return o;
}

template <class T> const TObjClass *ClassOf(const char *className)
{
    static const TObjClass c{className ? className : typeid(T).name(),
                             requires(T * t) { t->AfterConstruction(); },
                             []() -> TObj * { return MakeObj<T>(); }};
    return &c;
}

// Field-level copy and compare, as Assign and IsEqual do them.
void AssignField(const TPT &target, const TPT &source);
bool FieldEqual(const TPT &a, const TPT &b);

} // namespace ravo
