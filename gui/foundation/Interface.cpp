/*
 * Keeps one process-wide table from GUID to cast function, filled during static initialisation by
 * RAVO_REGISTER_INTERFACE and searched in order under one mutex. GUIDs are also written as text
 * and generated here.
 */
#include "Interface.h"

#include <QUuid>

#include <mutex>
#include <vector>

namespace ravo {

namespace {

struct Entry {
    TGUID iid;
    TInterfaceCaster caster;
};

std::vector<Entry> &registry()
{
    // A function-local static is built on first use, so a registration made by another file's
    // static initialiser finds the table ready.
    static std::vector<Entry> r;
    return r;
}

std::mutex &registryMutex()
{
    static std::mutex m;
    return m;
}

} // namespace

bool RegisterInterfaceCaster(const TGUID &iid, TInterfaceCaster caster)
{
    std::lock_guard lock(registryMutex());
    for (Entry &e : registry())
        if (e.iid == iid) {
            // A repeated GUID replaces its cast, which keeps one entry per GUID.
            e.caster = caster;
            return true;
        }
    registry().push_back({iid, caster});
    return true;
}

TInterfaceCaster FindInterfaceCaster(const TGUID &iid)
{
    std::lock_guard lock(registryMutex());
    for (const Entry &e : registry())
        if (e.iid == iid)
            return e.caster;
    return nullptr;
}

QString GUIDToString(const TGUID &g)
{
    static const char kHex[] = "0123456789ABCDEF";
    QString s = QStringLiteral("{");
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the groups 8-4-4-4-12.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            s += u'-';
        s += QChar(kHex[g.Bytes[static_cast<std::size_t>(i)] >> 4]);
        s += QChar(kHex[g.Bytes[static_cast<std::size_t>(i)] & 15]);
    }
    s += u'}';
    return s;
}

TGUID NewGUID()
{
    QByteArray raw = QUuid::createUuid().toRfc4122();
    TGUID g;
    for (int i = 0; i < 16 && i < raw.size(); ++i)
        g.Bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(raw[i]);
    return g;
}

} // namespace ravo
