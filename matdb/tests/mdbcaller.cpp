// A small program that uses libravodb.so as an outside caller does: it opens
// a database, reads materials, provokes failures (attaching a file that is
// not a database, opening one) and prints every result, error text and the
// version report to standard output.
//
// usage: mdbcaller database junk-file
#include "ravodb.h"

#include <cstdio>

namespace {

void printError(const char *what, MdbHandle handle, int rc)
{
    std::printf("%s: %d [%s]\n", what, rc, mdbGetLastError(handle));
}

void onMaterial(void *, int32_t id, const MdbMat *material, int32_t flag)
{
    if (flag == MDB_ROW)
        std::printf("material %d %s\n", id, material->name);
    else
        std::printf("end of materials\n");
}

void onVersion(void *, const char *library, const char *sqlite, const char *db, const char *user,
               const char *version)
{
    std::printf("version %s | %s | %s | %s | %s\n", library, sqlite, db ? db : "-", user, version ? version : "-");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mdbcaller database junk-file\n");
        return 2;
    }
    MdbHandle h = 0;
    int rc = mdbOpen(&h, argv[1], 1, 1, nullptr, nullptr);
    printError("open", h, rc);
    if (rc != 0)
        return 1;
    printError("materials", h, mdbFindAllMaterials(h, nullptr, onMaterial));
    printError("attach junk", h, mdbAttach(h, argv[2], "JUNK", nullptr, nullptr));
    printError("attach shipped", h, mdbAttach(h, argv[1], "SHIPPED", nullptr, nullptr));
    printError("attach shipped again", h, mdbAttach(h, argv[1], "AGAIN", nullptr, nullptr));
    printError("journal", h, mdbSetJournalMode(h, "SHIPPED", MDB_JOURNAL_TRUNCATE));
    printError("detach", h, mdbDetach(h, "SHIPPED"));
    printError("version", h, mdbGetVersion(h, nullptr, onVersion));
    MdbHandle junk = 0;
    printError("open junk", junk, mdbOpen(&junk, argv[2], 1, 1, nullptr, nullptr));
    printError("encrypt junk", 0, mdbEncrypt(argv[2]));
    printError("close", h, mdbClose(h));
    printError("version without instance", h, mdbGetVersion(h, nullptr, onVersion));
    return 0;
}
