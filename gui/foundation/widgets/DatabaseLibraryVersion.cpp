#include "DatabaseLibraryVersion.h"

#include "SpecialFolders.h"
#include "ravodb.h"

#include <dlfcn.h>

#include <string>

namespace ravo {

namespace {

struct TRavoDb {
    decltype(&mdbOpen) Open = nullptr;
    decltype(&mdbGetVersion) GetVersion = nullptr;
    decltype(&mdbClose) Close = nullptr;
};

// The library's functions; null when it cannot be loaded.  It stays loaded
// for the rest of the run.
const TRavoDb *library()
{
    static const TRavoDb *loaded = [] () -> const TRavoDb * {
        // The library brings SQLCipher, which embeds its own SQLite: when a
        // plain SQLite is in the process already, the library binds to its
        // own.
        const int flags = RTLD_NOW | RTLD_LOCAL | (dlsym(RTLD_DEFAULT, "sqlite3_open_v2") ? RTLD_DEEPBIND : 0);
        void *handle = nullptr;
        for (const std::string &name : {platform::programDir() + "/libravodb.so", std::string("libravodb.so")})
            if ((handle = dlopen(name.c_str(), flags)))
                break;
        if (!handle)
            return nullptr;
        auto *db = new TRavoDb;
        db->Open = reinterpret_cast<decltype(&mdbOpen)>(dlsym(handle, "mdbOpen"));
        db->GetVersion = reinterpret_cast<decltype(&mdbGetVersion)>(dlsym(handle, "mdbGetVersion"));
        db->Close = reinterpret_cast<decltype(&mdbClose)>(dlsym(handle, "mdbClose"));
        if (!db->Open || !db->GetVersion || !db->Close) {
            delete db;
            return nullptr;
        }
        return db;
    }();
    return loaded;
}

void onVersion(void *context, const char *, const char *, const char *, const char *, const char *databaseVersion)
{
    if (databaseVersion)
        *static_cast<QString *>(context) = QString::fromUtf8(databaseVersion);
}

} // namespace

QString DatabaseLibraryVersion(const QString &databasePath, int languageIndex)
{
    const TRavoDb *db = library();
    if (!db)
        return {};
    const QByteArray path = databasePath.toLocal8Bit();
    MdbHandle handle = 0;
    // Product mask 0: the user's own database is not attached.
    if (db->Open(&handle, path.isEmpty() ? nullptr : path.constData(), 0, languageIndex, nullptr, nullptr) != 0)
        return {};
    QString version;
    db->GetVersion(handle, &version, onVersion);
    db->Close(handle);
    return version;
}

} // namespace ravo
