// The translation of the catalogue numbers of materials and constructions
// during a pump.  Each record carries one mark per catalogue entry, so that
// an entry is translated at most once: a new number that equals a source
// number not yet processed is not translated again.
#pragma once

#include <cstdint>
#include <optional>

namespace ravo::accessdb {

// Every entry equal to Old whose mark is still clear becomes New and gets
// its mark; without New (the catalogue was not written) the entry goes.
template <class Records>
void RemapCatalogues(Records &Items, std::int32_t Old, std::optional<std::int32_t> New)
{
    for (auto &item : Items) {
        item.CatalogueRemapped.resize(item.Catalogues.size(), false);
        for (std::size_t i = item.Catalogues.size(); i-- > 0;) {
            if (item.Catalogues[i] != Old || item.CatalogueRemapped[i])
                continue;
            if (New) {
                item.Catalogues[i] = *New;
                item.CatalogueRemapped[i] = true;
            } else {
                item.Catalogues.erase(item.Catalogues.begin() + static_cast<std::ptrdiff_t>(i));
                item.CatalogueRemapped.erase(item.CatalogueRemapped.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
}

} // namespace ravo::accessdb
