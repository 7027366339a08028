#include "TRowList.h"

namespace ravo {

std::int32_t TRowList::Key(int line) const
{
    if (line < 0 || line >= Count() || !Lines[static_cast<std::size_t>(line)].second)
        return kNoRowKey;
    return Lines[static_cast<std::size_t>(line)].second->GetInteger(0);
}

QString TRowList::Value(int line, int index) const
{
    if (line < 0 || line >= Count() || !Lines[static_cast<std::size_t>(line)].second)
        return {};
    return Lines[static_cast<std::size_t>(line)].second->GetString(index);
}

std::uint8_t TRowList::Byte(int line, int index) const
{
    if (line < 0 || line >= Count() || !Lines[static_cast<std::size_t>(line)].second)
        return 0;
    return Lines[static_cast<std::size_t>(line)].second->GetByte(index);
}

QString TRowList::Text(int line) const
{
    return line < 0 || line >= Count() ? QString() : Lines[static_cast<std::size_t>(line)].first;
}

int TRowList::FindKey(std::int32_t key) const
{
    // The first match wins if a key occurs twice.
    for (int i = 0; i < Count(); ++i)
        if (Key(i) == key)
            return i;
    return -1;
}

void TRowList::setValues(int line, const QStringList &values)
{
    if (line < 0 || line >= Count())
        return;
    TLS &row = *Lines[static_cast<std::size_t>(line)].second;
    for (int i = 0; i < values.size(); ++i)
        row.SetString(i + 1, values[i]);
}

void TRowList::SelectRow(std::int32_t key, const QStringList &values)
{
    if (Lines.empty()) {
        Selected = -1;
        return;
    }
    if (key < -2) {
        Selected = 0;
        return;
    }
    if (key != -1) {
        const int line = FindKey(key);
        if (line >= 0) {
            bool same = true;
            for (int i = 0; i < values.size() && same; ++i)
                same = Value(line, i + 1) == values[i];
            if (same) {
                Selected = line;
                return;
            }
        }
    }
    setValues(0, values);
    Selected = 0;
}

void TRowList::UpdateUserRow(int index, const QString &text)
{
    if (IsUserRow())
        Lines[static_cast<std::size_t>(Selected)].second->SetString(index, text);
}

void TRowList::SelectUserRow() { Selected = FindKey(-1); }

void TRowList::SetKeyValue(std::int32_t key, int index, const QString &text)
{
    const int line = FindKey(key);
    if (line >= 0)
        Lines[static_cast<std::size_t>(line)].second->SetString(index, text);
}

} // namespace ravo
