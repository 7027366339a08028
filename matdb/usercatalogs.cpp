// The user's catalog trees: adding, changing, deleting, removing and
// restoring catalogs, listing them, and filing elements in them.
#include "translation.h"
#include "userdata.h"

#include <sqlite3.h>

namespace ravodb {

namespace {

// Adds a catalog under a number that the database picks. A removed catalog still holds its number,
// as its row still counts for the minimum.
int32_t userAddCatalog(MdbInstance &instance, const char *alias, int32_t *newId, int32_t parentId, const char *name,
                       Family family)
{
    const FamilyTables &t = tablesOf(family);
    // For the messages only, where a null must not reach %s; the statement gets the name as it was
    // passed.
    const char *shown = name ? name : "";
    // The changes in this file share one sequence: start(), the statements, record(), finish().
    // The result of finish() must be returned, since the change is not complete before it.
    UserChange change(instance, alias, "userAddCatalog");
    if (const int rc = change.start(true); rc != 0) {
        // The earlier message is read as an argument before setMessage() replaces it, so the
        // reason is kept inside the new text. Other failures of start() pass on their code
        // unchanged.
        if (change.beginFailed()) {
            instance.setMessage(format("RAVODB-Error (UserAddCatalog): could not determine new catalogId\nreason: %s",
                                       instance.message().c_str()));
            return MDB_E_OPEN;
        }
        return rc;
    }
    // The number is chosen by the insert itself, inside the transaction:
    // one below the smallest, and never the root's or above.
    const std::string table = change.table(t.catalogTable);
    // With -1, -2 and -8 present the new number is -9. An empty table gives -2, and so does one
    // that holds only positive numbers, because the outer min() caps the value at -1. The
    // aggregate yields one row even for an empty table, so there is always something to insert.
    Statement insert(&instance, change.db(),
                     format("insert into %s (Catalogue_Nr, name, Catalogue_Nr_Parent, deleted) "
                            "select min(coalesce(min(Catalogue_Nr), -1), -1) - 1, ?, ?, 0 from %s",
                            table.c_str(), table.c_str()));
    if (!insert)
        return insert.resultCode();
    if (insert.bind(1, name).bind(2, parentId).run() != SQLITE_OK) {
        // Read at once, before another call on the connection can replace it.
        const int extended = sqlite3_extended_errcode(change.db());
        // A foreign key refusal means that the parent does not exist. Other failures take the
        // branch below, whose message carries the extended code.
        if (extended == SQLITE_CONSTRAINT_FOREIGNKEY) {
            instance.setMessage(
                format("RAVODB-Error (UserAddCatalog): no parent (%d) for catalog \"%s\"", parentId, shown));
            return MDB_E_PARENT;
        }
        instance.setMessage(
            format("RAVODB-Error (UserAddCatalog): catalog \"%s\" already defined (%d)", shown, extended));
        return MDB_E_DEFINED;
    }
    // Must come before record(), since a further insert on this connection would change the value.
    // It relies on Catalogue_Nr being the table's rowid.
    const auto id = static_cast<int32_t>(sqlite3_last_insert_rowid(change.db()));
    // The empty first argument says that the entry concerns the catalog itself and no element in
    // it. The family's bit tells material and construction catalogs apart.
    change.record(std::nullopt, id, t.historyBit | MDB_HISTORY_NEW);
    if (const int rc = change.finish(); rc != 0)
        return rc;
    // Written only after finish() has succeeded, so the caller never gets the number of a catalog
    // that was not kept. A null pointer is allowed for callers that do not need it.
    if (newId)
        *newId = id;
    return MDB_OK;
}

// Writes name and parent of the catalog with this number and creates it when there is none. Unlike
// userAddCatalog() it takes the number from the caller.
int32_t userUpdateCatalog(MdbInstance &instance, const char *alias, int32_t id, int32_t parentId, const char *name,
                          Family family)
{
    // Both trees have their root at -1. It is refused before a change is started, so the database
    // is not touched.
    if (id == -1) {
        instance.setMessage("RAVODB-Error (UserUpdateCatalog): can not update root catalog");
        return MDB_E_ROOT;
    }
    const FamilyTables &t = tablesOf(family);
    const char *shown = name ? name : "";
    UserChange change(instance, alias, "userUpdateCatalog");
    if (const int rc = change.start(true); rc != 0)
        return rc;
    // The row is written as a whole (a removed catalog comes back), in place
    // when it exists: a name that another catalog of the parent holds is
    // refused by the unique key and never replaces that catalog.
    const std::string table = change.table(t.catalogTable);
    // Both statements are prepared before either runs, so a table that does not fit is found
    // before anything is written.
    Statement update(&instance, change.db(),
                     format("update %s set name=?, Catalogue_Nr_Parent=?, deleted=0, version_nr=0 "
                            "where Catalogue_Nr=?",
                            table.c_str()));
    Statement insert(&instance, change.db(),
                     format("insert into %s (Catalogue_Nr, name, Catalogue_Nr_Parent, deleted, version_nr) "
                            "values (?, ?, ?, 0, 0)",
                            table.c_str()));
    if (!update || !insert)
        return MDB_E_OPEN;
    int rc = update.bind(1, name).bind(2, parentId).bind(3, id).run();
    // SQLite counts a matched row as changed even when its values stay the same, so 0 means that
    // no catalog has this number. For an unknown -5 the insert then adds the row as -5.
    if (rc == SQLITE_OK && sqlite3_changes(change.db()) == 0)
        rc = insert.bind(1, id).bind(2, name).bind(3, parentId).run();
    if (rc != SQLITE_OK) {
        // Whichever of the two statements failed last has set this code, so one evaluation serves
        // both.
        const int extended = sqlite3_extended_errcode(change.db());
        if (extended == SQLITE_CONSTRAINT_UNIQUE) {
            instance.setMessage(format("RAVODB-Error (UserUpdateCatalog): catalog \"%s\" already defined", shown));
            return MDB_E_DEFINED;
        }
        instance.setMessage(format(
            "RAVODB-Error (UserUpdateCatalog): parent catalog (%d) for catalog \"%s\" (%d) not defined", parentId,
            shown, id));
        // The low byte of an extended code is its basic code: a foreign key failure is 787, and
        // 787 & 0xff is 19, SQLITE_CONSTRAINT. Errors of another kind, such as a locked database,
        // go back as their own code.
        return (extended & 0xff) == SQLITE_CONSTRAINT ? MDB_E_PARENT : extended;
    }
    change.record(std::nullopt, id, t.historyBit | MDB_HISTORY_CHANGED);
    return change.finish();
}

// Erases the row for good, unlike the remove functions below, which set a flag. A catalog must be
// free of children and relations first, so a branch is deleted from its leaves upwards.
int32_t userDeleteCatalog(MdbInstance &instance, const char *alias, int32_t id, Family family)
{
    if (id == -1) {
        instance.setMessage("RAVODB-Error (UserDeleteCatalog): can not delete root catalog");
        return MDB_E_ROOT;
    }
    const FamilyTables &t = tablesOf(family);
    UserChange change(instance, alias, "userDeleteCatalog");
    // Refused before the change is started, with another code than an unknown number gets further
    // down.
    if (id == 0) {
        instance.setMessage(format("RAVODB-Error (mdbUserDeleteCatalog): catalog id %d does not exist", id));
        return MDB_E_NOT_FOUND;
    }
    if (const int rc = change.start(true); rc != 0)
        return rc;
    const std::string table = change.table(t.catalogTable);
    {
        // Removed children count too.
        Statement children(&instance, change.db(),
                           format("select * from %s where Catalogue_Nr_Parent=? and Catalogue_Nr!=?", table.c_str()));
        if (!children)
            return MDB_E_OPEN;
        // One row is enough to refuse. The second condition keeps a catalog that is its own parent
        // from counting as its own child.
        if (children.bind(1, id).bind(2, id).next()) {
            instance.setMessage("Catalog has childs");
            return MDB_E_CHILDREN;
        }
    }
    Statement erase(&instance, change.db(), format("delete from %s where Catalogue_Nr=?", table.c_str()));
    if (!erase)
        return erase.resultCode();
    // Relations that still point to the catalog refuse the delete.
    if (erase.bind(1, id).run() != SQLITE_OK)
        return MDB_E_IN_USE;
    // A delete that matches nothing succeeds in SQLite, so the count is what tells an unknown
    // number, say -99, from a deleted catalog. Nothing is recorded in that case.
    if (sqlite3_changes(change.db()) != 1) {
        instance.setMessage(format("Catalog with id=%d does not exist", id));
        return MDB_E_NO_CATALOG;
    }
    change.record(std::nullopt, id, t.historyBit | MDB_HISTORY_DELETED);
    return change.finish();
}

// Gives one call per catalog and then the end mark; deleted selects the present catalogs with 0
// and the removed ones with 1. A parent need not come before its children: if -2 is moved below
// -5, its child -3 is listed before it. A receiver should therefore link the tree only after the
// end mark.
int32_t userFindAllCatalogs(MdbInstance &instance, const char *alias, int32_t deleted, void *context,
                            MdbUserCatalogCallback onCatalog, Family family)
{
    // A listing writes nothing, so it reads without a UserChange. The alias is part of the
    // statement and cannot be bound, hence the quoting.
    Statement st(&instance, instance.userDb,
                 format("select c.Catalogue_Nr,c.Catalogue_Nr_Parent,c.name from %s.%s c where c.deleted=%d "
                        "order by c.Catalogue_Nr_Parent desc, c.name asc",
                        quoteIdentifier(alias).c_str(), tablesOf(family).catalogTable, deleted));
    if (!st)
        return MDB_E_OPEN;
    while (st.next()) {
        const int32_t id = st.int32(0);
        const int32_t parent = st.int32(1);
        // The root's stored name is not used; it is shown in the language of the instance. The
        // translations lie on the main connection, while the catalogs are read through userDb.
        const std::string name = id == -1 && parent == -1 ? getTranslation(instance.db, "User defined", "User defined")
                                                           : st.text(2);
        // The name belongs to this pass of the loop, so a receiver that needs it later must copy
        // it.
        onCatalog(context, alias, id, parent, name.c_str(), MDB_ROW);
    }
    // A listing that fails on the way ends like a complete one.
    onCatalog(context, alias, 0, 0, nullptr, MDB_END);
    return MDB_OK;
}

// Files an element in one more catalog; its other relations are left alone. Calling it again for
// the same pair is allowed and leaves one relation.
int32_t userAddDataToCatalog(MdbInstance &instance, const char *alias, int32_t id, int32_t catalogId, Family family)
{
    const FamilyTables &t = tablesOf(family);
    UserChange change(instance, alias, "userAddDataToCatalog");
    if (const int rc = change.start(false); rc != 0)
        return rc;
    // An existing relation is written again with Deleted 0: restored.
    Statement st(&instance, change.db(),
                 format("insert or replace into %s (%s,catalogue_nr,`Deleted`) values(?,?,%d)",
                        change.table(t.relationTable).c_str(), t.keyColumn, 0));
    if (!st)
        return st.resultCode();
    // The insert is refused when the foreign keys find no such element or catalog, and the caller
    // is not told which of the two it was.
    if (st.bind(1, id).bind(2, catalogId).run() != SQLITE_OK)
        return MDB_E_NOT_FOUND;
    // Here both numbers are given, so the entry names the element and its catalog. It is noted as
    // a change, whether the relation is new or restored.
    change.record(id, catalogId, t.historyBit | MDB_HISTORY_CHANGED);
    return change.finish();
}

// Erases one relation for good and leaves both the element and the catalog in place. The count and
// the delete belong to the same change.
int32_t userDeleteDataFromCatalog(MdbInstance &instance, const char *alias, int32_t id, int32_t catalogId,
                                  Family family)
{
    const FamilyTables &t = tablesOf(family);
    UserChange change(instance, alias, "userDeleteDataFromCatalog");
    if (const int rc = change.start(false); rc != 0)
        return rc;
    const std::string relations = change.table(t.relationTable);
    {
        // An element keeps at least one catalog; removed relations count.
        Statement count(&instance, change.db(),
                        format("select count(*) from %s where %s=%d", relations.c_str(), t.keyColumn, id));
        // An element in -2 and -8 can leave one of them, after which the count is 1 and the next
        // call is refused. An element without relations has a count of 0 and is refused in the
        // same way.
        if (!count.next() || count.int32(0) < 2)
            return MDB_E_LAST_CATALOG;
    }
    Statement st(&instance, change.db(),
                 format("delete from %s where (%s=?) and (catalogue_nr=?)", relations.c_str(), t.keyColumn));
    if (!st)
        return st.resultCode();
    if (st.bind(1, id).bind(2, catalogId).run() != SQLITE_OK)
        return MDB_E_NOT_FOUND;
    change.record(id, catalogId, t.historyBit | MDB_HISTORY_DELETED);
    return change.finish();
}

} // namespace

} // namespace ravodb

using namespace ravodb;

extern "C" {

// The exported functions come in pairs that differ only in the Family they pass on, so a rule
// changed in the shared function holds for both trees.
int32_t mdbUserAddMaterialCatalog(MdbHandle handle, const char *alias, int32_t *newId, int32_t parentId,
                                  const char *name)
{
    return userOperation(handle, alias, [&](MdbInstance &i) {
        return userAddCatalog(i, alias, newId, parentId, name, Family::material);
    });
}

int32_t mdbUserAddConstructionCatalog(MdbHandle handle, const char *alias, int32_t *newId, int32_t parentId,
                                      const char *name)
{
    return userOperation(handle, alias, [&](MdbInstance &i) {
        return userAddCatalog(i, alias, newId, parentId, name, Family::construction);
    });
}

// The last parameter has no name because it is not used: the shared function writes version_nr as
// 0 whatever is passed.
int32_t mdbUserUpdateMaterialCatalog(MdbHandle handle, const char *alias, int32_t id, int32_t parentId,
                                     const char *name, int32_t)
{
    return userOperation(handle, alias, [&](MdbInstance &i) {
        return userUpdateCatalog(i, alias, id, parentId, name, Family::material);
    });
}

int32_t mdbUserUpdateConstructionCatalog(MdbHandle handle, const char *alias, int32_t id, int32_t parentId,
                                         const char *name, int32_t)
{
    return userOperation(handle, alias, [&](MdbInstance &i) {
        return userUpdateCatalog(i, alias, id, parentId, name, Family::construction);
    });
}

int32_t mdbUserDeleteMaterialCatalog(MdbHandle handle, const char *alias, int32_t id)
{
    return userOperation(handle, alias,
                         [&](MdbInstance &i) { return userDeleteCatalog(i, alias, id, Family::material); });
}

int32_t mdbUserDeleteConstructionCatalog(MdbHandle handle, const char *alias, int32_t id)
{
    return userOperation(handle, alias,
                         [&](MdbInstance &i) { return userDeleteCatalog(i, alias, id, Family::construction); });
}

// Sets the flag to 1 and keeps the row. The catalog moves from the normal listing to that of the
// removed ones, keeps its number, and still counts as a child when its parent is to be deleted.
int32_t mdbUserRemoveMaterialCatalog(MdbHandle handle, const char *alias, int32_t id)
{
    return userOperation(handle, alias, [&](MdbInstance &i) {
        return userSetFlag(i, alias, std::nullopt, id, 1, Family::material);
    });
}

int32_t mdbUserRemoveConstructionCatalog(MdbHandle handle, const char *alias, int32_t id)
{
    return userOperation(handle, alias, [&](MdbInstance &i) {
        return userSetFlag(i, alias, std::nullopt, id, 1, Family::construction);
    });
}

// Takes the flag back to 0 and leaves name and parent as they were. mdbUserUpdateMaterialCatalog()
// also brings a removed catalog back, but writes both anew.
int32_t mdbUserRestoreMaterialCatalog(MdbHandle handle, const char *alias, int32_t id)
{
    return userOperation(handle, alias, [&](MdbInstance &i) {
        return userSetFlag(i, alias, std::nullopt, id, 0, Family::material);
    });
}

int32_t mdbUserRestoreConstructionCatalog(MdbHandle handle, const char *alias, int32_t id)
{
    return userOperation(handle, alias, [&](MdbInstance &i) {
        return userSetFlag(i, alias, std::nullopt, id, 0, Family::construction);
    });
}

// userListing() is given the callback as well as the lambda, while the rows and the end mark of a
// listing come from userFindAllCatalogs().
int32_t mdbUserFindAllMaterialCatalogs(MdbHandle handle, const char *alias, void *context,
                                       MdbUserCatalogCallback onCatalog)
{
    return userListing(handle, alias, onCatalog, [&](MdbInstance &i) {
        return userFindAllCatalogs(i, alias, 0, context, onCatalog, Family::material);
    });
}

int32_t mdbUserFindAllConstructionCatalogs(MdbHandle handle, const char *alias, void *context,
                                           MdbUserCatalogCallback onCatalog)
{
    return userListing(handle, alias, onCatalog, [&](MdbInstance &i) {
        return userFindAllCatalogs(i, alias, 0, context, onCatalog, Family::construction);
    });
}

// The flag 1 selects the catalogs whose own row is flagged. One whose parent alone was removed
// stays in the normal listing, as the query does not look at the parent.
int32_t mdbUserFindAllRemovedMaterialCatalogs(MdbHandle handle, const char *alias, void *context,
                                              MdbUserCatalogCallback onCatalog)
{
    return userListing(handle, alias, onCatalog, [&](MdbInstance &i) {
        return userFindAllCatalogs(i, alias, 1, context, onCatalog, Family::material);
    });
}

int32_t mdbUserFindAllRemovedConstructionCatalogs(MdbHandle handle, const char *alias, void *context,
                                                  MdbUserCatalogCallback onCatalog)
{
    return userListing(handle, alias, onCatalog, [&](MdbInstance &i) {
        return userFindAllCatalogs(i, alias, 1, context, onCatalog, Family::construction);
    });
}

// Also the way to undo mdbUserRemoveMaterialFromCatalog(), since the relation is written again
// with its flag at 0.
int32_t mdbUserAddMaterialToCatalog(MdbHandle handle, const char *alias, int32_t id, int32_t catalogId)
{
    return userOperation(handle, alias, [&](MdbInstance &i) {
        return userAddDataToCatalog(i, alias, id, catalogId, Family::material);
    });
}

int32_t mdbUserAddConstructionToCatalog(MdbHandle handle, const char *alias, int32_t id, int32_t catalogId)
{
    return userOperation(handle, alias, [&](MdbInstance &i) {
        return userAddDataToCatalog(i, alias, id, catalogId, Family::construction);
    });
}

// Refused with MDB_E_LAST_CATALOG for the last relation, so to move a material it must be added to
// the new catalog before it is deleted from the old one.
int32_t mdbUserDeleteMaterialFromCatalog(MdbHandle handle, const char *alias, int32_t id, int32_t catalogId)
{
    return userOperation(handle, alias, [&](MdbInstance &i) {
        return userDeleteDataFromCatalog(i, alias, id, catalogId, Family::material);
    });
}

int32_t mdbUserDeleteConstructionFromCatalog(MdbHandle handle, const char *alias, int32_t id, int32_t catalogId)
{
    return userOperation(handle, alias, [&](MdbInstance &i) {
        return userDeleteDataFromCatalog(i, alias, id, catalogId, Family::construction);
    });
}

// With an element number given, the flag is meant for the relation and not for the catalog. The
// relation stays stored and goes on counting when mdbUserDeleteMaterialFromCatalog() checks for
// the last one.
int32_t mdbUserRemoveMaterialFromCatalog(MdbHandle handle, const char *alias, int32_t id, int32_t catalogId)
{
    return userOperation(handle, alias,
                         [&](MdbInstance &i) { return userSetFlag(i, alias, id, catalogId, 1, Family::material); });
}

int32_t mdbUserRemoveConstructionFromCatalog(MdbHandle handle, const char *alias, int32_t id, int32_t catalogId)
{
    return userOperation(handle, alias, [&](MdbInstance &i) {
        return userSetFlag(i, alias, id, catalogId, 1, Family::construction);
    });
}

} // extern "C"
