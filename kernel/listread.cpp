/*
 * Loads a whole text file into memory, indexes its lines and hands out values by position. The
 * reader's next_ is the shared cursor: getline, fixedline and a new Record start there, and a
 * Record moves it on whenever it crosses a line end, so successive reads do not overlap. Inside a
 * Record the typed calls go through next(), which leaves the item in token_ for them to convert. A
 * null value skips the conversion, and a failed conversion throws before the caller's variable is
 * written.
 */
#include "listread.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace v2d {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
// A slash ends a token too: "3/" gives the token 3 and leaves the slash for the following next()
// call, which then ends the record.
bool isSeparator(char c) { return isBlank(c) || c == ',' || c == '/'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The token as it stands in a message: quoted, control characters shown as '?',
// long tokens shortened.
std::string shown(std::string_view token)
{
    constexpr std::size_t kMaxShown = 40;
    std::string s = "\"";
    for (std::size_t i = 0; i < token.size() && i < kMaxShown; ++i) {
        // Without the unsigned cast, bytes from 0x80 up could be negative and pass the < 0x20
        // test; as it is, UTF-8 text stays readable in messages.
        unsigned char c = static_cast<unsigned char>(token[i]);
        s += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    }
    if (token.size() > kMaxShown)
        s += "...";
    s += '"';
    return s;
}

std::string readWholeFile(const std::string &path, std::string_view kind)
{
    const std::string what = std::string(kind);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw InputError(path, "the " + what + " cannot be opened: " + std::strerror(errno));
    // Opening a directory read-only succeeds, so the type is checked here, on the open descriptor
    // rather than on the path, which could meanwhile name another file.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw InputError(path, "the " + what + " is not a regular file");
    }
    std::string text;
    // The size is just a reservation; the loop below reads until read() returns 0, whatever length
    // that gives.
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // Saved first because close() may overwrite errno.
            int e = errno;
            ::close(fd);
            throw InputError(path, "the " + what + " cannot be read: " + std::strerror(e));
        }
        if (got == 0)
            break;
        text.append(buf, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

// Integer token: optional sign and digits only.  Returns an empty message on
// success.
const char *parseInteger(std::string_view t, long long lo, long long hi, long long &value)
{
    // There are three outcomes: "" for success, a text for a malformed token, and nullptr for a
    // value outside lo..hi. value is written on success alone.
    std::size_t p = 0;
    bool neg = false;
    if (p < t.size() && (t[p] == '+' || t[p] == '-'))
        neg = t[p++] == '-';
    if (p == t.size())
        return "is not an integer";
    for (std::size_t q = p; q < t.size(); ++q) {
        if (!isDigit(t[q]))
            return t.find('.') != std::string_view::npos ? "has a decimal point where an integer is due"
                                                         : "is not an integer";
    }
    unsigned long long mag = 0;
    auto res = std::from_chars(t.data() + p, t.data() + t.size(), mag);
    // The magnitude is compared without its sign so that the lowest value passes: for a 2-byte
    // integer "-32768" meets the limit 32768, while "32768" meets 32767 and is refused. This
    // relies on lo <= 0 <= hi; a lower bound above 0 would not be enforced.
    const unsigned long long limit = neg ? static_cast<unsigned long long>(-lo) : static_cast<unsigned long long>(hi);
    if (res.ec != std::errc() || mag > limit)
        return nullptr; // out of range: the caller names the range
    value = neg ? -static_cast<long long>(mag) : static_cast<long long>(mag);
    return "";
}

// Decimal exponent of the leading nonzero digit of a normalised real text
// (digits, an optional '.', an optional 'e' with a signed exponent).
long decimalExponent(const std::string &s)
{
    std::size_t e = s.find('e');
    std::string_view mant = std::string_view(s).substr(0, e);
    long exp = 0;
    if (e != std::string::npos) {
        std::string_view x = std::string_view(s).substr(e + 1);
        bool neg = !x.empty() && x[0] == '-';
        if (!x.empty() && (x[0] == '+' || x[0] == '-'))
            x.remove_prefix(1);
        long long v = 0;
        auto res = std::from_chars(x.data(), x.data() + x.size(), v);
        // An exponent too long even for long long is capped as well; parseReal looks at nothing
        // but the sign of the result.
        if (res.ec != std::errc() || v > 100000)
            v = 100000;
        exp = static_cast<long>(neg ? -v : v);
    }
    std::size_t point = mant.find('.');
    if (point == std::string_view::npos)
        point = mant.size();
    std::size_t first = mant.find_first_not_of("0.");
    if (first == std::string_view::npos)
        return 0;
    // For "123.4" first is 0 and point is 3, giving 2; for "0.00025" first is 5 and point is 1,
    // giving -4.
    long pos = first < point ? static_cast<long>(point - first) - 1 : -static_cast<long>(first - point);
    return exp + pos;
}

// Real token: [sign] (digits [. digits] | . digits) [exponent], the exponent
// being E, D or Q (either case) with an optional sign and digits, or a sign
// and digits directly; or Inf, Infinity, NaN.  Returns false when the token
// has another form or the value is too large for an 8-byte real.
bool parseReal(std::string_view t, double &value, bool &overflow)
{
    overflow = false;
    // s collects a spelling that std::from_chars accepts, with the sign kept apart in neg:
    // "-1.5D3" becomes "1.5e3" and "2.5-3" becomes "2.5e-3".
    std::string s;
    s.reserve(t.size() + 2);
    std::size_t p = 0;
    bool neg = false;
    if (p < t.size() && (t[p] == '+' || t[p] == '-'))
        neg = t[p++] == '-';
    std::string_view rest = t.substr(p);
    auto lowerEquals = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if ((a[i] | 0x20) != b[i])
                return false;
        return true;
    };
    if (lowerEquals(rest, "inf") || lowerEquals(rest, "infinity")) {
        value = neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return true;
    }
    if (lowerEquals(rest, "nan")) {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    std::size_t digits = 0;
    while (p < t.size() && isDigit(t[p])) {
        s += t[p++];
        ++digits;
    }
    if (p < t.size() && t[p] == '.') {
        s += t[p++];
        while (p < t.size() && isDigit(t[p])) {
            s += t[p++];
            ++digits;
        }
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // "D3" fail.
    if (digits == 0)
        return false;
    if (p < t.size()) {
        char c = t[p];
        if (c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == 'q' || c == 'Q')
            ++p;
        else if (c != '+' && c != '-')
            return false;
        s += 'e';
        // When the exponent began with a bare sign, p still stands on that sign and it is copied
        // here.
        if (p < t.size() && (t[p] == '+' || t[p] == '-')) {
            s += t[p++];
        }
        if (p == t.size())
            return false;
        while (p < t.size()) {
            if (!isDigit(t[p]))
                return false;
            s += t[p++];
        }
    }
    double v = 0.0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (res.ptr != s.data() + s.size())
        return false;
    // from_chars reports too large and too small with the same error, so the decimal exponent
    // decides: "1e400" gives 400 and is an overflow, "1e-400" gives -400 and becomes 0.
    if (res.ec == std::errc::result_out_of_range) {
        // A value too small for an 8-byte real becomes 0, one too large is an error.
        if (decimalExponent(s) >= 0) {
            overflow = true;
            return false;
        }
        v = 0.0;
    } else if (res.ec != std::errc()) {
        return false;
    }
    value = neg ? -v : v;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------

ListReader::ListReader(std::string path, std::string_view kind)
    : path_(std::move(path)), text_(readWholeFile(path_, kind))
{
    // Split into lines at LF, CR LF or CR; a last line without a line end counts.
    std::size_t start = 0;
    const std::size_t n = text_.size();
    for (std::size_t i = 0; i < n; ++i) {
        char c = text_[i];
        if (c == '\n' || c == '\r') {
            lines_.push_back({start, i - start});
            // Skipping the LF of a CR LF pair keeps it from adding an empty line: "a\r\nb" gives
            // the spans {0,1} and {3,1}.
            if (c == '\r' && i + 1 < n && text_[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    // A file that ends in a line end gets no extra empty line, and an empty file has no lines, so
    // its first read meets the end of the file.
    if (start < n)
        lines_.push_back({start, n - start});
}

void ListReader::fail(std::string_view what, int line, std::string_view message) const
{
    std::string m(what);
    if (line > 0)
        m += ", line " + std::to_string(line);
    m += ": ";
    m += message;
    throw InputError(path_, m);
}

void ListReader::endOfFile(std::string_view what, std::string_view name) const
{
    std::string m(what);
    m += ": the file ends after line " + std::to_string(lines_.size());
    if (!name.empty()) {
        m += " before ";
        m += name;
        m += " is read";
    }
    throw ListEndOfFile(path_, m);
}

// Record cannot be copied or moved; returning it as a temporary builds it directly in the caller's
// variable.
ListReader::Record ListReader::record(std::string_view what) { return Record(*this, what); }

std::string ListReader::getline(std::string_view what)
{
    if (atEnd())
        endOfFile(what, "");
    return std::string(line(next_++));
}

std::string ListReader::fixedline(std::string_view what, std::size_t width)
{
    std::string s = getline(what);
    // resize both cuts a longer line and pads a shorter one; width counts bytes.
    s.resize(width, ' ');
    return s;
}

// ---------------------------------------------------------------------------

ListReader::Record::Record(ListReader &reader, std::string_view what)
    : r_(reader), what_(what), line_(reader.next_), valueLine_(reader.next_)
{
    if (r_.atEnd())
        r_.endOfFile(what_, "");
    // The line is claimed at once, so a record that takes no value still uses it up.
    r_.next_ = line_ + 1;
}

// Nothing is left to hand back: next_ was already advanced with each line the record entered.
ListReader::Record::~Record() = default;

void ListReader::Record::fail(std::string_view name, std::string_view message) const
{
    std::string m(name);
    m += ": ";
    m += message;
    r_.fail(what_, valueLine_ + 1, m);
}

void ListReader::Record::badToken(std::string_view name, std::string_view message) const
{
    // token_ must already hold the offending item when this is called.
    fail(name, shown(token_) + " " + std::string(message));
}

void ListReader::Record::scanQuoted(char quote, std::string_view name)
{
    // pos_ is just after the opening quote.  A text may go on over a line end,
    // which is not part of it.
    quoted_.clear();
    for (;;) {
        std::string_view ln = r_.line(line_);
        while (pos_ < ln.size()) {
            char c = ln[pos_++];
            if (c != quote) {
                quoted_ += c;
                continue;
            }
            // 'it''s' yields it's. A quote that is the last character of its line closes the text,
            // even if the next line begins with a quote.
            if (pos_ < ln.size() && ln[pos_] == quote) {
                quoted_ += quote;
                ++pos_;
                continue;
            }
            // token_ is a view of quoted_, valid until the next scanQuoted, which covers the
            // further copies of r*'text'. It is set before the check so that the message can show
            // it.
            token_ = quoted_;
            if (pos_ < ln.size() && !isSeparator(ln[pos_]))
                badToken(name, "has characters right after its closing quote");
            return;
        }
        if (line_ + 1 >= static_cast<int>(r_.lines_.size()))
            r_.endOfFile(what_, name);
        ++line_;
        pos_ = 0;
        r_.next_ = line_ + 1;
    }
}

bool ListReader::Record::next(std::string_view name)
{
    // Earlier state comes before new scanning: a slash already met, then copies still owed by a
    // repeat count, then the text itself.
    if (slash_)
        return false;
    // After 3*1.5 the first call leaves repeat_ at 2; the next two calls return the same token_
    // without moving pos_.
    if (repeat_ > 0) {
        --repeat_;
        return !repeatNull_;
    }
    for (;;) {
        std::string_view ln = r_.line(line_);
        while (pos_ < ln.size() && isBlank(ln[pos_]))
            ++pos_;
        if (pos_ >= ln.size()) {
            // A line end is a blank: go on with the next line.
            if (line_ + 1 >= static_cast<int>(r_.lines_.size()))
                r_.endOfFile(what_, name);
            // next_ follows line_, so the next record starts after the last line entered here.
            // afterComma_ survives the line end.
            ++line_;
            pos_ = 0;
            r_.next_ = line_ + 1;
            continue;
        }
        const char c = ln[pos_];
        if (c == ',') {
            ++pos_;
            // In "1,,2" the first comma merely ends the 1 and the second one gives a null value;
            // the 2 is then the third item. A comma right after a value is never a null value by
            // itself.
            if (atStart_ || afterComma_) {
                atStart_ = false;
                afterComma_ = true;
                valueLine_ = line_;
                return false;
            }
            afterComma_ = true;
            continue;
        }
        if (c == '/') {
            slash_ = true;
            return false;
        }
        atStart_ = false;
        afterComma_ = false;
        valueLine_ = line_;

        // r*v, r*'text' or r* (r null values).
        std::size_t q = pos_;
        // A look-ahead: for a plain 12 no '*' follows, pos_ has not moved, and the digits are read
        // again below as the value.
        while (q < ln.size() && isDigit(ln[q]))
            ++q;
        long count = 1;
        if (q > pos_ && q < ln.size() && ln[q] == '*') {
            std::string_view rtext = ln.substr(pos_, q - pos_);
            long long r = 0;
            const char *msg = parseInteger(rtext, 0, std::numeric_limits<std::int32_t>::max(), r);
            // nullptr has to be tested before *msg is read. A count of 0 passes the parser's lower
            // bound and is caught by r < 1.
            if (msg == nullptr || *msg != '\0' || r < 1) {
                token_ = ln.substr(pos_, q + 1 - pos_);
                badToken(name, "has a repeat count that is not a positive integer");
            }
            count = static_cast<long>(r);
            pos_ = q + 1;
            // Besides recognising r*, this guarantees that ln[pos_] exists and is no separator
            // below, so an unquoted token has at least one character.
            if (pos_ >= ln.size() || isSeparator(ln[pos_])) {
                repeat_ = count - 1;
                repeatNull_ = true;
                return false;
            }
        }
        if (ln[pos_] == '\'' || ln[pos_] == '"') {
            char quote = ln[pos_++];
            // The text may end on a later line; ln still refers to the old one and must not be
            // used after this call.
            scanQuoted(quote, name);
        } else {
            std::size_t e = pos_;
            while (e < ln.size() && !isSeparator(ln[e]))
                ++e;
            token_ = ln.substr(pos_, e - pos_);
            pos_ = e;
        }
        repeat_ = count - 1;
        repeatNull_ = false;
        return true;
    }
}

// Shared by integer and shortint: the limits come from T and v is assigned after both checks.
// badToken does not return, so msg is not null when it is dereferenced.
template <class T>
ListReader::Record &ListReader::Record::integral(T &v, std::string_view name, std::string_view range)
{
    if (!next(name))
        return *this;
    long long x = 0;
    const char *msg = parseInteger(token_, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), x);
    if (msg == nullptr)
        badToken(name, range);
    if (*msg != '\0')
        badToken(name, msg);
    v = static_cast<T>(x);
    return *this;
}

ListReader::Record &ListReader::Record::integer(std::int32_t &v, std::string_view name)
{
    return integral(v, name, "does not fit a 4-byte integer (-2147483648..2147483647)");
}

ListReader::Record &ListReader::Record::shortint(std::int16_t &v, std::string_view name)
{
    return integral(v, name, "does not fit a 2-byte integer (-32768..32767)");
}

ListReader::Record &ListReader::Record::real(double &v, std::string_view name)
{
    if (!next(name))
        return *this;
    double x = 0.0;
    bool overflow = false;
    if (!parseReal(token_, x, overflow))
        badToken(name, overflow ? "is too large for an 8-byte real" : "is not a real number");
    v = x;
    return *this;
}

ListReader::Record &ListReader::Record::logical(bool &v, std::string_view name)
{
    if (!next(name))
        return *this;
    // ".TRUE.", "t" and "True" all give true, since nothing after the deciding letter is looked
    // at. An empty quoted text yields '\0' and is refused.
    std::size_t p = (!token_.empty() && token_[0] == '.') ? 1 : 0;
    char c = p < token_.size() ? token_[p] : '\0';
    if (c == 'T' || c == 't')
        v = true;
    else if (c == 'F' || c == 'f')
        v = false;
    else
        badToken(name, "is not a logical value (T or F)");
    return *this;
}

ListReader::Record &ListReader::Record::text(std::string &v, std::size_t width, std::string_view name)
{
    if (!next(name))
        return *this;
    // token_[n] is the first byte left out; while it is a continuation byte, the cut moves back.
    // "Größe" at width 3 would split the ö, so n drops to 2 and "Gr" remains.
    std::size_t n = std::min(width, token_.size());
    // Do not cut a UTF-8 character in two.
    while (n > 0 && n < token_.size() && (static_cast<unsigned char>(token_[n]) & 0xC0) == 0x80)
        --n;
    v.assign(token_.substr(0, n));
    return *this;
}

} // namespace v2d
