/*
 * Gives access to whole database tables by row number and column name, and forms the common base
 * of the material database classes. A reader loads a table into TTableRows or, grouped by a key,
 * into TDetailRows; helpers such as LanNames and Layers then turn the detail rows of one main key
 * into records. The Int, Real and Bool accessors rethrow a failed conversion as EDatabaseError
 * through Fail. Insertions go through Writer, which throws when the backend offers no writing
 * connection.
 */
#include "AbstractRavoMDB.h"

#include "MatPumpExceptions.h"
#include "NumberFormat.h"
#include "SqliteDatabase.h"

#include <algorithm>
#include <stdexcept>

namespace ravo::accessdb {

namespace {
// Handed out by reference for keys without rows, so it has to outlive the calls that return it.
const std::vector<std::size_t> kNoRows;
QString q(const std::string &s) { return QString::fromStdString(s); }
} // namespace

TTableRows::TTableRows(DbTable table) : table_(std::move(table)) {}

int TTableRows::Find(std::string_view column) const
{
    // Results are cached under the exact spelling asked for, including -1 for an absent column, so
    // a spelling is looked up in the table once. Const calls change this cache, so threads must
    // not share an object without locking.
    for (const auto &[name, index] : columns_)
        if (name == column)
            return index;
    const int index = table_.find(column);
    columns_.emplace_back(std::string(column), index);
    return index;
}

int TTableRows::Column(std::string_view column) const
{
    if (Find(column) < 0)
        table_.column(column);  // throws, naming the column, the table and the file
    return Find(column);
}

void TTableRows::Fail(std::string_view column, const char *cause) const
{
    throw EDatabaseError(QStringLiteral("The column %1 of table %2 in \"%3\": %4")
                             .arg(q(std::string(column)), q(table_.name), q(table_.file), QString::fromUtf8(cause)));
}

const DbValue &TTableRows::Value(std::size_t row, std::string_view column) const
{
    return table_.rows.at(row)[static_cast<std::size_t>(Column(column))];
}

std::int32_t TTableRows::Int(std::size_t row, std::string_view column) const
{
    try {
        return Value(row, column).asInt32();
    } catch (const std::invalid_argument &e) {
        Fail(column, e.what());
    }
}

double TTableRows::Real(std::size_t row, std::string_view column) const
{
    try {
        return Value(row, column).asReal();
    } catch (const std::invalid_argument &e) {
        Fail(column, e.what());
    }
}

std::string TTableRows::Text(std::size_t row, std::string_view column) const
{
    return Value(row, column).asText();
}

bool TTableRows::Bool(std::size_t row, std::string_view column) const
{
    try {
        return Value(row, column).asBool();
    } catch (const std::invalid_argument &e) {
        Fail(column, e.what());
    }
}

TDetailRows::TDetailRows(DbTable table, std::string_view keyColumn) : TTableRows(std::move(table))
{
    for (std::size_t r = 0; r < Count(); ++r) {
        // A row with a NULL key belongs to no main row and stays out of the groups; it can still
        // be read by its index.
        if (IsNull(r, keyColumn))
            continue;
        rows_[Int(r, keyColumn)].push_back(r);
    }
}

const std::vector<std::size_t> &TDetailRows::of(std::int64_t key) const
{
    const auto it = rows_.find(key);
    return it == rows_.end() ? kNoRows : it->second;
}

// Only a reference to event is kept, so the caller's callback must outlive this object. An empty
// callback turns reporting off.
TReadProgress::TReadProgress(const TPumpProgressEvent &event, std::size_t count) : Event_(event), Count_(count)
{
    if (Event_)
        Event_(0);
}

void TReadProgress::Step(std::size_t done)
{
    // Integer division rounds down: with 3 rows the steps report 33, 66 and 100. The test of
    // Count_ prevents a division by zero.
    if (Event_ && Count_ > 0)
        Event_(static_cast<int>(done * 100 / Count_));
}

void TReadProgress::Finish()
{
    if (Event_)
        Event_(100);
}

TAbstractRavoMDB::TAbstractRavoMDB(const std::string &FileName, DbOpenMode Mode)
    : TAbstractRavoMDB(openDatabase(FileName, Mode))
{
}

// Container is declared before FileName_ and therefore initialised first; the path must come from
// Container, as Backend has been moved from by then.
TAbstractRavoMDB::TAbstractRavoMDB(std::unique_ptr<DbBackend> Backend)
    : Container(std::move(Backend)), FileName_(Container->path())
{
}

TAbstractRavoMDB::~TAbstractRavoMDB() = default;

QString TAbstractRavoMDB::BoolToSQL(bool Value)
{
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

QString TAbstractRavoMDB::IntToSQL(std::int32_t Value)
{
    return QString::number(Value);
}

QString TAbstractRavoMDB::FloatToSQL(double Value)
{
    return FloatToStr(Value);
}

QString TAbstractRavoMDB::QuoteSQL(const QString &Text)
{
    // Doubling each quote keeps it inside the literal: O'Neil becomes 'O''Neil'.
    QString out = Text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

DbValue TAbstractRavoMDB::ReadInfo(const char *Column, bool Required)
{
    const DbTable info = Container->readTable("AA_Info");
    // A missing required column throws in column, while a missing optional one gives -1 and a
    // default DbValue, even when the table has no row.
    const int column = Required ? info.column(Column) : info.find(Column);
    if (column < 0)
        return {};
    if (info.rows.empty())
        throw EDatabaseError(QStringLiteral("The table AA_Info of \"%1\" holds no row").arg(q(FileName_)));
    return info.rows.front()[static_cast<std::size_t>(column)];
}

std::int32_t TAbstractRavoMDB::GetVersionNumber()
{
    try {
        return ReadInfo("Version_Nr", true).asInt32();
    } catch (const std::invalid_argument &e) {
        throw EDatabaseError(QStringLiteral("Version_Nr of \"%1\": %2").arg(q(FileName_), e.what()));
    }
}

std::int32_t TAbstractRavoMDB::GetStockNumber()
{
    try {
        return ReadInfo("Stock_Nr", true).asInt32();
    } catch (const std::invalid_argument &e) {
        throw EDatabaseError(QStringLiteral("Stock_Nr of \"%1\": %2").arg(q(FileName_), e.what()));
    }
}

SqliteDatabase &TAbstractRavoMDB::Writer()
{
    // Container can be null in an object built with the protected default constructor, hence the
    // test.
    SqliteDatabase *db = Container ? Container->writer() : nullptr;
    if (!db) {
        if (Container && std::string(Container->kind()) == "Access")
            refuseAccessWrite(FileName_);
        throw EDatabaseError(QStringLiteral("The database \"%1\" is open for reading only").arg(q(FileName_)));
    }
    return *db;
}

std::int32_t TAbstractRavoMDB::NewUserKey(const std::string &Table, const std::string &KeyField)
{
    // Stays null when the table has no key, which counts as 0 below.
    DbValue smallest;
    if (SqliteDatabase *db = Container->writer()) {
        smallest = db->scalar("select min(" + quoteIdentifier(KeyField) + ") as a from " + quoteIdentifier(Table));
    } else {
        const DbTable table = Container->readTable(Table);
        const int key = table.column(KeyField);
        for (const auto &row : table.rows) {
            const DbValue &v = row[static_cast<std::size_t>(key)];
            if (!v.isNull() && (smallest.isNull() || v.asInteger() < smallest.asInteger()))
                smallest = v;
        }
    }
    const std::int64_t a = smallest.isNull() ? 0 : smallest.asInteger();
    // Smallest keys of -3, 0 and 5 give -4, -1 and -1, so user keys run downwards from -1. The key
    // is not reserved: until a row with it is inserted, a second call returns the same one.
    return a - 1 < 0 ? static_cast<std::int32_t>(a - 1) : -1;
}

void TAbstractRavoMDB::InsertInto(const std::string &Table, const std::vector<std::string> &Columns,
                                  const std::vector<DbValue> &Values)
{
    // Names are quoted into the statement while values are bound: columns A and B yield two quoted
    // names and the marks "?,?". Columns and Values must agree in length and order.
    std::string columns, marks;
    for (std::size_t i = 0; i < Columns.size(); ++i) {
        columns += (i ? "," : "") + quoteIdentifier(Columns[i]);
        marks += i ? ",?" : "?";
    }
    Writer().exec("insert into " + quoteIdentifier(Table) + " (" + columns + ") Values (" + marks + ")", Values);
}

LanNameArray TAbstractRavoMDB::LanNames(const TDetailRows &Rows, std::int64_t Key)
{
    LanNameArray out;
    // A key without detail rows gives an empty result, not an error; the other helpers below
    // behave alike.
    for (std::size_t r : Rows.of(Key))
        out.push_back({Rows.Int(r, "Language_Nr"), Rows.Text(r, "Name")});
    return out;
}

std::vector<Mat_Lan> TAbstractRavoMDB::MatLans(const TDetailRows &Rows, std::int64_t Key)
{
    std::vector<Mat_Lan> out;
    for (std::size_t r : Rows.of(Key))
        out.push_back({Rows.Int(r, "Language_Nr"), Rows.Text(r, "Name"), Rows.Text(r, "Info_Text")});
    return out;
}

std::vector<std::int32_t> TAbstractRavoMDB::Keys(const TDetailRows &Rows, std::int64_t Key, const char *Column)
{
    std::vector<std::int32_t> out;
    for (std::size_t r : Rows.of(Key))
        out.push_back(Rows.Int(r, Column));
    return out;
}

std::vector<std::string> TAbstractRavoMDB::Texts(const TDetailRows &Rows, std::int64_t Key, const char *Column)
{
    std::vector<std::string> out;
    for (std::size_t r : Rows.of(Key))
        out.push_back(Rows.Text(r, Column));
    return out;
}

std::vector<Func> TAbstractRavoMDB::Functions(const TDetailRows &Rows, std::int64_t Key)
{
    std::vector<Func> out;
    for (std::size_t r : Rows.of(Key))
        out.push_back({Rows.Int(r, "Function_Nr"), Rows.Text(r, "Value_X"), Rows.Text(r, "Value_Y")});
    return out;
}

std::vector<ConstMat> TAbstractRavoMDB::Layers(const TDetailRows &Rows, std::int64_t Key, const char *ThicknessColumn)
{
    std::vector<ConstMat> out;
    for (std::size_t r : Rows.of(Key))
        out.push_back({Rows.Int(r, "Material_Nr"), Rows.Int(r, "Position_"), Rows.Text(r, ThicknessColumn), false});
    return out;
}

bool TAbstractRavoMDB::MatchesUserDefined(const DbValue &Datasource, bool UserDefined)
{
    if (Datasource.isNull())
        return false;
    // Compares two truth values: 0 with UserDefined true matches, 7 with false matches, 0 with
    // false does not.
    return (Datasource.asInteger() == 0) == UserDefined;
}

std::string TrimText(const std::string &text)
{
    std::size_t begin = 0, end = text.size();
    // The cast matters where char is signed: the bytes of non-ASCII UTF-8 letters would be
    // negative there and count as blanks. A text of blanks only ends with begin == end and gives
    // an empty string.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(begin, end - begin);
}

} // namespace ravo::accessdb
