// The DXF converter's reader: every ENTITIES section of a drawing through
// the entity handlers (unsupported entities copied as comments), the
// outlines cut into rectangles and those written as lines of the
// construction language, as dxf2ravo does it.
#include "Entries.h"
#include "FuzzSupport.h"

#include "dxfreader.h"
#include "entities.h"
#include "geometry.h"

#include <cstdio>
#include <optional>
#include <string>

namespace ravofuzz {

namespace {

using namespace dxf2ravo;

std::FILE *nowhere()
{
    static std::FILE *null = std::fopen("/dev/null", "w");
    if (!null)
        fault("cannot open /dev/null");
    return null;
}

int dxf(const std::uint8_t *data, std::size_t size)
{
    const std::string path = scratch("dxf") + "/input.dxf";
    writefile(path, data, size);
    dxf_reader r;
    if (!r.open(path))
        fault("cannot open " + path);
    if (is_binary_dxf(r))
        return kRefused;
    const entity_output output{nowhere(), true};
    label_registry labels;
    rect_list rects;
    for (;;) {
        const std::int32_t code = get_group_code(r);
        const std::optional<std::string> value = code == kNoLine ? std::nullopt : get_value_string(r);
        if (!value && !r.at_end())
            return kRefused;
        if (!value || (code == 0 && *value == "EOF"))
            break;
        if (code == 2 && *value == "ENTITIES") {
            r.clear_status();
            std::optional<rect_list> found = process_entities(r, 1.0, 1.0, output, labels);
            if (!found)
                return kRefused;
            rects.insert(rects.end(), found->begin(), found->end());
        }
    }
    // dxf2ravo writes a drawing only when it fits whole millimetres.
    translate_origin(rects);
    if (in_millimetre_range(rects))
        write_rectangles(nowhere(), rects);
    return kAccepted;
}

} // namespace

void adddxfentries(std::vector<Entry> &e)
{
    e.push_back({"dxf", dxf, {kAccepted, kRefused}});
}

} // namespace ravofuzz
