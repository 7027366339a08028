#include "JetBackend.h"

#include "AccessText.h"
#include "JetValues.h"
#include "MatPumpExceptions.h"

#include <QString>

#include <mdbtools.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace ravo::accessdb {

namespace {

// Texts of memo fields may be long; libmdb cuts a text at this size.
constexpr std::size_t kBindSize = 1 << 20;
// libmdb copies an OLE field in pieces of up to 64 times its default bind
// size into the column's buffer.
constexpr std::size_t kOleBufferSize = MDB_BIND_SIZE * 64 + MDB_MEMO_OVERHEAD;

MdbHandle *handle(void *p) { return static_cast<MdbHandle *>(p); }

QString q(const std::string &s) { return QString::fromStdString(s); }

// Jet 3 texts are code-page bytes; libmdb hands them over one byte per
// character, and jet3Text converts them.  Set before the first file is
// opened, as libmdb reads it when it opens a file.
void passJet3BytesThrough()
{
    static const bool done = [] {
        setenv("MDB_JET3_CHARSET", "ISO-8859-1", 1);
        return true;
    }();
    (void)done;
}

struct TableCloser {
    void operator()(MdbTableDef *t) const { mdb_free_tabledef(t); }
};

} // namespace

JetBackend::JetBackend(const std::string &path, const TWorkgroupLogin *login) : DbBackend(path)
{
    if (login)
        login_.emplace(*login);
    passJet3BytesThrough();
    MdbHandle *mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (!mdb)
        throw EDatabaseError(QStringLiteral("Cannot open the Access database \"%1\"").arg(q(path)));
    mdb_ = mdb;
    mdb_set_bind_size(mdb, kBindSize);
    mdb_set_boolean_fmt_numbers(mdb);
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        mdb_close(mdb);
        mdb_ = nullptr;
        throw EDatabaseError(QStringLiteral("Cannot read the table list of the Access database \"%1\"").arg(q(path)));
    }
    jet3_ = IS_JET3(mdb);
    codePage_ = jet3CodePage(mdb->f->code_page);
}

JetBackend::~JetBackend()
{
    if (mdb_)
        mdb_close(handle(mdb_));
}

std::vector<std::string> JetBackend::userTables()
{
    std::vector<std::string> out;
    MdbHandle *mdb = handle(mdb_);
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            out.emplace_back(entry->object_name);
    }
    return out;
}

DbTable JetBackend::readTable(const std::string &name)
{
    MdbHandle *mdb = handle(mdb_);
    MdbCatalogEntry *found = nullptr;
    for (unsigned i = 0; i < mdb->num_catalog && !found; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && sameAccessText(entry->object_name, name))
            found = entry;
    }
    if (!found)
        throw EDatabaseError(QStringLiteral("The database \"%1\" has no table %2").arg(q(path()), q(name)));
    std::unique_ptr<MdbTableDef, TableCloser> table(mdb_read_table(found));
    if (!table || !mdb_read_columns(table.get()))
        throw EDatabaseError(QStringLiteral("Cannot read the table %1 of \"%2\"").arg(q(name), q(path())));

    DbTable out;
    out.name = found->object_name;
    out.file = path();
    const unsigned n = table->num_cols;
    std::vector<MdbColumn *> columns(n);
    std::vector<std::unique_ptr<char[]>> buffers(n);
    for (unsigned c = 0; c < n; ++c) {
        MdbColumn *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
        columns[c] = col;
        out.columns.emplace_back(col->name);
        // Fixed-size numbers are read from the page; everything else is
        // taken from libmdb's buffer.
        if (isJetFixedNumber(col->col_type))
            continue;
        const std::size_t size =
            col->col_type == MDB_OLE ? kOleBufferSize : col->col_type == MDB_BOOL ? std::size_t(16) : kBindSize;
        buffers[c] = std::make_unique<char[]>(size);
        buffers[c][0] = '\0';
        mdb_bind_column(table.get(), static_cast<int>(c + 1), buffers[c].get(), nullptr);
    }
    mdb_rewind_table(table.get());
    try {
        while (mdb_fetch_row(table.get())) {
            std::vector<DbValue> row;
            row.reserve(n);
            for (unsigned c = 0; c < n; ++c) {
                MdbColumn *col = columns[c];
                const char *bound = buffers[c] ? buffers[c].get() : "";
                if (col->col_type == MDB_BOOL) {
                    row.push_back(DbValue::boolean(jetBoolean(bound)));
                } else if (col->cur_value_len <= 0) {
                    row.emplace_back();
                } else if (isJetFixedNumber(col->col_type)) {
                    row.push_back(jetFixedValue(col->col_type, mdb->pg_buf + col->cur_value_start,
                                                static_cast<std::size_t>(col->cur_value_len)));
                } else if (col->col_type == MDB_TEXT || col->col_type == MDB_MEMO) {
                    row.push_back(DbValue::text(jet3_ ? jet3Text(bound, codePage_) : std::string(bound)));
                } else if (col->col_type == MDB_NUMERIC) {
                    double value = 0;
                    if (!parseNumberText(bound, value))
                        throw EDatabaseError(QStringLiteral("The column %1 of table %2 in \"%3\" holds \"%4\", no number")
                                                 .arg(q(col->name), q(out.name), q(path()), QString::fromUtf8(bound)));
                    row.push_back(DbValue::real(value));
                } else if (col->col_type == MDB_BINARY) {
                    row.push_back(DbValue::blob(std::string(reinterpret_cast<const char *>(mdb->pg_buf) + col->cur_value_start,
                                                            static_cast<std::size_t>(col->cur_value_len))));
                } else if (col->col_type == MDB_OLE) {
                    std::size_t size = 0;
                    void *data = mdb_ole_read_full(mdb, col, &size);
                    std::string bytes(static_cast<const char *>(data), size);
                    std::free(data);
                    row.push_back(DbValue::blob(std::move(bytes)));
                } else {
                    row.push_back(DbValue::text(bound));
                }
            }
            out.rows.push_back(std::move(row));
        }
    } catch (const std::invalid_argument &e) {
        throw EDatabaseError(QStringLiteral("Cannot read the table %1 of \"%2\": %3").arg(q(name), q(path()), e.what()));
    }
    return out;
}

} // namespace ravo::accessdb
