/*
 * Keeps the registered climates in one map from id to owning pointer; find lends out raw pointers
 * that stay valid until remove or clear.
 */
#include "ClimateRegistry.h"

#include <climits>
#include <cstdlib>

namespace ravoclimate {

namespace {
constexpr int kRandomCandidates = 1001;
constexpr int kRandomRange = 1000;
} // namespace

ClimateRegistry &ClimateRegistry::instance()
{
    static ClimateRegistry registry;
    return registry;
}

int ClimateRegistry::insert(std::unique_ptr<Climate> climate, long long ownNumber)
{
    int id = -1;
    // The range test comes before the narrowing to int, so a number above INT_MAX cannot turn into
    // another id and gets a drawn one.
    if (ownNumber > 0 && ownNumber <= INT_MAX && !climates_.count(int(ownNumber))) {
        id = int(ownNumber);
    } else {
        for (int i = 0; i < kRandomCandidates; ++i) {
            // Gives 1 to 1000. Draws may repeat, so all 1001 can miss a number that is still free.
            int candidate = std::rand() % kRandomRange + 1;
            if (!climates_.count(candidate)) {
                id = candidate;
                break;
            }
        }
    }
    if (id < 0)
        return -1;
    climates_.emplace(id, std::move(climate));
    return id;
}

Climate *ClimateRegistry::find(int id) const
{
    auto it = climates_.find(id);
    return it == climates_.end() ? nullptr : it->second.get();
}

bool ClimateRegistry::remove(int id)
{
    auto it = climates_.find(id);
    if (it == climates_.end())
        return false;
    const Climate *gone = it->second.get();
    // Derived climates hold plain pointers to their parent, so these are dropped before erase
    // deletes it.
    for (auto &[otherId, other] : climates_)
        if (other.get() != gone)
            other->forgetParent(gone);
    climates_.erase(it);
    return true;
}

void ClimateRegistry::clear()
{
    climates_.clear();
}

} // namespace ravoclimate
