// What the queries of the shipped database share: the callback protocol
// (one call per row, then exactly one closing call, also when the query
// fails), the catalog ids of a material or construction, and info texts.
#pragma once

#include "MdbInstance.h"
#include "sqlexec.h"

#include <string>
#include <utility>

namespace ravodb {

// Calls f when it goes out of scope: the closing call of a query, made once
// whichever way the query ends.
template <class F>
class EndCall {
public:
    explicit EndCall(F f) : f_(std::move(f)) {}
    ~EndCall() { f_(); }
    EndCall(const EndCall &) = delete;
    EndCall &operator=(const EndCall &) = delete;

private:
    F f_;
};

// Runs body(instance) for a query with a callback: -40 without a callback;
// otherwise the closing call end() comes last, also after an unknown handle
// (-1) or a failure inside body.
template <class Callback, class End, class Body>
int32_t runQuery(MdbHandle handle, Callback callback, End end, Body body) noexcept
{
    if (!callback)
        return MDB_E_CALLBACK;
    return guarded<int32_t>(MDB_E_OPEN, [&]() -> int32_t {
        EndCall closing(end);
        InstancePtr instance = getDB(handle);
        if (!instance)
            return MDB_E_INSTANCE;
        return body(*instance);
    });
}

// The result of a query whose row loop has ended: -21 when a step failed.
inline int32_t loopResult(const Statement &st)
{
    return st.failed() ? MDB_E_OPEN : MDB_OK;
}

enum class CatalogFamily { material, construction };

// Fills ids with the catalogs that hold the material or construction id.
void getCatalogsById(MdbInstance &instance, int32_t id, IARY *ids, CatalogFamily family);

// The info text of column col: empty for NULL, else the translation of
// prefix + id with the stored text kept when the translation is the key.
std::string infoText(MdbInstance &instance, const Statement &st, int col, const char *prefix, int32_t id);

} // namespace ravodb
