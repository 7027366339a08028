// A drop-down list of database lines as the surface dialog uses it: the
// lines of a database list (TDBSQL.h) and the line selected.  A line's key
// is value 0 of its row, its values are values 1, 2, ...  Line 0 is "User
// Defined" (key -1): it stands for values the user typed.
//
// Showing a surface selects the line that matches the surface's stored key
// and values (SelectRow); typing a value while "User Defined" is selected
// stores it in that line (UpdateUserRow).
#pragma once

#include "TLS.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace ravo {

// The key no line has: the answer for no line.
constexpr std::int32_t kNoRowKey = INT32_MIN;

class TRowList {
public:
    TLSLines Lines;
    int Selected = -1;

    int Count() const { return static_cast<int>(Lines.size()); }
    // kNoRowKey outside the list.
    std::int32_t Key(int line) const;
    std::int32_t SelectedKey() const { return Key(Selected); }
    // Value `index` (1, 2, ...) of a line; empty outside.
    QString Value(int line, int index) const;
    QString SelectedValue(int index) const { return Value(Selected, index); }
    std::uint8_t Byte(int line, int index) const;
    // The first line with the key, or -1.
    int FindKey(std::int32_t key) const;
    QString Text(int line) const;

    // Key -1: the values go into line 0, which is selected.  Another key
    // from -2 on: its first line is selected when all its values equal the
    // given ones (exact text); otherwise the values go into line 0, which is
    // selected.  A key below -2 selects line 0 as it is.
    void SelectRow(std::int32_t key, const QStringList &values);
    // When the selected line has key -1, its value at the index := text.
    void UpdateUserRow(int index, const QString &text);
    // Selects the first line with key -1.
    void SelectUserRow();
    bool IsUserRow() const { return Selected >= 0 && SelectedKey() == -1; }
    // Value `index` of the first line with the key := text.
    void SetKeyValue(std::int32_t key, int index, const QString &text);

private:
    void setValues(int line, const QStringList &values);
};

} // namespace ravo
