// A second program on a shared user database, for the tests that run two
// processes on one file.  It opens the shipped database without the user
// database, attaches the given user database under "PEER" and works on it:
//
//   mdbpeer database userdb add-catalog NAME
//       adds a material catalog under the root; prints "catalog RESULT ID"
//   mdbpeer database userdb add-materials TAG COUNT BARRIER
//       waits until as many programs as BARRIER/parties names have put
//       their TAG into the folder BARRIER, so that all start together;
//       then saves COUNT new materials named TAG-0, TAG-1, ... in the root
//       catalog; a save refused because another process wrote in between
//       attaches the file afresh (which takes in every version so far) and
//       tries again; prints "material ID NAME" per material and "refused N"
//       with the number of refusals at the end
//
// Exit code 0 when every step succeeded, 1 otherwise.
#include "ravodb.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

const char *const kAlias = "PEER";

int fail(const char *what, MdbHandle h, int rc)
{
    std::printf("%s failed: %d [%s]\n", what, rc, mdbGetLastError(h));
    return 1;
}

int addMaterials(MdbHandle h, const char *userDb, const std::string &tag, int count)
{
    int refused = 0;
    for (int i = 0; i < count; ++i) {
        const std::string name = tag + "-" + std::to_string(i);
        const int32_t root = -1;
        for (;;) {
            int32_t id = 0;
            MdbMat *m = mdbHelperCreateMat(name.c_str(), "from mdbpeer", nullptr);
            const int rc = mdbUserSaveMaterialS(h, kAlias, &id, 1, &root, m);
            mdbHelperDestroyMat(m);
            if (rc == 0) {
                std::printf("material %d %s\n", id, name.c_str());
                break;
            }
            if (rc != MDB_E_SYNC || ++refused > 100000)
                return fail("save", h, rc);
            // Not synchronized: a fresh attachment has seen every version.
            if (const int d = mdbDetach(h, kAlias); d != 0)
                return fail("detach", h, d);
            if (const int a = mdbAttach(h, userDb, kAlias, nullptr, nullptr); a != 0)
                return fail("attach", h, a);
        }
    }
    std::printf("refused %d\n", refused);
    return 0;
}

// Marks this program ready in the folder barrier and waits (at most a
// minute) until every party named there is.
bool meet(const std::string &barrier, const std::string &tag)
{
    if (std::FILE *f = std::fopen((barrier + "/" + tag + ".ready").c_str(), "w"))
        std::fclose(f);
    int parties = 0;
    if (std::FILE *f = std::fopen((barrier + "/parties").c_str(), "r")) {
        if (std::fscanf(f, "%d", &parties) != 1)
            parties = 0;
        std::fclose(f);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
        int ready = 0;
        for (const auto &entry : std::filesystem::directory_iterator(barrier))
            ready += entry.path().extension() == ".ready";
        if (ready >= parties)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: mdbpeer database userdb add-catalog NAME | add-materials TAG COUNT BARRIER\n");
        return 2;
    }
    MdbHandle h = 0;
    if (const int rc = mdbOpen(&h, argv[1], 0, 1, nullptr, nullptr); rc != 0)
        return fail("open", h, rc);
    if (const int rc = mdbAttach(h, argv[2], kAlias, nullptr, nullptr); rc != 0)
        return fail("attach", h, rc);
    const std::string command = argv[3];
    int status = 2;
    if (command == "add-catalog") {
        int32_t id = 0;
        const int rc = mdbUserAddMaterialCatalog(h, kAlias, &id, -1, argv[4]);
        std::printf("catalog %d %d\n", rc, id);
        status = rc == 0 ? 0 : 1;
    } else if (command == "add-materials" && argc == 7) {
        status = meet(argv[6], argv[4]) ? addMaterials(h, argv[2], argv[4], std::atoi(argv[5])) : 1;
    } else {
        std::fprintf(stderr, "mdbpeer: unknown command %s\n", argv[3]);
    }
    mdbClose(h);
    std::fflush(stdout);
    return status;
}
