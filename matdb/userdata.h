// What the operations on user catalogs, materials and constructions share:
// the two families and their tables, the frame of a change (one transaction
// on the user-data connection with its History rows), the entry of every
// user-data export, and the catalog relations of an element.
#pragma once

#include "MdbInstance.h"
#include "history.h"
#include "sqlexec.h"

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ravodb {

enum class Family { material, construction };

// The tables, the key column and the History bit of a family.
struct FamilyTables {
    const char *elementTable;   // Material, Construction
    const char *keyColumn;      // Material_Nr, Construction_Nr
    const char *catalogTable;   // Materialcatalogue, Constructioncatalogue
    const char *relationTable;  // Material_Materialcatalogue, Construction_Constructioncatalogue
    int32_t historyBit;         // MDB_HISTORY_MATERIAL, MDB_HISTORY_CONSTRUCTION
};
const FamilyTables &tablesOf(Family family);

// One change of user data under alias: takes the instance's userLock for its
// whole life, runs BEGIN IMMEDIATE and (for the guarded operations) the
// History version check inside the transaction, collects the History rows,
// and writes them and commits in finish().  A change that is not finished
// rolls back when it goes out of scope.
class UserChange {
public:
    UserChange(MdbInstance &instance, const char *alias, const char *operation);
    ~UserChange();
    UserChange(const UserChange &) = delete;
    UserChange &operator=(const UserChange &) = delete;

    // 0; the SQLite code of a BEGIN that failed for good (beginFailed() then
    // tells); -35 when checkSync and a History version exists that this
    // instance has not seen (after the rollback); -21 when the History cannot
    // be read.
    int start(bool checkSync);
    bool beginFailed() const { return beginFailed_; }

    void record(std::optional<int32_t> dataId, std::optional<int32_t> catalogId, int32_t flag);
    // Writes the History rows and commits: 0 or the failing code (the change
    // is then rolled back).
    int finish();

    MdbInstance &instance() { return instance_; }
    sqlite3 *db() { return instance_.userDb; }
    // The alias as a quoted identifier, and alias.table.
    const std::string &schema() const { return schema_; }
    std::string table(const char *name) const { return schema_ + "." + name; }

private:
    std::lock_guard<std::recursive_mutex> hold_;
    MdbInstance &instance_;
    std::string alias_;
    std::string schema_;
    const char *operation_;
    bool open_ = false;
    bool beginFailed_ = false;
    std::vector<HistoryChange> history_;
};

// Runs body(instance) for an operation on user data: -1 (with the text of
// e_instance) for an unknown handle, -21 for a missing alias.
template <class Body>
int32_t userOperation(MdbHandle handle, const char *alias, Body body) noexcept
{
    return guarded<int32_t>(MDB_E_OPEN, [&]() -> int32_t {
        InstancePtr instance = getDB(handle);
        if (!instance)
            return e_instance(handle);
        if (!alias) {
            instance->setMessage("RAVODB-Error: no alias given");
            return MDB_E_OPEN;
        }
        return body(*instance);
    });
}

// The same for a listing: -40 without a callback, before anything else; the
// listing holds userLock, so that it never sees a transaction of another
// thread half done.
template <class Callback, class Body>
int32_t userListing(MdbHandle handle, const char *alias, Callback callback, Body body) noexcept
{
    if (!callback)
        return MDB_E_CALLBACK;
    return userOperation(handle, alias, [&](MdbInstance &instance) {
        std::lock_guard hold(instance.userLock);
        return body(instance);
    });
}

// The number when the element exists in the user table, else 0.
int32_t getDataId(UserChange &change, int32_t id, Family family);

// The number for a new element: one below the smallest of its table (-1 for
// an empty table), never above -1; 0 when it cannot be read (the error text
// is then set).
int32_t newElementId(UserChange &change, Family family);

// The number a save writes, chosen inside the change's transaction: the
// caller's when it names an element of the table (existing), else a new
// one.  0, or -21 when no new number can be read.
int chooseElementId(UserChange &change, const int32_t *idVar, Family family, int32_t &id, bool &existing);

// The end of a save: files the element in exactly the listed catalogs (none
// of them removed), records one History row per catalog, commits and writes
// the number into the caller's variable.  0, -10 without catalogs, -13 for a
// relation that cannot be written, or the failing code.
int32_t fileSavedElement(UserChange &change, int32_t id, bool existing, int32_t catalogCount,
                         const int32_t *catalogs, Family family, int32_t *idVar);

// Deletes an element with its catalog relations and the rows of parts
// (tables keyed by the element's number).  label names the operation in
// the error texts ("UserDeleteMaterial").
int32_t deleteElement(MdbInstance &instance, const char *alias, int32_t id, Family family,
                      std::initializer_list<const char *> parts, const char *operation, const char *label);

// Deletes every catalog relation of an element: 0 or the SQLite code.
int removeDataCatalogRelations(UserChange &change, int32_t id, Family family);
// Relates the element to each catalog: 0, -13 when a row could not be
// inserted, or the SQLite code of a failed preparation.
int addDataCatalogRelations(UserChange &change, const int32_t *catalogs, int32_t count, int32_t id, Family family);

// The catalogs of a user element, removed relations included.
std::vector<int32_t> getUserCatalogsById(MdbInstance &instance, const std::string &alias, int32_t id, Family family);

// The flag routine: kind element (catalogId none) or catalog (elementId
// none) of the family, or one relation (both).
int32_t userSetFlag(MdbInstance &instance, const char *alias, std::optional<int32_t> elementId,
                    std::optional<int32_t> catalogId, int32_t value, Family family);

} // namespace ravodb
