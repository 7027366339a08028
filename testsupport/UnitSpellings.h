// Whether every physical unit the programs show is written one way.  A unit
// text ("W/(m² K)", "W/m2K", "J/m^2 s") is read into the powers of its unit
// symbols, so that two spellings of one unit meet: "kg/m^3" and "kg/m³" are
// both kg·m⁻³.  The unit texts are taken from the square brackets of the
// texts a window shows.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace unitspelling {

// The powers of the unit symbols of a unit text above and below the line,
// written "kg^1 / m^3" ("1" for a unit without dimension); nothing when the
// text is no unit (a range such as "0..1", a name).  A "/" puts what follows
// it, up to the end of its parentheses, below the line: "W/m2K" is
// "W^1 / K^1 m^2".  Symbols above and below do not cancel: "m³/m³" is a
// volume fraction, not "-".
inline std::optional<std::string> Signature(const QString &unit)
{
    // Longest symbols first, so that "mm" is not read as "m" "m".
    static const QStringList symbols = [] {
        QStringList list{"M.-%", "Ltr", "kPa", "hPa", "Pa", "kg", "ng", "g", "mm", "cm", "km", "m", "kW", "W",
                         "MJ", "kJ", "J", "°C", "°F", "°", "deg", "%", "K", "s", "h", "a", "N", "L", "lb", "ft",
                         "in", "Btu", "psi", "perm", "CFM"};
        std::sort(list.begin(), list.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        return list;
    }();
    const QString text = unit.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text == QLatin1String("-"))
        return "1";
    std::map<std::string, double> above, below;
    std::vector<int> groupSign{1};  // the sign at the start of each open group
    int sign = 1;
    bool any = false;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u' ' || c == QChar(0x00B7) || c == u'*') {
            ++i;
        } else if (c == u'(') {
            groupSign.push_back(sign);
            ++i;
        } else if (c == u')') {
            if (groupSign.size() < 2)
                return std::nullopt;
            sign = groupSign.back();
            groupSign.pop_back();
            ++i;
        } else if (c == u'/') {
            sign = -groupSign.back();
            ++i;
        } else if (c == u'1' && (i + 1 >= text.size() || text[i + 1] == u'/')) {
            ++i;  // "1/h"
        } else {
            QString found;
            for (const QString &s : symbols)
                if (text.mid(i, s.size()) == s) {
                    found = s;
                    break;
                }
            if (found.isEmpty())
                return std::nullopt;
            i += found.size();
            double power = 1;
            if (i < text.size() && text[i] == QChar(0x00B2)) {
                power = 2;
                ++i;
            } else if (i < text.size() && text[i] == QChar(0x00B3)) {
                power = 3;
                ++i;
            } else {
                static const QRegularExpression exponent(QStringLiteral("^(\\^-?[0-9.]+|[0-9]+)"));
                const auto m = exponent.match(text.mid(i));
                if (m.hasMatch()) {
                    power = m.captured(1).remove(u'^').toDouble();
                    i += m.capturedLength(1);
                }
            }
            const std::string key = found == QLatin1String("deg") ? "°" : found.toStdString();
            if (sign * power > 0)
                above[key] += sign * power;
            else
                below[key] -= sign * power;
            any = true;
        }
    }
    if (!any)
        return std::nullopt;
    const auto written = [](const std::map<std::string, double> &powers) {
        std::ostringstream out;
        for (const auto &[symbol, power] : powers)
            out << (out.tellp() > 0 ? " " : "") << symbol << '^' << power;
        return out.str();
    };
    const std::string top = written(above), bottom = written(below);
    return (top.empty() ? std::string("1") : top) + (bottom.empty() ? std::string() : " / " + bottom);
}

// The contents of every pair of square brackets of a text.
inline QStringList BracketedUnits(const QString &text)
{
    static const QRegularExpression brackets(QStringLiteral("\\[([^\\[\\]]*)\\]"));
    QStringList units;
    for (auto m = brackets.globalMatch(text); m.hasNext();)
        units << m.next().captured(1).trimmed();
    return units;
}

// The spellings of each unit, with where each was seen.
class TSpellings {
public:
    void Add(const QString &unit, const QString &where)
    {
        if (const auto signature = Signature(unit))
            Seen_[*signature][unit.trimmed()].insert(where);
    }
    void AddBracketed(const QString &text, const QString &where)
    {
        for (const QString &unit : BracketedUnits(text))
            Add(unit, where);
    }
    // Every unit written more than one way (or otherwise than the table
    // writes it, when a table is given), with its spellings and where
    // each was seen; empty when all agree.
    std::string Disagreements(const std::map<std::string, QString> &table = {}) const
    {
        std::ostringstream out;
        for (const auto &[signature, spellings] : Seen_) {
            const auto own = table.find(signature);
            const bool tableDiffers =
                own != table.end() && (spellings.size() > 1 || spellings.begin()->first != own->second);
            if (spellings.size() < 2 && !tableDiffers)
                continue;
            out << signature;
            if (own != table.end())
                out << " (the table writes \"" << own->second.toStdString() << "\")";
            out << ":";
            for (const auto &[spelling, places] : spellings)
                out << " \"" << spelling.toStdString() << "\" in " << places.begin()->toStdString()
                    << (places.size() > 1 ? " and elsewhere" : "") << ";";
            out << "\n";
        }
        return out.str();
    }
    std::size_t Count() const { return Seen_.size(); }
    bool Has(const std::string &signature) const { return Seen_.count(signature) > 0; }

private:
    std::map<std::string, std::map<QString, std::set<QString>>> Seen_;
};

} // namespace unitspelling
