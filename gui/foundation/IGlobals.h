// The process-wide settings of the main program.
#pragma once

#include "Interface.h"

namespace ravo {

// Declares a read interface for integer and flag settings, in which the language and one reserved
// flag can also be set. Its registration below enters the IID in the table that
// FindInterfaceCaster searches when an interface is asked for by GUID.
class IGlobals : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromString("{B6B13993-F7D2-4C05-9D54-1D5C71144D8F}");
    virtual std::int32_t GetReserved2() = 0;
    virtual std::int32_t GetReserved1() = 0;
    virtual std::int32_t GetListOption() = 0;
    virtual std::int32_t GetLanguage() = 0;
    virtual std::int32_t GetDatabaseVersion() = 0;
    virtual bool GetListValuesAsStored() = 0;
    virtual bool GetReservedFlag1() = 0;
    virtual bool GetReservedFlag2() = 0;
    virtual void SetReservedFlag2(bool value) = 0;
    virtual void SetLanguage(std::int32_t language) = 0;
};
RAVO_REGISTER_INTERFACE(IGlobals);

} // namespace ravo
