#include "JetReading.h"

#include "JetValues.h"
#include "MatPumpExceptions.h"

#include <QString>

#include <mdbtools.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <stdexcept>

namespace ravo::accessdb {

namespace {

// libmdb cracks a row into an array of this many fields.
constexpr unsigned kMaxColumns = MDB_MAX_COLS;
// Access allows 32 indexes on a table; a definition that claims more than
// this is damaged (libmdb would walk that many entries before the columns).
constexpr unsigned kMaxIndexes = 1000;
// The buffer of a bound column: a text field fills at most a page, which
// decodes to at most 6 KB (a Jet 4 page of UCS-2) or 4 KB (a Jet 3 page of
// code-page bytes).
constexpr std::size_t kBindSize = MDB_BIND_SIZE;
// The header of a memo or OLE field in its row.
constexpr std::size_t kLongValueHeader = MDB_MEMO_OVERHEAD;

constexpr unsigned char kPageData = 0x01;
constexpr unsigned char kPageTableDefinition = 0x02;

QString q(const std::string &s) { return QString::fromStdString(s); }
QString grouped(unsigned long long n) { return QString::fromStdString(groupedNumber(n)); }

template <class T>
T little(const unsigned char *data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

struct TableCloser {
    void operator()(MdbTableDef *t) const { mdb_free_tabledef(t); }
};

struct HandleCloser {
    void operator()(MdbHandle *m) const { mdb_close(m); }
};

// Jet 3 texts are code-page bytes; libmdb hands them over one byte per
// character, and jet3Text converts them.  libmdb reads the variable when it
// opens a file.
void passJet3BytesThrough()
{
    const char *now = std::getenv("MDB_JET3_CHARSET");
    if (!now || std::strcmp(now, "ISO-8859-1") != 0)
        setenv("MDB_JET3_CHARSET", "ISO-8859-1", 1);
}

bool bindsText(int type)
{
    return !isJetFixedNumber(type) && type != MDB_MEMO && type != MDB_OLE && type != MDB_BINARY;
}

// One reading of a file through libmdb.
class Reader {
public:
    Reader(const std::string &path, MdbHandle *mdb, const JetLayout &layout, std::size_t fileBytes, JetTableSink &sink)
        : path_(path), mdb_(mdb), layout_(layout), sink_(sink),
          // A long value is stored once; its pages cannot hold more than
          // the file.  Every value takes at least a bit of a row.
          longValueBudget_(2 * static_cast<long long>(fileBytes) + (1 << 20)),
          cellBudget_(64 * static_cast<long long>(fileBytes) + (1 << 20))
    {
    }

    // The tables of the catalogue, in its order.
    std::vector<MdbCatalogEntry> catalogue(JetTableSet set);
    // The whole table, or only the columns named in only.
    DbTable read(MdbCatalogEntry &entry, const std::vector<std::string_view> &only = {});

private:
    [[noreturn]] void damaged(const QString &what) const
    {
        throw EDatabaseError(QStringLiteral("The Access database \"%1\" is damaged: %2").arg(q(path_), what));
    }
    // A page that the file does not have, or the header page where a table
    // page belongs.
    void checkPage(const std::string &table, unsigned long long page) const
    {
        if (page == 0)
            damaged(QStringLiteral("the table %1 names page 0, the file's header, as one of its pages").arg(q(table)));
        if (page >= layout_.pages)
            throw EDatabaseError(
                QStringLiteral("The Access database \"%1\" is damaged or cut off: the table %2 needs page %3, "
                               "but the file ends with page %4")
                    .arg(q(path_), q(table))
                    .arg(page)
                    .arg(layout_.pages - 1));
    }
    void checkDefinition(const std::string &table, unsigned long page);
    void checkPageMap(const std::string &table, unsigned long definition, const MdbTableDef &def);
    void checkMapBits(const std::string &table, const unsigned char *bits, std::size_t bytes, unsigned long long first);
    DbValue value(const std::string &table, MdbColumn *col, const char *bound);
    std::string longValue(const std::string &table, const MdbColumn *col);
    std::string longValueRow(const std::string &table, const MdbColumn *col, std::uint32_t pageRow);
    std::string decodeText(const std::string &bytes) const;

    const std::string &path_;
    MdbHandle *mdb_;
    JetLayout layout_;
    JetTableSink &sink_;
    long long longValueBudget_;
    long long cellBudget_;
};

void Reader::checkDefinition(const std::string &table, unsigned long page)
{
    checkPage(table, page);
    mdb_read_pg(mdb_, page);
    const unsigned char *pg = mdb_->pg_buf;
    if (pg[0] != kPageTableDefinition)
        damaged(QStringLiteral("page %1, the definition of the table %2, holds no table definition").arg(page).arg(q(table)));
    const MdbFormatConstants *fmt = mdb_->fmt;
    const unsigned columns = little<std::uint16_t>(pg + fmt->tab_num_cols_offset);
    const std::uint32_t indexes = little<std::uint32_t>(pg + fmt->tab_num_idxs_offset);
    const std::uint32_t realIndexes = little<std::uint32_t>(pg + fmt->tab_num_ridxs_offset);
    if (columns > kMaxColumns || indexes > kMaxIndexes || realIndexes > kMaxIndexes)
        damaged(QStringLiteral("the definition of the table %1 (page %2) names %3 columns and %4 indexes")
                    .arg(q(table))
                    .arg(page)
                    .arg(columns)
                    .arg(std::max(indexes, realIndexes)));
    // The rows that hold the page maps of the table: the map of its pages
    // and the map of those with free space, which is not read here but must
    // be in the file for libmdb.
    checkPage(table, little<std::uint32_t>(pg + fmt->tab_usage_map_offset) >> 8);
    if (const std::uint32_t freeMap = little<std::uint32_t>(pg + fmt->tab_free_map_offset) >> 8; freeMap != 0)
        checkPage(table, freeMap);
    // A long definition goes on in a chain of pages.
    std::set<unsigned long> seen{page};
    for (std::uint32_t next = little<std::uint32_t>(pg + 4); next != 0;) {
        checkPage(table, next);
        if (!seen.insert(next).second)
            damaged(QStringLiteral("the definition of the table %1 loops back to page %2").arg(q(table)).arg(next));
        mdb_read_pg(mdb_, next);
        if (mdb_->pg_buf[0] != kPageTableDefinition)
            damaged(QStringLiteral("page %1, a part of the definition of the table %2, holds no table definition")
                        .arg(next)
                        .arg(q(table)));
        next = little<std::uint32_t>(mdb_->pg_buf + 4);
    }
}

void Reader::checkMapBits(const std::string &table, const unsigned char *bits, std::size_t bytes,
                          unsigned long long first)
{
    for (std::size_t i = 0; i < bytes; ++i) {
        if (bits[i] == 0)
            continue;
        for (unsigned b = 0; b < 8; ++b)
            if (bits[i] & (1u << b))
                checkPage(table, first + i * 8 + b);
    }
}

// libmdb finds a table's data pages through its page map: a bitmap in the
// map's row (kind 0) or a list of map pages that hold the bitmaps (kind 1).
void Reader::checkPageMap(const std::string &table, unsigned long definition, const MdbTableDef &def)
{
    const unsigned char *map = def.usage_map;
    const std::size_t size = def.map_sz;
    const auto broken = [&] {
        damaged(QStringLiteral("the page map of the table %1 (definition on page %2) cannot be read")
                    .arg(q(table))
                    .arg(definition));
    };
    if (!map || size < 1)
        broken();
    if (map[0] == 0) {
        if (size < 5)
            broken();
        checkMapBits(table, map + 5, size - 5, little<std::uint32_t>(map + 1));
    } else if (map[0] == 1) {
        const std::size_t bitsPerMapPage = (layout_.pageSize - 4) * 8;
        for (std::size_t m = 0; m < (size - 1) / 4; ++m) {
            const std::uint32_t mapPage = little<std::uint32_t>(map + 1 + 4 * m);
            if (mapPage == 0)
                continue;
            checkPage(table, mapPage);
            mdb_read_alt_pg(mdb_, mapPage);
            checkMapBits(table, mdb_->alt_pg_buf + 4, layout_.pageSize - 4, m * bitsPerMapPage);
        }
    } else {
        broken();
    }
}

std::string Reader::decodeText(const std::string &bytes) const
{
    std::vector<char> text(3 * bytes.size() + 16, '\0');
    mdb_unicode2ascii(mdb_, bytes.data(), bytes.size(), text.data(), text.size());
    text.back() = '\0';
    return text.data();
}

// One row of a page of long values: the page must be one, and the row on
// it.
std::string Reader::longValueRow(const std::string &table, const MdbColumn *col, std::uint32_t pageRow)
{
    const unsigned long page = pageRow >> 8;
    const unsigned row = pageRow & 0xFF;
    checkPage(table, page);
    mdb_read_alt_pg(mdb_, page);
    const unsigned char *pg = mdb_->alt_pg_buf;
    const auto bad = [&] {
        damaged(QStringLiteral("a value of the column %1 in the table %2 points to row %3 of page %4, "
                               "which holds no such long value")
                    .arg(QString::fromUtf8(col->name), q(table))
                    .arg(row)
                    .arg(page));
    };
    if (pg[0] != kPageData || std::memcmp(pg + 4, "LVAL", 4) != 0 ||
        row >= little<std::uint16_t>(pg + mdb_->fmt->row_count_offset))
        bad();
    void *buf = nullptr;
    int start = 0;
    std::size_t length = 0;
    if (mdb_find_pg_row(mdb_, static_cast<int>(pageRow), &buf, &start, &length) != 0)
        bad();
    longValueBudget_ -= static_cast<long long>(length);
    if (longValueBudget_ < 0)
        damaged(QStringLiteral("the long values of the table %1 hold more than the file").arg(q(table)));
    return std::string(static_cast<const char *>(buf) + start, length);
}

// The stored bytes of a memo or OLE field: in its row, in one row of a page
// of long values, or in a chain of such rows, each starting with the
// pointer to the next.  libmdb would end a chain early or follow it in a
// circle; here the chain must give exactly the length the field states.
std::string Reader::longValue(const std::string &table, const MdbColumn *col)
{
    const std::size_t size = static_cast<std::size_t>(col->cur_value_len);
    const unsigned char *field = mdb_->pg_buf + col->cur_value_start;
    const auto cutShort = [&] {
        damaged(QStringLiteral("a value of the column %1 in the table %2 on page %3 is cut short")
                    .arg(QString::fromUtf8(col->name), q(table))
                    .arg(mdb_->cur_pg));
    };
    if (size < kLongValueHeader)
        cutShort();
    const std::uint32_t head = little<std::uint32_t>(field);
    const std::uint32_t length = head & 0x3FFFFFFF;
    std::uint32_t next = little<std::uint32_t>(field + 4);
    if (head & 0x80000000)
        return std::string(reinterpret_cast<const char *>(field) + kLongValueHeader, size - kLongValueHeader);
    if (head & 0x40000000)
        return longValueRow(table, col, next);
    std::string bytes;
    std::set<std::uint32_t> seen;
    while (next != 0) {
        if (!seen.insert(next).second)
            damaged(QStringLiteral("a value of the column %1 in the table %2 loops back to page %3")
                        .arg(QString::fromUtf8(col->name), q(table))
                        .arg(next >> 8));
        const std::string piece = longValueRow(table, col, next);
        if (piece.size() < 4 || bytes.size() + piece.size() - 4 > length)
            cutShort();
        bytes.append(piece, 4);
        next = little<std::uint32_t>(reinterpret_cast<const unsigned char *>(piece.data()));
    }
    if (bytes.size() != length)
        cutShort();
    return bytes;
}

DbValue Reader::value(const std::string &table, MdbColumn *col, const char *bound)
{
    const int type = col->col_type;
    if (type == MDB_BOOL)
        return DbValue::boolean(jetBoolean(bound));
    if (col->cur_value_len <= 0)
        return DbValue();
    const unsigned char *field = mdb_->pg_buf + col->cur_value_start;
    if (isJetFixedNumber(type))
        return jetFixedValue(type, field, static_cast<std::size_t>(col->cur_value_len));
    if (type == MDB_BINARY)
        return DbValue::blob(std::string(reinterpret_cast<const char *>(field), static_cast<std::size_t>(col->cur_value_len)));
    if (type == MDB_OLE)
        return DbValue::blob(longValue(table, col));
    if (type == MDB_MEMO || type == MDB_TEXT) {
        const std::string text = type == MDB_MEMO ? decodeText(longValue(table, col)) : std::string(bound);
        return DbValue::text(layout_.jet3 ? jet3Text(text, jet3CodePage(mdb_->f->code_page)) : text);
    }
    if (type == MDB_NUMERIC) {
        double number = 0;
        if (!parseNumberText(bound, number))
            damaged(QStringLiteral("the column %1 of the table %2 holds \"%3\", no number")
                        .arg(QString::fromUtf8(col->name), q(table), QString::fromUtf8(bound)));
        return DbValue::real(number);
    }
    return DbValue::text(bound);
}

DbTable Reader::read(MdbCatalogEntry &entry, const std::vector<std::string_view> &only)
{
    const std::string name = entry.object_name;
    checkDefinition(name, entry.table_pg);
    std::unique_ptr<MdbTableDef, TableCloser> table(mdb_read_table(&entry));
    if (!table)
        damaged(QStringLiteral("the definition of the table %1 (page %2) cannot be read").arg(q(name)).arg(entry.table_pg));
    checkPageMap(name, entry.table_pg, *table);
    if (!mdb_read_columns(table.get()) || table->columns->len != table->num_cols)
        damaged(QStringLiteral("the columns of the table %1 (page %2) cannot be read").arg(q(name)).arg(entry.table_pg));

    DbTable out;
    out.name = name;
    out.file = path_;
    std::vector<MdbColumn *> columns;
    std::vector<std::unique_ptr<char[]>> buffers;
    for (unsigned c = 0; c < table->num_cols; ++c) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
        if (!only.empty() && std::none_of(only.begin(), only.end(), [col](std::string_view wanted) {
                return wanted == col->name;
            }))
            continue;
        columns.push_back(col);
        out.columns.emplace_back(col->name);
        buffers.emplace_back();
        // Texts and what libmdb renders as text come from its buffer;
        // numbers, binaries and long values are read from the page.
        if (bindsText(col->col_type)) {
            buffers.back() = std::make_unique_for_overwrite<char[]>(kBindSize);
            buffers.back()[0] = '\0';
            mdb_bind_column(table.get(), static_cast<int>(c + 1), buffers.back().get(), nullptr);
        }
    }

    // libmdb reads no row of a table that counts none; the rows on its
    // pages are what the table holds, and its count must agree.
    const unsigned long declared = table->num_rows;
    if (declared == 0)
        table->num_rows = 1;
    unsigned long long rows = 0;
    mdb_rewind_table(table.get());
    try {
        while (mdb_fetch_row(table.get())) {
            sink_.progress();
            if (++rows > declared)
                continue;
            cellBudget_ -= static_cast<long long>(columns.size()) + 1;
            if (cellBudget_ < 0)
                damaged(QStringLiteral("the table %1 holds more values than the file has room for").arg(q(name)));
            std::vector<DbValue> row;
            row.reserve(columns.size());
            for (std::size_t c = 0; c < columns.size(); ++c)
                row.push_back(value(name, columns[c], buffers[c] ? buffers[c].get() : ""));
            out.rows.push_back(std::move(row));
        }
    } catch (const std::invalid_argument &e) {
        damaged(QStringLiteral("the table %1 cannot be read: %2").arg(q(name), QString::fromUtf8(e.what())));
    }
    if (rows != declared)
        damaged(QStringLiteral("the table %1 counts %2 rows, but %3 rows were read").arg(q(name), grouped(declared), grouped(rows)));
    return out;
}

std::vector<MdbCatalogEntry> Reader::catalogue(JetTableSet set)
{
    // The catalogue is the table MSysObjects, whose definition is always on
    // page 2.
    MdbCatalogEntry objects{};
    objects.mdb = mdb_;
    std::snprintf(objects.object_name, sizeof objects.object_name, "%s", "MSysObjects");
    objects.object_type = MDB_TABLE;
    objects.table_pg = 2;
    static const std::vector<std::string_view> wanted{"Id", "Name", "Type", "Flags"};
    const DbTable list = read(objects, wanted);
    if (list.columns.size() != wanted.size())
        damaged(QStringLiteral("its catalogue (the table MSysObjects) lacks a column"));
    const int id = list.find("Id"), name = list.find("Name"), type = list.find("Type"), flags = list.find("Flags");
    std::vector<MdbCatalogEntry> tables;
    try {
        for (const auto &row : list.rows) {
            MdbCatalogEntry entry{};
            entry.mdb = mdb_;
            entry.object_type = static_cast<int>(row[type].asInteger() & 0x7F);
            entry.flags = static_cast<int>(row[flags].asInteger());
            entry.table_pg = static_cast<unsigned long>(row[id].asInteger() & 0x00FFFFFF);
            std::snprintf(entry.object_name, sizeof entry.object_name, "%s", row[name].asText().c_str());
            if (entry.object_type == MDB_TABLE && (set == JetTableSet::All || mdb_is_user_table(&entry)))
                tables.push_back(entry);
        }
    } catch (const std::invalid_argument &e) {
        damaged(QStringLiteral("its catalogue (the table MSysObjects) cannot be read: %1").arg(QString::fromUtf8(e.what())));
    }
    return tables;
}

} // namespace

std::string groupedNumber(unsigned long long value)
{
    const std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

JetLayout checkJetLayout(const std::string &path, std::string_view bytes)
{
    const auto refuse = [&path](const QString &why) {
        throw EDatabaseError(QStringLiteral("The Access database \"%1\" %2").arg(q(path), why));
    };
    if (bytes.size() < 0x20 || bytes[0] != 0 ||
        (bytes.substr(4, 15) != "Standard Jet DB" && bytes.substr(4, 15) != "Standard ACE DB"))
        refuse(QStringLiteral("has no Access header"));
    JetLayout layout;
    const auto format = static_cast<unsigned char>(bytes[0x14]);
    if (format == MDB_VER_JET3) {
        layout.jet3 = true;
        layout.pageSize = 2048;
    } else if (format <= MDB_VER_ACCDB_2019) {
        layout.pageSize = 4096;
    } else {
        refuse(QStringLiteral("is of an unknown format (code %1)").arg(format));
    }
    if (bytes.size() % layout.pageSize != 0)
        refuse(QStringLiteral("is cut off: %1 bytes is not a whole number of %2-byte pages")
                   .arg(grouped(bytes.size()), grouped(layout.pageSize)));
    layout.pages = bytes.size() / layout.pageSize;
    // The catalogue's definition is on page 2.
    if (layout.pages < 3)
        refuse(QStringLiteral("is cut off: its %1 bytes end before its catalogue").arg(grouped(bytes.size())));
    return layout;
}

void readJetTables(const std::string &path, std::string &bytes, JetTableSink &sink, JetTableSet set)
{
    const JetLayout layout = checkJetLayout(path, bytes);
    passJet3BytesThrough();
    std::unique_ptr<MdbHandle, HandleCloser> mdb(mdb_open_buffer(bytes.data(), bytes.size(), MDB_NOFLAGS));
    if (!mdb)
        throw EDatabaseError(QStringLiteral("Cannot open the Access database \"%1\"").arg(q(path)));
    mdb_set_bind_size(mdb.get(), kBindSize);
    mdb_set_boolean_fmt_numbers(mdb.get());
    Reader reader(path, mdb.get(), layout, bytes.size(), sink);
    for (MdbCatalogEntry &entry : reader.catalogue(set))
        sink.table(reader.read(entry));
}

} // namespace ravo::accessdb
