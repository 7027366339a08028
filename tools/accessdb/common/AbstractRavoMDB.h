// The base of every material database class: the connection to one file
// (Container), the literal forms of values, the next free user key and the
// version information of AA_Info, and the helpers with which the readers
// walk main rows and their detail rows.
#pragma once

#include "DbBackend.h"
#include "InterfaceDBMatPump.h"

#include <QString>

#include <functional>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ravo::accessdb {

class SqliteDatabase;

// The rows of one table with their fields read by column name (compared
// without regard to case, resolved once).  A missing column or a value that
// cannot be read as asked throws EDatabaseError naming the column, the
// table and the file.
class TTableRows {
public:
    explicit TTableRows(DbTable table);
    const DbTable &Table() const { return table_; }
    std::size_t Count() const { return table_.rows.size(); }
    bool HasColumn(std::string_view column) const { return Find(column) >= 0; }

    const DbValue &Value(std::size_t row, std::string_view column) const;
    std::int32_t Int(std::size_t row, std::string_view column) const;
    double Real(std::size_t row, std::string_view column) const;
    std::string Text(std::size_t row, std::string_view column) const;
    bool Bool(std::size_t row, std::string_view column) const;
    bool IsNull(std::size_t row, std::string_view column) const { return Value(row, column).isNull(); }

protected:
    [[noreturn]] void Fail(std::string_view column, const char *cause) const;

private:
    int Find(std::string_view column) const;  // -1 when absent
    int Column(std::string_view column) const;

    DbTable table_;
    mutable std::vector<std::pair<std::string, int>> columns_;
};

// The rows of a detail table grouped by their key column, each group in
// physical order.
class TDetailRows : public TTableRows {
public:
    TDetailRows(DbTable table, std::string_view keyColumn);
    // Indices of the rows whose key is key.
    const std::vector<std::size_t> &of(std::int64_t key) const;
    bool contains(std::int64_t key) const { return !of(key).empty(); }

private:
    std::unordered_map<std::int64_t, std::vector<std::size_t>> rows_;
};

// The reading operations' progress: 0 first, Trunc(100 i / n) after the
// i-th of n rows, 100 at the end.
class TReadProgress {
public:
    TReadProgress(const TPumpProgressEvent &event, std::size_t count);
    void Step(std::size_t done);  // after row number done (1-based)
    void Finish();

private:
    const TPumpProgressEvent &Event_;
    std::size_t Count_;
};

class TAbstractRavoMDB : public IDBMapPump {
public:
    // Connects to the database (by its content: an Access file or its
    // SQLite stand-in).  Throws EDatabaseError naming the file.
    explicit TAbstractRavoMDB(const std::string &FileName, DbOpenMode Mode = DbOpenMode::ReadOnly);
    // Over a database that is open already.
    explicit TAbstractRavoMDB(std::unique_ptr<DbBackend> Backend);
    ~TAbstractRavoMDB() override;

    virtual QString BoolToSQL(bool Value);
    QString IntToSQL(std::int32_t Value);
    QString FloatToSQL(double Value);
    QString QuoteSQL(const QString &Text);

    std::int32_t GetStockNumber() override;
    std::int32_t GetVersionNumber() override;

    // The next free user key of Table: one below the smallest key when that
    // is negative, else -1.
    std::int32_t NewUserKey(const std::string &Table, const std::string &KeyField);

    // Catalogue readers of the material pump program deliver every
    // catalogue, whatever UserDefined says.
    void SetDeliverAllCatalogues(bool All) { AllCatalogues = All; }
    bool DeliversAllCatalogues() const { return AllCatalogues; }

    DbBackend *Backend() { return Container.get(); }
    const std::string &FileName() const { return FileName_; }

protected:
    // For a writer that brings its own connection.
    TAbstractRavoMDB() = default;

    // The writer's SQL connection; an Access file is refused.
    SqliteDatabase &Writer();
    // Executes one insertion of a row, the values bound in column order.
    void InsertInto(const std::string &Table, const std::vector<std::string> &Columns,
                    const std::vector<DbValue> &Values);

    // The reading operations that all versions share; what differs between
    // the layouts comes in as arguments.
    void ReadDataSources(DSArray &Items, bool Ver4, const TPumpProgressEvent &Progress);
    using TParentHook = std::function<void(const TTableRows &Rows, std::size_t Row, DS &Item)>;
    struct TCatalogueReading {
        const char *Table;
        const char *LanguageTable;
        bool Select;     // by UserDefined (unless every catalogue is wanted)
        bool NamedOnly;  // only catalogues with a name row
        bool Ver4;
        TParentHook Parent;
    };
    void ReadCatalogues(DSArray &Items, bool UserDefined, const TCatalogueReading &Reading,
                        const TPumpProgressEvent &Progress);
    struct TConstructionReading {
        const char *ValueColumn;      // U_Value or RT_Value
        const char *ThicknessColumn;  // of the layers
        bool Ver4;
        bool FrameConstruction;       // the column exists
    };
    void ReadConstructions(ConstructionArray &Items, bool UserDefined, const TConstructionReading &Reading,
                           const TPumpProgressEvent &Progress);
    struct TMaterialReading {
        const char *FunctionTable;
        const char *QuantityTable;
        const char *ThicknessColumn;
        bool NamedOnly;       // only materials with a name row
        bool SkipNumberZero;  // never the material 0
        // The fields of the Material row, and those of its first quantity
        // row (not called for a material without one).
        std::function<void(const TTableRows &Main, std::size_t Row, TMaterial &Item)> Fields;
        std::function<void(const TTableRows &Quantities, std::size_t Row, TMaterial &Item)> Quantities;
    };
    void ReadMaterials(MaterialArray &Items, bool UserDefined, const TMaterialReading &Reading,
                       const TPumpProgressEvent &Progress);

    // Detail records of the main row with the given key, in row order.
    static LanNameArray LanNames(const TDetailRows &Rows, std::int64_t Key);
    static std::vector<Mat_Lan> MatLans(const TDetailRows &Rows, std::int64_t Key);
    static std::vector<std::int32_t> Keys(const TDetailRows &Rows, std::int64_t Key, const char *Column);
    static std::vector<std::string> Texts(const TDetailRows &Rows, std::int64_t Key, const char *Column);
    static std::vector<Func> Functions(const TDetailRows &Rows, std::int64_t Key);
    static std::vector<ConstMat> Layers(const TDetailRows &Rows, std::int64_t Key, const char *ThicknessColumn);

    // Ver_0, Ver_1, Ver_2, Ravo_2D and, with Ver4, Ver_4 of a row.
    template <class Record>
    static void ReadVersionFlags(const TTableRows &Rows, std::size_t Row, Record &Item, bool Ver4)
    {
        Item.Ver_0 = Rows.Bool(Row, "Ver_0");
        Item.Ver_1 = Rows.Bool(Row, "Ver_1");
        Item.Ver_2 = Rows.Bool(Row, "Ver_2");
        if (Ver4)
            Item.Ver_4 = Rows.Bool(Row, "Ver_4");
        Item.Ravo_2D = Rows.Bool(Row, "Ravo_2D");
    }

    // The first row of AA_Info.
    DbValue ReadInfo(const char *Column, bool Required);

    // The rows of Table whose Datasource_Nr matches UserDefined (0 for the
    // user's rows, anything else for the shipped ones; NULL for neither).
    static bool MatchesUserDefined(const DbValue &Datasource, bool UserDefined);

    std::unique_ptr<DbBackend> Container;
    std::string FileName_;
    bool AllCatalogues = false;
};

// The Delphi-style trim: blanks and control characters at both ends.
std::string TrimText(const std::string &text);

} // namespace ravo::accessdb
