// Reference-counted interfaces in the manner of the class library.
//
// Every interface derives (virtually) from IInterface, carries a constant
// `IID` and is entered in the interface registry with
// RAVO_REGISTER_INTERFACE(IName) right after its declaration, so that
// QueryInterface can answer by GUID.  An implementing class derives from
// TIObj (or TInterfacedList) and from its interfaces; QueryInterface finds
// every interface the class implements without further declarations.
//
// IPtr<I> holds one reference (as an interface variable does): it calls
// _AddRef when it takes a pointer and _Release when it lets it go.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <utility>

namespace ravo {

struct TGUID {
    std::array<std::uint8_t, 16> Bytes{};  // in the order of the text form

    // "{3742CD68-C037-4D08-AB65-339CEBAE53B6}"; an invalid text gives all zeros.
    static constexpr TGUID FromString(const char *text)
    {
        TGUID g;
        int nibble = 0;
        for (const char *p = text; *p && nibble < 32; ++p) {
            int v = (*p >= '0' && *p <= '9') ? *p - '0'
                    : (*p >= 'a' && *p <= 'f') ? *p - 'a' + 10
                    : (*p >= 'A' && *p <= 'F') ? *p - 'A' + 10
                                               : -1;
            if (v < 0)
                continue;
            g.Bytes[static_cast<std::size_t>(nibble / 2)] =
                static_cast<std::uint8_t>(g.Bytes[static_cast<std::size_t>(nibble / 2)] | (nibble % 2 ? v : v << 4));
            ++nibble;
        }
        return g;
    }
    constexpr bool operator==(const TGUID &o) const { return Bytes == o.Bytes; }
};

// The braced upper-case text form.
QString GUIDToString(const TGUID &guid);
// A new random identifier from the system's generator.
TGUID NewGUID();

constexpr std::int32_t S_OK = 0;
constexpr std::int32_t E_NOINTERFACE = static_cast<std::int32_t>(0x80004002u);

class IInterface {
public:
    static constexpr TGUID IID = TGUID::FromString("{00000000-0000-0000-C000-000000000046}");
    virtual std::int32_t QueryInterface(const TGUID &iid, void **obj) = 0;
    virtual std::int32_t _AddRef() = 0;
    virtual std::int32_t _Release() = 0;

protected:
    virtual ~IInterface() = default;
};

// The interface registry: GUID -> a cast from IInterface to that interface.
using TInterfaceCaster = void *(*)(IInterface *);
bool RegisterInterfaceCaster(const TGUID &iid, TInterfaceCaster caster);
TInterfaceCaster FindInterfaceCaster(const TGUID &iid);

template <class I> bool RegisterInterface()
{
    return RegisterInterfaceCaster(I::IID, [](IInterface *p) -> void * {
        I *i = dynamic_cast<I *>(p);
        return i;
    });
}

#define RAVO_REGISTER_INTERFACE(I) \
    inline const bool I##_Registered = ::ravo::RegisterInterface<I>()

RAVO_REGISTER_INTERFACE(IInterface);

template <class I> class IPtr {
public:
    IPtr() = default;
    IPtr(std::nullptr_t) {}
    IPtr(I *p) : p_(p)
    {
        if (p_)
            p_->_AddRef();
    }
    IPtr(const IPtr &o) : IPtr(o.p_) {}
    IPtr(IPtr &&o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class J> IPtr(const IPtr<J> &o) : IPtr(static_cast<I *>(o.get())) {}
    ~IPtr() { reset(); }

    IPtr &operator=(const IPtr &o)
    {
        IPtr(o).swap(*this);
        return *this;
    }
    IPtr &operator=(IPtr &&o) noexcept
    {
        IPtr(std::move(o)).swap(*this);
        return *this;
    }
    IPtr &operator=(I *p)
    {
        IPtr(p).swap(*this);
        return *this;
    }

    void reset()
    {
        if (I *p = std::exchange(p_, nullptr))
            p->_Release();
    }
    void swap(IPtr &o) noexcept { std::swap(p_, o.p_); }
    I *get() const { return p_; }
    I *operator->() const { return p_; }
    I &operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const IPtr &o) const { return p_ == o.p_; }

private:
    I *p_ = nullptr;
};

// The interface I of an object or another interface, or none (the class
// library's Supports).
template <class I, class P> IPtr<I> Supports(P *p)
{
    if (!p)
        return {};
    return IPtr<I>(dynamic_cast<I *>(p));
}
template <class I, class P> IPtr<I> Supports(const IPtr<P> &p)
{
    return Supports<I>(p.get());
}

} // namespace ravo
