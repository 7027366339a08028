/*
 * Checks whether bytes are well-formed UTF-8, converts code-page text through iconv and picks a
 * code page for a language code. utf8OrCp1252 joins the first two: text that passes the check is
 * copied as it stands, and other text is converted whole as CP1252, so one call never mixes the
 * two readings. The functions share no state; each conversion opens its own iconv descriptor.
 */
#include "TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace ravo::platform {

bool isValidUtf8(std::string_view bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    std::size_t n = bytes.size(), i = 0;
    while (i < n) {
        unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        unsigned long cp;
        // C0 and C1 could only start overlong forms, so two-byte leads begin at C2.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the last byte needed: E2 82 alone gives 0 + 2 >= 2 and is
        // refused.
        if (i + static_cast<std::size_t>(extra) >= n)
            return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = p[i + static_cast<std::size_t>(k)];
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

std::string toUtf8(std::string_view bytes, const char *codePage)
{
    iconv_t cd = iconv_open("UTF-8", codePage);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("unknown code page ") + codePage);
    // A character that cannot be converted is skipped one code unit at a
    // time, so that the rest of a UTF-16 text keeps its alignment.
    const std::size_t unit = std::string_view(codePage).starts_with("UTF-16") ? 2 : 1;
    std::string out;
    out.reserve(bytes.size() * 2 + 16);
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = bytes.size();
    char buf[4096];
    while (inLeft > 0) {
        char *o = buf;
        std::size_t oLeft = sizeof buf;
        std::size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, static_cast<std::size_t>(o - buf));
        if (rc == static_cast<std::size_t>(-1)) {
            // A full buf is no bad input: iconv has advanced in and inLeft, so the next round goes
            // on from there.
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: an undefined or incomplete sequence.
            out += "\xEF\xBF\xBD";
            // The minimum keeps a UTF-16 text with an odd last byte from being read past its end.
            const std::size_t skip = std::min(unit, inLeft);
            in += skip;
            inLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char *o = buf;
    std::size_t oLeft = sizeof buf;
    // With no input, iconv writes whatever its conversion state still holds back.
    iconv(cd, nullptr, nullptr, &o, &oLeft);
    out.append(buf, static_cast<std::size_t>(o - buf));
    iconv_close(cd);
    return out;
}

std::string utf8OrCp1252(std::string_view bytes)
{
    if (isValidUtf8(bytes))
        return std::string(bytes);
    return toUtf8(bytes, "CP1252");
}

const char *codePageOfLanguage(std::string_view languageCode)
{
    if (languageCode == "pl" || languageCode == "cs")
        return "CP1250";
    if (languageCode == "ja")
        return "CP932";
    if (languageCode == "zh")
        return "CP936";
    if (languageCode == "ko")
        return "CP949";
    return "CP1252";
}

} // namespace ravo::platform
