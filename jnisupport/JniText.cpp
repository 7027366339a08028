/*
 * Converts text between Java's UTF-16 and the UTF-8 of C strings, by hand because JNI's own UTF
 * functions use a modified encoding. utf8Of refuses text it cannot pass on and leaves an exception
 * pending, while javaString accepts any bytes.
 */
#include "JniText.h"

#include "JniBuffers.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace ravo::jni {

namespace {

// The lead byte tells the length and each further byte carries six bits: 0x20AC becomes E2 82 AC.
void appendUtf8(std::string &out, std::uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

bool utf8Of(JNIEnv *env, jstring text, const char *argument, const char *native, Utf8Text &name)
{
    std::string &out = name.text;
    // Null is a success with empty text, so isNull is what tells it from an empty string.
    name.isNull = text == nullptr;
    out.clear();
    if (name.isNull)
        return true;
    try {
        const jsize length = env->GetStringLength(text);
        std::vector<jchar> units(static_cast<std::size_t>(length));
        env->GetStringRegion(text, 0, length, units.data());
        if (env->ExceptionCheck())
            return false;
        for (std::size_t i = 0; i < units.size(); ++i) {
            std::uint32_t c = units[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                // The pair D83D DE00 gives 0x1F600. A surrogate without its partner becomes U+FFFD
                // below.
                c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                ++i;
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                c = 0xFFFD;
            }
            // A zero inside the text would end it early for a reader of C strings.
            if (c == 0) {
                raise(env, "java/lang/IllegalArgumentException",
                      std::string("argument \"") + argument + "\" of \"" + native + "\" contains a zero character");
                return false;
            }
            appendUtf8(out, c);
        }
        return true;
    } catch (const std::bad_alloc &) {
        raise(env, "java/lang/OutOfMemoryError",
              std::string("Failed to get UTF-8 chars for argument \"") + argument + "\" in native dispatcher for \"" +
                  native + "\"");
        return false;
    }
}

jstring javaString(JNIEnv *env, const char *text)
{
    if (!text)
        return nullptr;
    std::vector<jchar> units;
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    const std::size_t n = std::strlen(text);
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        std::uint32_t cp = c;
        std::size_t len = 1;
        // C0 and C1 could only begin overlong forms, and nothing above F4 begins a valid
        // character.
        if (c >= 0xC2 && c <= 0xF4) {
            const std::size_t need = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            bool ok = i + need <= n;
            for (std::size_t k = 1; ok && k < need; ++k)
                ok = (s[i + k] & 0xC0) == 0x80;
            if (ok) {
                cp = need == 2 ? c & 0x1F : need == 3 ? c & 0x0F : c & 0x07;
                for (std::size_t k = 1; k < need; ++k)
                    cp = (cp << 6) | (s[i + k] & 0x3F);
                const bool overlong = (need == 3 && cp < 0x800) || (need == 4 && (cp < 0x10000 || cp > 0x10FFFF));
                const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
                // A malformed sequence yields its first byte as a character of the same value, and
                // decoding resumes at the next byte: a lone E9 becomes U+00E9.
                if (overlong || surrogate)
                    cp = c;
                else
                    len = need;
            }
        }
        if (cp >= 0x10000) {
            // Beyond 16 bits a pair is needed: 0x1F600 becomes D83D DE00.
            cp -= 0x10000;
            units.push_back(jchar(0xD800 + (cp >> 10)));
            units.push_back(jchar(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(jchar(cp));
        }
        i += len;
    }
    // data() of an empty vector may be null, so NewString gets a valid address along with length
    // 0.
    static const jchar none = 0;
    return env->NewString(units.empty() ? &none : units.data(), jsize(units.size()));
}

} // namespace ravo::jni
