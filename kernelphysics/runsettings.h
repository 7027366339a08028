// The environment variables that set how the kernels' threads wait and how
// many of them work, read the way the OpenMP run time reads its own: blanks
// around a value do not count, words compare in any case.  Shared by both
// kernels so that one setting means the same to each.
#pragma once

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

namespace kernelphysics {

inline std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

inline bool sameword(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    return true;
}

// A spin count as GOMP_SPINCOUNT gives it: "infinite" or "infinity", or a
// whole number with an optional k, M, G or T (thousands, millions ...).
// kUnlimitedSpins stands for no end and for every count too large to hold;
// nothing for a text that is no spin count.
inline constexpr std::uint64_t kUnlimitedSpins = std::numeric_limits<std::uint64_t>::max();

inline std::optional<std::uint64_t> spincount(std::string_view text)
{
    const std::string_view s = trimmed(text);
    if (sameword(s, "infinite") || sameword(s, "infinity"))
        return kUnlimitedSpins;
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s.front())))
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec == std::errc::result_out_of_range)
        value = kUnlimitedSpins;
    const std::string_view unit = trimmed(std::string_view(end, static_cast<std::size_t>(s.data() + s.size() - end)));
    std::uint64_t scale = 1;
    if (unit.size() == 1) {
        switch (std::tolower(static_cast<unsigned char>(unit.front()))) {
        case 'k': scale = 1000ULL; break;
        case 'm': scale = 1000000ULL; break;
        case 'g': scale = 1000000000ULL; break;
        case 't': scale = 1000000000000ULL; break;
        default: return std::nullopt;
        }
    } else if (!unit.empty()) {
        return std::nullopt;
    }
    return value > kUnlimitedSpins / scale ? kUnlimitedSpins : value * scale;
}

// A whole number of at least 1 from the environment variable name, else
// fallback (unset, no number, or below 1).
inline int positivesetting(const char *name, int fallback)
{
    const char *text = std::getenv(name);
    if (!text)
        return fallback;
    int value = 0;
    const char *end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end && value >= 1 ? value : fallback;
}

} // namespace kernelphysics
