// Lists the catalogue trees of a user database as a caller of the library
// sees them: the file is attached (and so migrated) on an instance of the
// given main database, opened without the user's own database.
//
// usage: mdbcatalogtree main-database user-database
//
// One line per catalogue, "material" or "construction", number, parent and
// name separated by '|'; a failure is printed on standard error (exit 1).
#include "ravodb.h"

#include <cstdio>

namespace {

void onCatalog(void *context, const char *, int32_t id, int32_t parentId, const char *name, int32_t flag)
{
    if (flag == MDB_ROW)
        std::printf("%s|%d|%d|%s\n", static_cast<const char *>(context), id, parentId, name ? name : "");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mdbcatalogtree main-database user-database\n");
        return 2;
    }
    MdbHandle h = 0;
    if (const int rc = mdbOpen(&h, argv[1], 0, 1, nullptr, nullptr); rc != 0) {
        std::fprintf(stderr, "open %s: %d [%s]\n", argv[1], rc, mdbGetLastError(h));
        return 1;
    }
    int failed = 0;
    if (const int rc = mdbAttach(h, argv[2], "CONVERTED", nullptr, nullptr); rc != 0) {
        std::fprintf(stderr, "attach %s: %d [%s]\n", argv[2], rc, mdbGetLastError(h));
        failed = 1;
    } else {
        char material[] = "material", construction[] = "construction";
        if (mdbUserFindAllMaterialCatalogs(h, "CONVERTED", material, onCatalog) != 0 ||
            mdbUserFindAllConstructionCatalogs(h, "CONVERTED", construction, onCatalog) != 0) {
            std::fprintf(stderr, "catalogues: %s\n", mdbGetLastError(h));
            failed = 1;
        }
    }
    mdbClose(h);
    return failed;
}
