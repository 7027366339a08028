#include "MdbInstance.h"

#include "history.h"

#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace ravodb {

namespace {

// The handles in use.  Handles are small positive integers, counted up and
// not reused while the process runs, so that a stale handle does not reach a
// later instance.
struct Registry {
    std::mutex lock;
    std::map<MdbHandle, InstancePtr> instances;
    MdbHandle next = 1;
};

Registry &registry()
{
    static Registry r;
    return r;
}

std::mutex &globalErrorLock()
{
    static std::mutex m;
    return m;
}

std::string &globalErrorText()
{
    static std::string text;
    return text;
}

// Handles stay within 31 bits: the Java callers keep them in an int.
constexpr MdbHandle kLastHandle = 0x7fffffff;

} // namespace

std::string format(const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string out;
    if (n > 0) {
        std::vector<char> buf(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, again);
        out.assign(buf.data(), static_cast<std::size_t>(n));
    }
    va_end(again);
    return out;
}

MdbInstance::~MdbInstance()
{
    for (AttachedFiles *files : {&mainFiles, &userFiles}) {
        // Each poll stops and each update callback gets its end call.
        for (auto &[alias, attachment] : files->byAlias)
            endAttachment(*attachment);
        files->byAlias.clear();
        files->aliasByFile.clear();
    }
    // Statements are finalized within each operation; the results of closing
    // are not needed.
    sqlite3_close_v2(db);
    sqlite3_close_v2(userDb);
}

void MdbInstance::setMessage(std::string text)
{
    std::lock_guard hold(errorLock_);
    errorText_ = std::move(text);
}

std::string MdbInstance::message() const
{
    std::lock_guard hold(errorLock_);
    return errorText_;
}

void MdbInstance::clearMessage()
{
    std::lock_guard hold(errorLock_);
    errorText_.clear();
}

void setMessageGlobal(std::string text)
{
    std::lock_guard hold(globalErrorLock());
    globalErrorText() = std::move(text);
}

std::string messageGlobal()
{
    std::lock_guard hold(globalErrorLock());
    return globalErrorText();
}

std::mutex &globalLock()
{
    return registry().lock;
}

InstancePtr findInstance(MdbHandle handle)
{
    Registry &r = registry();
    std::lock_guard hold(r.lock);
    auto it = r.instances.find(handle);
    return it == r.instances.end() ? nullptr : it->second;
}

InstancePtr getDB(MdbHandle handle)
{
    Registry &r = registry();
    InstancePtr found;
    bool initialized;
    {
        std::lock_guard hold(r.lock);
        initialized = !r.instances.empty();
        if (auto it = r.instances.find(handle); it != r.instances.end())
            found = it->second;
    }
    if (!initialized) {
        setMessageGlobal("RAVODB-Error (getDB): not initialized");
        return nullptr;
    }
    if (!found) {
        setMessageGlobal(format("RAVODB-Error (getDB): no such id (%ld)", static_cast<long>(handle)));
        return nullptr;
    }
    found->clearMessage();
    return found;
}

int32_t e_instance(MdbHandle handle)
{
    setMessageGlobal(format("RAVODB-Error: no such instance (%ld)", static_cast<long>(handle)));
    return MDB_E_INSTANCE;
}

int32_t e_sync(MdbInstance &instance, const std::string &alias)
{
    instance.setMessage(format("RAVODB-Error: (%s) not synchronized", alias.c_str()));
    return MDB_E_SYNC;
}

MdbHandle registerInstance(InstancePtr instance)
{
    Registry &r = registry();
    // The caller holds r.lock.
    MdbHandle handle = r.next;
    while (r.instances.count(handle))
        handle = handle >= kLastHandle ? 1 : handle + 1;
    r.next = handle >= kLastHandle ? 1 : handle + 1;
    instance->handle = handle;
    r.instances.emplace(handle, std::move(instance));
    return handle;
}

int32_t dbClose(MdbHandle handle)
{
    if (!getDB(handle))
        return e_instance(handle);
    InstancePtr closing;
    {
        Registry &r = registry();
        std::lock_guard hold(r.lock);
        auto it = r.instances.find(handle);
        if (it == r.instances.end())
            return e_instance(handle);  // closed by another thread meanwhile
        closing = std::move(it->second);
        r.instances.erase(it);
    }
    // The instance ends here, or when the last operation still using it
    // returns.
    closing.reset();
    dbClearError(handle);
    return MDB_OK;
}

const char *dbGetLastError(MdbHandle handle)
{
    // A copy per thread: valid until this thread's next call, whatever other
    // threads do to the texts meanwhile.
    thread_local std::string copy;
    InstancePtr instance = findInstance(handle);
    copy = instance ? instance->message() : messageGlobal();
    return copy.c_str();
}

void dbClearError(MdbHandle handle)
{
    if (InstancePtr instance = findInstance(handle))
        instance->clearMessage();
    setMessageGlobal({});
}

} // namespace ravodb

using namespace ravodb;

extern "C" {

int32_t mdbClose(MdbHandle handle)
{
    return guarded<int32_t>(MDB_E_INSTANCE, [&] { return dbClose(handle); });
}

const char *mdbGetLastError(MdbHandle handle)
{
    return guarded<const char *>("", [&] { return dbGetLastError(handle); });
}

void mdbClearError(MdbHandle handle)
{
    guarded<int>(0, [&] {
        dbClearError(handle);
        return 0;
    });
}

} // extern "C"
