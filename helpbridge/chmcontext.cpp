#include "chmcontext.h"

#include <chm_lib.h>

#include <memory>
#include <vector>

namespace helpbridge {

namespace {

// A context map longer than this is not a map of a help file.
constexpr LONGUINT64 kMaxMapBytes = 64u << 20;

std::uint32_t dword(const unsigned char *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

struct ChmCloser {
    void operator()(chmFile *h) const { chm_close(h); }
};

} // namespace

ChmTopic lookupTopic(const std::string &path, std::int32_t topic)
{
    std::unique_ptr<chmFile, ChmCloser> h(chm_open(path.c_str()));
    if (!h)
        return ChmTopic::unreadable;

    // The map: a DWORD with the byte count of the entries, then pairs of
    // DWORDs (context number, offset of the topic in "/#STRINGS").
    chmUnitInfo ui;
    if (chm_resolve_object(h.get(), "/#IVB", &ui) != CHM_RESOLVE_SUCCESS || ui.length < 4 ||
        ui.length > kMaxMapBytes)
        return ChmTopic::unmapped;
    std::vector<unsigned char> map(static_cast<std::size_t>(ui.length));
    const LONGINT64 got = chm_retrieve_object(h.get(), &ui, map.data(), 0, static_cast<LONGINT64>(ui.length));
    if (got < 4)
        return ChmTopic::unmapped;
    std::size_t end = static_cast<std::size_t>(got);
    const std::size_t declared = std::size_t(dword(map.data())) + 4;
    if (declared < end)
        end = declared;
    const std::uint32_t wanted = static_cast<std::uint32_t>(topic);
    for (std::size_t at = 4; at + 8 <= end; at += 8)
        if (dword(map.data() + at) == wanted)
            return ChmTopic::mapped;
    return ChmTopic::unmapped;
}

} // namespace helpbridge
