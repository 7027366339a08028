/*
 * Reads an Access file once in a bounded child process and serves its tables from the parent's
 * memory. The JetBackend constructor starts the child, where readInChild loads the file and
 * readJetTables hands each table to a ChildSink, which sends it through an Encoder as one record.
 * The child's last record is either the done mark or an error message. The parent then walks the
 * collected output with a Decoder and fills tables_, or throws EDatabaseError. userTables and
 * readTable look only at tables_, so they never go back to the file.
 */
#include "JetBackend.h"

#include "AccessText.h"
#include "BoundedChild.h"
#include "Exceptions.h"
#include "JetReading.h"
#include "MatPumpExceptions.h"

#include <QString>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <type_traits>

namespace ravo::accessdb {

namespace {

// Takes the bytes as UTF-8; system messages such as strerror's go through fromLocal8Bit instead.
QString q(const std::string &s) { return QString::fromStdString(s); }

// What the reading child writes, record by record: a kind byte, then its
// fields.  Numbers are in the machine's byte order (parent and child are
// one program).
enum Record : char {
    recordProgress = 'P',  // the child is still reading
    recordTable = 'T',     // name, columns, rows
    recordError = 'E',     // the message why the file cannot be read
    recordDone = 'Z',      // every table has been written
};

// The char base makes put() write a tag as exactly one byte, which Decoder::value reads back with
// get<char>().
enum ValueTag : char { tagNull, tagInteger, tagReal, tagText, tagBool, tagDate, tagBlob };

class Encoder {
public:
    std::string bytes;

    // The argument's type alone sets how many bytes are written, so callers cast sizes to uint64_t
    // and bool to char to match the get<T>() on the other side.
    template <class T>
    void put(T v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes.append(reinterpret_cast<const char *>(&v), sizeof v);
    }
    // The length goes first, so a text may hold zero bytes: "abc" takes 8 + 3 = 11 bytes.
    void text(const std::string &s)
    {
        put(static_cast<std::uint64_t>(s.size()));
        bytes += s;
    }
    void value(const DbValue &v)
    {
        const auto &var = v.variant();
        if (v.isNull()) {
            put(tagNull);
        } else if (v.isInteger()) {
            put(tagInteger);
            put(std::get<std::int64_t>(var));
        } else if (v.isReal()) {
            put(tagReal);
            put(std::get<double>(var));
        } else if (v.isText()) {
            put(tagText);
            text(std::get<std::string>(var));
        } else if (v.isBool()) {
            put(tagBool);
            put(static_cast<char>(std::get<bool>(var)));
        } else if (v.isDate()) {
            put(tagDate);
            put(std::get<OleDate>(var).days);
        } else {
            put(tagBlob);
            text(v.blobBytes());
        }
    }
    // Rows carry no length of their own. The decoder cuts them by the column count, so a row with
    // more or fewer values than t.columns would shift everything after it.
    void table(const DbTable &t)
    {
        put(recordTable);
        text(t.name);
        put(static_cast<std::uint64_t>(t.columns.size()));
        for (const std::string &c : t.columns)
            text(c);
        put(static_cast<std::uint64_t>(t.rows.size()));
        for (const auto &row : t.rows)
            for (const DbValue &v : row)
                value(v);
    }
};

// Reads what the child wrote; anything that does not fit the records
// throws std::out_of_range.
class Decoder {
public:
    // Keeps a reference, so the bytes must outlive the decoder.
    explicit Decoder(const std::string &bytes) : bytes_(bytes) {}

    bool atEnd() const { return at_ == bytes_.size(); }

    template <class T>
    T get()
    {
        need(sizeof(T));
        T v;
        // Fields follow each other without padding, so v may start at an unaligned address; memcpy
        // reads it from there.
        std::memcpy(&v, bytes_.data() + at_, sizeof v);
        at_ += sizeof v;
        return v;
    }
    std::string text()
    {
        const auto size = get<std::uint64_t>();
        // Without this check substr would quietly return a shorter text when the output was cut
        // off.
        need(size);
        std::string s = bytes_.substr(at_, size);
        at_ += size;
        return s;
    }
    DbValue value()
    {
        switch (get<char>()) {
        case tagNull: return DbValue();
        case tagInteger: return DbValue::integer(get<std::int64_t>());
        case tagReal: return DbValue::real(get<double>());
        case tagText: return DbValue::text(text());
        case tagBool: return DbValue::boolean(get<char>() != 0);
        case tagDate: return DbValue::date(get<double>());
        case tagBlob: return DbValue::blob(text());
        }
        throw std::out_of_range("value tag");
    }
    DbTable table(const std::string &file)
    {
        DbTable t;
        t.name = text();
        t.file = file;
        // This count needs no check of its own: each name takes at least its 8 length bytes, so
        // one that is too large soon runs out of input in text().
        const auto columns = get<std::uint64_t>();
        for (std::uint64_t c = 0; c < columns; ++c)
            t.columns.push_back(text());
        // The check divides what is left instead of multiplying the two counts, which could
        // overflow. With 3 columns and 10 bytes left, 10 / 3 = 3, so a count of 4 rows is refused.
        const auto rows = get<std::uint64_t>();
        // Every value takes at least a byte: a count beyond what is left is
        // no count.
        if (columns > 0 && rows > (bytes_.size() - at_) / columns)
            throw std::out_of_range("row count");
        for (std::uint64_t r = 0; r < rows; ++r) {
            std::vector<DbValue> row;
            row.reserve(columns);
            for (std::uint64_t c = 0; c < columns; ++c)
                row.push_back(value());
            t.rows.push_back(std::move(row));
        }
        return t;
    }

private:
    void need(std::uint64_t n) const
    {
        // at_ never passes the end, so the subtraction cannot wrap, whereas at_ + n could for a
        // huge n.
        if (n > bytes_.size() - at_)
            throw std::out_of_range("record");
    }
    const std::string &bytes_;
    std::size_t at_ = 0;
};

// The child's side: each table as one record, and a sign of life at least
// twice a second while a table is being read.
class ChildSink : public JetTableSink {
public:
    explicit ChildSink(int fd) : fd_(fd) {}

    void table(DbTable t) override
    {
        Encoder e;
        e.table(t);
        send(e.bytes);
    }
    // A progress byte can only fall between records, because table() sends its record in one
    // piece. Any send resets last_, so a finished table counts as a sign of life too.
    void progress() override
    {
        if (std::chrono::steady_clock::now() - last_ > std::chrono::milliseconds(500))
            send(std::string(1, recordProgress));
    }
    void send(const std::string &bytes)
    {
        // With the pipe gone the child cannot report anything, so it ends at once without cleanup;
        // the non-zero code makes the constructor throw.
        if (!writeAll(fd_, bytes.data(), bytes.size()))
            std::_Exit(5);
        last_ = std::chrono::steady_clock::now();
    }

private:
    int fd_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

std::string readWholeFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    if (in) {
        in.seekg(0, std::ios::end);
        // tellg gives -1 on failure, which must not reach resize. An empty file passes here and is
        // left for the layout check to refuse.
        const std::streamoff size = in.tellg();
        in.seekg(0);
        if (size >= 0) {
            bytes.resize(static_cast<std::size_t>(size));
            in.read(bytes.data(), size);
        }
    }
    // Also catches a short read, since read sets the fail state when it gets fewer bytes than
    // asked.
    if (!in)
        throw EDatabaseError(QStringLiteral("Cannot read the Access database \"%1\": %2")
                                 .arg(q(path), QString::fromLocal8Bit(std::strerror(errno))));
    return bytes;
}

// An exception cannot cross into the parent, so each one becomes the text of an error record.
// Tables sent before the failure are dropped there, because the constructor throws.
void readInChild(const std::string &path, int fd)
{
    ChildSink sink(fd);
    Encoder end;
    try {
        // Declared inside the try, so the file's bytes are freed before a handler builds its
        // message, which matters most after bad_alloc.
        std::string bytes = readWholeFile(path);
        readJetTables(path, bytes, sink);
        end.put(recordDone);
    } catch (const ravo::Exception &e) {
        end.put(recordError);
        end.text(e.Message().toStdString());
    } catch (const std::bad_alloc &) {
        end.put(recordError);
        end.text(QStringLiteral("The Access database \"%1\" cannot be read: it needs more memory than there is")
                     .arg(q(path))
                     .toStdString());
    } catch (const std::exception &e) {
        end.put(recordError);
        end.text(QStringLiteral("The Access database \"%1\" cannot be read: %2").arg(q(path), e.what()).toStdString());
    }
    sink.send(end.bytes);
}

// Words the cause when the child left no error record of its own. Exited leads to the last
// message, which also covers an exit code of 0 without the done record.
QString endMessage(const std::string &path, const ChildOutcome &o, const ChildLimits &limits)
{
    const QString file = q(path);
    switch (o.end) {
    case ChildEnd::NotStarted:
        return QStringLiteral("Cannot read the Access database \"%1\": no process can be started for it: %2")
            .arg(file, QString::fromLocal8Bit(o.error.c_str()));
    case ChildEnd::Stalled:
        return QStringLiteral("The Access database \"%1\" cannot be read: reading it made no progress for %2 s; "
                              "the file is damaged")
            .arg(file)
            .arg(limits.stallSeconds);
    case ChildEnd::TooLong:
        return QStringLiteral("The Access database \"%1\" cannot be read: reading it took longer than %2 s; "
                              "the file is damaged")
            .arg(file)
            .arg(limits.totalSeconds);
    case ChildEnd::TooMuchMemory:
        return QStringLiteral("The Access database \"%1\" cannot be read: reading it needed more than %2 MB of "
                              "memory; the file is damaged")
            .arg(file, QString::fromStdString(groupedNumber(limits.memoryBytes >> 20)));
    case ChildEnd::TooMuchOutput:
        return QStringLiteral("The Access database \"%1\" cannot be read: reading it gave more data than the file "
                              "can hold; the file is damaged")
            .arg(file);
    case ChildEnd::Died:
        return QStringLiteral("The Access database \"%1\" cannot be read: the Access library failed on it "
                              "(signal %2); the file is damaged")
            .arg(file)
            .arg(o.signal);
    case ChildEnd::Exited: break;
    }
    return QStringLiteral("The Access database \"%1\" cannot be read: the reading ended early (exit code %2)")
        .arg(file)
        .arg(o.exitCode);
}

// Does nothing when the variable is unset or empty, and a log that cannot be opened does not fail
// the reading.
void logTables(const std::string &path, const std::vector<DbTable> &tables)
{
    const char *log = std::getenv("RAVO_ACCESS_READ_LOG");
    if (!log || !*log)
        return;
    if (std::FILE *f = std::fopen(log, "a")) {
        for (const DbTable &t : tables)
            std::fprintf(f, "%s\t%s\t%zu\n", path.c_str(), t.name.c_str(), t.rows.size());
        std::fclose(f);
    }
}

} // namespace

JetBackend::JetBackend(const std::string &path, const TWorkgroupLogin *login) : DbBackend(path)
{
    // Held as a copy, so the caller's login need not outlive the backend.
    if (login)
        login_.emplace(*login);
    struct stat st {};
    // A failed stat counts as size 0 and leaves the base limits; the child then reports why the
    // file cannot be opened.
    const std::size_t size = ::stat(path.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
    ChildLimits limits;
    limits.stallSeconds = 5;
    // The limits grow with the file. For 100 MB they are 160 s in all, 1024 + 1600 = 2624 MB of
    // memory and 64 + 6400 = 6464 MB of output.
    limits.totalSeconds = 60 + static_cast<double>(size >> 20);
    limits.memoryBytes = (std::size_t(1) << 30) + 16 * size;
    limits.outputBytes = (std::size_t(64) << 20) + 64 * size;
    const ChildOutcome outcome = runBoundedChild([&path](int fd) { readInChild(path, fd); }, limits);

    // The records; a reading that did not end with its last record was cut
    // short.
    bool done = false;
    try {
        Decoder in(outcome.output);
        while (!in.atEnd() && !done) {
            switch (in.get<char>()) {
            case recordProgress: break;
            case recordTable: tables_.push_back(in.table(path)); break;
            // Not an out_of_range, so it passes the handler below, and the child's own message
            // wins over the way the child ended.
            case recordError: throw EDatabaseError(QString::fromStdString(in.text()));
            case recordDone: done = true; break;
            default: throw std::out_of_range("record kind");
            }
        }
    } catch (const std::out_of_range &) {
        // Output cut in mid-record is expected from a child that was stopped or died, so that case
        // goes on to endMessage, which names the real cause. Only after a normal exit is the
        // output itself to blame.
        if (outcome.end == ChildEnd::Exited && outcome.exitCode == 0)
            throw EDatabaseError(
                QStringLiteral("The Access database \"%1\" cannot be read: its reading gave malformed output").arg(q(path)));
    }
    // The done record alone is not enough: the child must also have exited with 0. A throw here
    // discards the tables decoded so far, so no backend exists with only some of them.
    if (!done || outcome.end != ChildEnd::Exited || outcome.exitCode != 0)
        throw EDatabaseError(endMessage(path, outcome, limits));
    logTables(path, tables_);
}

std::vector<std::string> JetBackend::userTables()
{
    std::vector<std::string> out;
    for (const DbTable &t : tables_)
        out.push_back(t.name);
    return out;
}

// Returns a copy, which the caller may change without touching tables_. Names are matched by
// sameAccessText, and the first match in the order of reading wins.
DbTable JetBackend::readTable(const std::string &name)
{
    for (const DbTable &t : tables_)
        if (sameAccessText(t.name, name))
            return t;
    throw EDatabaseError(QStringLiteral("The database \"%1\" has no table %2").arg(q(path()), q(name)));
}

} // namespace ravo::accessdb
