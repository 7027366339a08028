// The database lists of the surface dialog: coatings by short-wave
// absorptivity and long-wave emissivity, ground reflectivities, rain
// absorption rules, sd values of coatings, heat transfer coefficients,
// driving-rain coefficients and the ASHRAE rain deposition factors.  Each
// operation fills a list of lines; a line's text is what the user sees, its
// row (TLS) holds the entry's key (a signed 32-bit integer: -1 "User
// Defined", -2 a fixed "none" entry, 0 or more database entries and other
// fixed entries) followed by its values as texts (and in one list a byte).
//
// The database entries come from the Java database components (through
// IJavaDatabase).  When Java or the components cannot be reached, or the
// components are older than the version the program needs, the user is told
// once and the lists hold their fixed lines only; the program goes on.
#pragma once

#include "Exceptions.h"
#include "IJavaDatabase.h"
#include "IList.h"
#include "IListItem.h"
#include "TIObj.h"
#include "TLS.h"
#include "TRefCounted.h"

#include <memory>

namespace ravo {

// The Java database components are too old.
class EDBError : public Exception {
public:
    using Exception::Exception;
};

// Keys of the fixed lines.
constexpr std::int32_t kUserDefinedKey = -1;
constexpr std::int32_t kNoneKey = -2;

class IDBSQL : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromString("{2E780F7C-83C9-4A20-A02B-743CEBF10194}");
    // The languages the Java side offers: items with the language's name and
    // its position.
    virtual void GetLanguages(IPtr<IList> &list) = 0;
    virtual void GetAbsEmList(TLSLines &lines) = 0;
    virtual void GetReflectionShortList(TLSLines &lines) = 0;
    virtual void GetRainAbsorptionList(TLSLines &lines) = 0;
    virtual void GetSdValueList(TLSLines &lines) = 0;
    virtual void GetHeatTransferList(TLSLines &lines) = 0;
    virtual void GetDrivRainCoeffList(TLSLines &lines) = 0;
    virtual void GetDepositionFactorList(TLSLines &lines) = 0;

protected:
    ~IDBSQL() override = default;
};
RAVO_REGISTER_INTERFACE(IDBSQL);

// A text with an integer.
class TStringItem : public TIObj, public virtual IListItem {
public:
    TStringItem() = default;
    TStringItem(const QString &text, std::int32_t index) : Text(text), Index(index) {}
    QString GetName() override { return Text; }
    void SetName(const QString &name) override { Text = name; }
    std::int32_t GetTag() override { return Index; }
    void SetTag(std::int32_t index) override { Index = index; }

    QString Text;
    std::int32_t Index = 0;
};

class TDBSQL : public TRefCounted, public virtual IDBSQL {
public:
    // Checks the version of the components and reads their languages; a
    // failure is shown (through MsgDlg) and leaves the lists to their fixed
    // lines.  The database must outlive the object.
    explicit TDBSQL(IJavaDatabase &database);

    void GetLanguages(IPtr<IList> &list) override { list = Languages; }
    void GetAbsEmList(TLSLines &lines) override;
    void GetReflectionShortList(TLSLines &lines) override;
    void GetRainAbsorptionList(TLSLines &lines) override;
    void GetSdValueList(TLSLines &lines) override;
    void GetHeatTransferList(TLSLines &lines) override;
    void GetDrivRainCoeffList(TLSLines &lines) override;
    void GetDepositionFactorList(TLSLines &lines) override;

    // The database lines are asked for (the components answered with a
    // version the program accepts).
    bool DatabaseUsable() const { return Usable; }

    // The major version of a version text: the integer before the first
    // "."; -1 without a "." or without an integer there.
    static int MajorVersion(const QString &version);

    IJavaDatabase &Database;
    IPtr<IList> Languages;
    bool Usable = false;

private:
    void check();
};

// A database that cannot be reached (the lists of a TDBSQL over it hold
// their fixed lines only).
IJavaDatabase &NoJavaDatabase();

// The one database-list service of the program (none until created).
IDBSQL *DBInterface();
// Lets any previous service go and creates a new one over the database.
void CreateDBInterface(IJavaDatabase &database);
// Lets the service go (at program start and end).
void FreeDBInterface();

} // namespace ravo
