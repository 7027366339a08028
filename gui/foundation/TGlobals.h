// The process-wide settings object behind IGlobals: the language index, the
// lowest material-database version the program accepts, list options.
#pragma once

#include "IGlobals.h"
#include "TIObj.h"

namespace ravo {

class TGlobals : public TIObj, public virtual IGlobals {
public:
    std::int32_t GetReserved2() override { return Reserved2; }
    std::int32_t GetReserved1() override { return Reserved1; }
    std::int32_t GetListOption() override { return ListOption; }
    std::int32_t GetLanguage() override { return Language; }
    std::int32_t GetDatabaseVersion() override { return DatabaseVersion; }
    bool GetListValuesAsStored() override { return ListValuesAsStored; }
    bool GetReservedFlag1() override { return ReservedFlag1; }
    bool GetReservedFlag2() override { return ReservedFlag2; }
    void SetReservedFlag2(bool value) override { ReservedFlag2 = value; }
    void SetLanguage(std::int32_t language) override { Language = language; }

    std::int32_t ListOption = 0;        // 0: database choice lists begin with "User Defined"
    std::int32_t Reserved1 = 0;
    std::int32_t Language = 1;          // language index, 1 English
    std::int32_t DatabaseVersion = 3;   // lowest accepted material-database version
    bool ReservedFlag1 = false;
    std::int32_t Reserved2 = 0;
    bool ListValuesAsStored = true;
    bool ReservedFlag2 = false;
};

// The process-wide settings, created on first use unless set before.
IGlobals *Globals();
void SetGlobals(IGlobals *globals);

} // namespace ravo
