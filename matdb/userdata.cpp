/*
 * Carries out the writes that user materials and constructions have in common: choosing ids,
 * filing elements under catalogs, deleting them and flagging them as removed. tablesOf supplies
 * the table and column names, so the same SQL serves both families. A write runs inside a
 * UserChange, which holds the instance's user lock: start opens the transaction, record queues
 * history entries, and finish writes them and commits. A change that is dropped unfinished rolls
 * back in its destructor, which is why error paths simply return. A save calls chooseElementId,
 * writes its own rows and ends with fileSavedElement, which finishes the change.
 */
#include "userdata.h"

#include <sqlite3.h>

namespace ravodb {

// Both sets are built once and last until the program ends, so callers may hold the reference. A
// family other than material gets the construction set.
const FamilyTables &tablesOf(Family family)
{
    static const FamilyTables material{"Material", "Material_Nr", "Materialcatalogue", "Material_Materialcatalogue",
                                       MDB_HISTORY_MATERIAL};
    static const FamilyTables construction{"Construction", "Construction_Nr", "Constructioncatalogue",
                                           "Construction_Constructioncatalogue", MDB_HISTORY_CONSTRUCTION};
    return family == Family::material ? material : construction;
}

// Takes the lock and quotes the alias but opens no transaction, so a change dropped before start
// has nothing to roll back.
UserChange::UserChange(MdbInstance &instance, const char *alias, const char *operation)
    : hold_(instance.userLock), instance_(instance), alias_(alias), schema_(quoteIdentifier(alias)),
      operation_(operation)
{
}

UserChange::~UserChange()
{
    if (open_)
        rollback(instance_, operation_);
}

int UserChange::start(bool checkSync)
{
    if (const int rc = begin(instance_, operation_); rc != 0) {
        beginFailed_ = true;
        return rc;
    }
    open_ = true;
    if (!checkSync)
        return MDB_OK;
    // Inside the transaction no other process can add a version before this
    // change is committed.
    const int rc = checkHistoryVersion(instance_, alias_);
    // Only the sync error is rolled back on the spot; after other failures the transaction stays
    // open until the destructor runs.
    if (rc == MDB_E_SYNC) {
        rollback(instance_, operation_);
        open_ = false;
    }
    return rc;
}

void UserChange::record(std::optional<int32_t> dataId, std::optional<int32_t> catalogId, int32_t flag)
{
    history_.push_back({dataId, catalogId, flag});
}

// The history goes into the same transaction as the data, so both are committed together. If
// updateHistory fails, open_ is still set and the destructor rolls back.
int UserChange::finish()
{
    int32_t first = 0, last = 0;
    if (const int rc = updateHistory(instance_, alias_, history_, first, last); rc != MDB_OK)
        return rc;
    open_ = false;
    if (const int rc = commit(instance_, operation_); rc != 0)
        return rc;
    // Reached only after a successful commit, so the attachment never notes versions that were not
    // stored. Without history entries there is no range to note.
    if (MdbAttachment *attachment = userAttachment(instance_, alias_); attachment && !history_.empty())
        noteOwnVersions(*attachment, first, last);
    return MDB_OK;
}

int32_t getDataId(UserChange &change, int32_t id, Family family)
{
    const FamilyTables &t = tablesOf(family);
    Statement st(&change.instance(), change.db(),
                 format("select %s from %s where %s=?", t.keyColumn, change.table(t.elementTable).c_str(),
                        t.keyColumn));
    st.bind(1, id);
    return st.next() ? id : 0;
}

int32_t newElementId(UserChange &change, Family family)
{
    const FamilyTables &t = tablesOf(family);
    // The inner min is the aggregate over the table, the outer one picks the smaller of two
    // values. An empty table gives 0 - 1 = -1, a smallest id of -5 gives -6, and a smallest id of
    // 4 is capped at 0 and gives -1. A valid result is therefore below 0, which leaves 0 to signal
    // failure.
    Statement st(&change.instance(), change.db(),
                 format("select min(coalesce(min(%s), 0), 0) - 1 from %s", t.keyColumn,
                        change.table(t.elementTable).c_str()));
    return st.next() ? st.int32(0) : 0;
}

// An id that is not in the table is not adopted: with *idVar at -7 and a smallest stored id of -3,
// the element gets -4. idVar is only read here; fileSavedElement writes it.
int chooseElementId(UserChange &change, const int32_t *idVar, Family family, int32_t &id, bool &existing)
{
    id = idVar ? getDataId(change, *idVar, family) : 0;
    existing = id != 0;
    if (!existing && (id = newElementId(change, family)) == 0)
        return MDB_E_OPEN;
    return MDB_OK;
}

int32_t fileSavedElement(UserChange &change, int32_t id, bool existing, int32_t catalogCount,
                         const int32_t *catalogs, Family family, int32_t *idVar)
{
    if (!catalogs || catalogCount < 1)
        return MDB_E_NO_CATALOG;
    // Every earlier relation goes, removed ones included.
    if (const int rc = removeDataCatalogRelations(change, id, family); rc != SQLITE_OK)
        return rc;
    if (const int rc = addDataCatalogRelations(change, catalogs, catalogCount, id, family); rc != MDB_OK)
        return rc;
    const int32_t flag = tablesOf(family).historyBit | (existing ? MDB_HISTORY_CHANGED : MDB_HISTORY_NEW);
    // One history entry per catalog: an element filed under three catalogs queues three.
    for (int32_t i = 0; i < catalogCount; ++i)
        change.record(id, catalogs[i], flag);
    if (const int rc = change.finish(); rc != 0)
        return rc;
    // Set after the commit, so a failed save leaves the caller's variable as it was.
    if (idVar)
        *idVar = id;
    return MDB_OK;
}

int32_t deleteElement(MdbInstance &instance, const char *alias, int32_t id, Family family,
                      std::initializer_list<const char *> parts, const char *operation, const char *label)
{
    const FamilyTables &t = tablesOf(family);
    UserChange change(instance, alias, operation);
    if (id == 0) {
        instance.setMessage(format("RAVODB-Error (%s): data set with key %d does not exist", label, id));
        return MDB_E_NOT_FOUND;
    }
    if (const int rc = change.start(true); rc != 0)
        return rc;
    // A failure among these makes the last delete fail on its foreign keys.
    removeDataCatalogRelations(change, id, family);
    // The rows that refer to the element go before the element itself, as its foreign keys demand.
    for (const char *table : parts) {
        Statement erase(&instance, change.db(),
                        format("delete from %s where %s=?", change.table(table).c_str(), t.keyColumn));
        erase.bind(1, id).run();
    }
    Statement erase(&instance, change.db(),
                    format("delete from %s where %s=?", change.table(t.elementTable).c_str(), t.keyColumn));
    if (!erase)
        return MDB_E_OPEN;
    if (const int rc = erase.bind(1, id).run(); rc != SQLITE_OK)
        return rc == SQLITE_CONSTRAINT ? rc : MDB_E_OPEN;
    // sqlite3_changes counts the rows of the latest delete alone, so the relations and parts
    // removed above do not hide a missing element. Returning here rolls those deletes back.
    if (sqlite3_changes(change.db()) != 1) {
        instance.setMessage(format("RAVODB-Error (%s): \tdata set with key %d does not exist", label, id));
        return MDB_E_NOT_FOUND;
    }
    change.record(id, std::nullopt, t.historyBit | MDB_HISTORY_DELETED);
    return change.finish();
}

// The lower-case column names match the keyColumn spelling in tablesOf, because SQLite ignores
// case in names.
int removeDataCatalogRelations(UserChange &change, int32_t id, Family family)
{
    const FamilyTables &t = tablesOf(family);
    Statement st(&change.instance(), change.db(),
                 format("delete from %s where %s = ?", change.table(t.relationTable).c_str(),
                        family == Family::material ? "material_nr" : "construction_nr"));
    return st.bind(1, id).run();
}

int addDataCatalogRelations(UserChange &change, const int32_t *catalogs, int32_t count, int32_t id, Family family)
{
    if (count < 1 || !catalogs)
        return MDB_OK;
    const FamilyTables &t = tablesOf(family);
    Statement st(&change.instance(), change.db(),
                 format("insert into %s (%s, catalogue_nr) VALUES(?,?)", change.table(t.relationTable).c_str(),
                        family == Family::material ? "material_nr" : "construction_nr"));
    if (!st)
        return st.resultCode();
    for (int32_t i = 0; i < count; ++i) {
        st.reset();
        if (st.bind(1, id).bind(2, catalogs[i]).run() != SQLITE_OK)
            return MDB_E_WRITE;
    }
    return MDB_OK;
}

// Removed relations are included, since the query does not test the deleted flag.
std::vector<int32_t> getUserCatalogsById(MdbInstance &instance, const std::string &alias, int32_t id, Family family)
{
    const FamilyTables &t = tablesOf(family);
    Statement st(&instance, instance.userDb,
                 format("select Catalogue_nr from %s.%s where %s = ?", quoteIdentifier(alias).c_str(),
                        t.relationTable, t.keyColumn));
    st.bind(1, id);
    std::vector<int32_t> ids;
    while (st.next())
        ids.push_back(st.int32(0));
    return ids;
}

// At least one of elementId and catalogId must be set, as the branch without a catalog reads
// *elementId unchecked. The change starts without the history version check that saving and
// deleting make.
int32_t userSetFlag(MdbInstance &instance, const char *alias, std::optional<int32_t> elementId,
                    std::optional<int32_t> catalogId, int32_t value, Family family)
{
    const FamilyTables &t = tablesOf(family);
    const bool material = family == Family::material;
    const bool catalogKind = catalogId && !elementId;
    const char *routine = catalogKind ? (material ? "mdbUserFlagMaterialCatalog" : "mdbUserFlagConstructionCatalog")
                                      : (material ? "mdbUserFlagMaterial" : "mdbUserFlagConstruction");
    UserChange change(instance, alias, routine);
    if (const int rc = change.start(false); rc != 0)
        return rc;

    // Removing a catalog flags its own row and every relation that points to
    // it; an element, all its relations; one relation, that row.  All in one
    // transaction.
    std::vector<std::string> statements;
    const std::string relations = change.table(t.relationTable);
    if (catalogKind) {
        statements.push_back(format("update %s set deleted=? where Catalogue_Nr=%d",
                                    change.table(t.catalogTable).c_str(), *catalogId));
        statements.push_back(format("update %s set deleted=? where Catalogue_Nr=%d", relations.c_str(), *catalogId));
    } else if (!catalogId) {
        statements.push_back(format("update %s set deleted=? where %s=%d", relations.c_str(), t.keyColumn, *elementId));
    } else {
        statements.push_back(format("update %s set deleted=? where %s=%d and Catalogue_Nr=%d", relations.c_str(),
                                    t.keyColumn, *elementId, *catalogId));
    }
    // Ids are already written into the text and the flag is the sole placeholder, so one bind fits
    // each statement form.
    for (const std::string &sql : statements) {
        Statement st(&instance, change.db(), sql);
        if (const int rc = st.bind(1, value).run(); rc != SQLITE_OK) {
            // The error text is copied before the return, because the rollback in the destructor
            // may replace it on the connection.
            instance.setMessage(format("RAVODB-Error (%s): %s", routine, sqlite3_errmsg(change.db())));
            return rc;
        }
    }
    change.record(elementId, catalogId,
                  t.historyBit | (value != 0 ? MDB_HISTORY_REMOVED : MDB_HISTORY_RESTORED));
    return change.finish();
}

} // namespace ravodb
