/*
 * Holds the unit texts in one process-wide vector, sorted by key without regard to case, which
 * UnitText searches by bisection. The built-in lines and the gzip file both end in
 * SetUnitTextLines, which splits the lines, sorts them and replaces the whole list. A separate
 * flag records that a load has taken place, even one that left the list empty, so that a lookup
 * does not turn to the built-in lines afterwards.
 */
#include "UnitTexts.h"

#include "Zlib.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <vector>

namespace ravo {

namespace {

struct Entry {
    QString key;
    QString text;
};

// Must stay sorted by lessNoCase, because the binary search in UnitText relies on it.
std::vector<Entry> &entries()
{
    static std::vector<Entry> e;
    return e;
}

// The texts are loaded from the built-in resource on first use unless they
// were loaded before.
bool &loaded()
{
    static bool l = false;
    return l;
}

// The one order for both sorting and searching; with two different orders the search could miss
// keys that are in the list.
bool lessNoCase(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

} // namespace

const QStringList &BuiltInUnitLines()
{
    // The order of the lines is free, since they are sorted on loading. Spaces after the "="
    // belong to the text: "NONE= - " gives " - " with both blanks.
    static const QStringList lines = {
    QStringLiteral("NONE= - "),
    QStringLiteral("PERCENT=%"),
    QStringLiteral("DEGREE=°"),
    QStringLiteral("MICRO=µ"),
    QStringLiteral("MPERCENT=M.-%"),
    QStringLiteral("SI_DIM=m"),
    QStringLiteral("IP_DIM=in"),
    QStringLiteral("SI_DIMSQ=m²"),
    QStringLiteral("IP_DIMSQ=in²"),
    QStringLiteral("SI_DIM2=cm"),
    QStringLiteral("IP_DIM2=in"),
    QStringLiteral("SI_DIM3=m"),
    QStringLiteral("IP_DIM3=ft"),
    QStringLiteral("SI_DIM3SQ=m²"),
    QStringLiteral("IP_DIM3SQ=ft²"),
    QStringLiteral("SI_DIM4=mm"),
    QStringLiteral("IP_DIM4=in"),
    QStringLiteral("SI_DEN=kg/m³"),
    QStringLiteral("IP_DEN=lb/ft³"),
    QStringLiteral("SI_POR=m³/m³"),
    QStringLiteral("IP_POR=ft³/ft³"),
    QStringLiteral("SI_CAP=J/(kg K)"),
    QStringLiteral("IP_CAP=Btu/lb°F"),
    QStringLiteral("SI_CON=W/(m K)"),
    QStringLiteral("IP_CON=Btu/h ft°F"),
    QStringLiteral("SI_DIRES= - "),
    QStringLiteral("IP_DIRES=perm in"),
    QStringLiteral("SI_AVAL=kg/(m² s^0.5)"),
    QStringLiteral("IP_AVAL=lb/in²s^0.5"),
    QStringLiteral("SI_CON+=%/M.-%"),
    QStringLiteral("IP_CON+=%/M.-%"),
    QStringLiteral("SI_SD=m"),
    QStringLiteral("IP_SD=perm"),
    QStringLiteral("SI_HRES=(m² K)/W"),
    QStringLiteral("IP_HRES=h ft² °F/Btu"),
    QStringLiteral("SI_LIQTRA=m²/s"),
    QStringLiteral("IP_LIQTRA=ft²/s"),
    QStringLiteral("SI_HTRA=W/(m² K)"),
    QStringLiteral("IP_HTRA=Btu/h ft²°F"),
    QStringLiteral("SI_TE=°C"),
    QStringLiteral("IP_TE=°F"),
    QStringLiteral("SI_MASSDEN=kg/m²"),
    QStringLiteral("IP_MASSDEN=lb/ft²"),
    QStringLiteral("SI_MASSDENRAD=kg/m"),
    QStringLiteral("IP_MASSDENRAD=lb/ft"),
    QStringLiteral("SI_PRESS=hPa"),
    QStringLiteral("IP_PRESS=psi"),
    QStringLiteral("SI_HDEN=W/m²"),
    QStringLiteral("IP_HDEN=Btu/h ft²"),
    QStringLiteral("SI_HDENRAD=W/m"),
    QStringLiteral("IP_HDENRAD=Btu/h ft"),
    QStringLiteral("SI_RAINRATE=L/(m² h)"),
    QStringLiteral("IP_RAINRATE=in/h"),
    QStringLiteral("SI_RAIN=L/m²"),
    QStringLiteral("IP_RAIN=in"),
    QStringLiteral("SI_DEN2=g/m³"),
    QStringLiteral("IP_DEN2=lb/ft³"),
    QStringLiteral("SI_MFLU=kg/(s m²)"),
    QStringLiteral("IP_MFLU=lb/h ft²"),
    QStringLiteral("SI_HFLU=J/(s m²)"),
    QStringLiteral("SI_VOL=m³"),
    QStringLiteral("IP_VOL=ft³"),
    QStringLiteral("SI_MRATE=kg/s"),
    QStringLiteral("IP_MRATE=lb/h"),
    QStringLiteral("SI_VAPTRAN=kg/(s m² Pa)"),
    QStringLiteral("IP_VAPTRAN=lb/h ft²psi"),
    QStringLiteral("SI_MIXRELAT=kg/kg"),
    QStringLiteral("IP_MIXRELAT=lb/lb"),
    QStringLiteral("SI_HDEN2=MJ/m²"),
    QStringLiteral("IP_HDEN2=Btu/ft²"),
    QStringLiteral("SI_HDEN2RAD=MJ/m"),
    QStringLiteral("IP_HDEN2RAD=Btu/ft"),
    QStringLiteral("SI_EDEN=J/kg"),
    QStringLiteral("IP_EDEN=Btu/lb"),
    QStringLiteral("SI_CONT+=W/(m K²)"),
    QStringLiteral("IP_CONT+=Btu/h ft°F²"),
    QStringLiteral("SI_Q50=m³/(m² h)"),
    QStringLiteral("IP_Q50=CFM/ft²"),
    QStringLiteral("SI_PDIFF=Pa"),
    QStringLiteral("IP_PDIFF=Pa"),
    QStringLiteral("SI_MFLUA=g/(a m²)"),
    QStringLiteral("IP_MFLUA=lb/a ft²"),
    QStringLiteral("SI_HTRAW=(W s)/(m³ K)"),
    QStringLiteral("SI_MFLUH=g/h m²"),
    QStringLiteral("SI_QDENA=(kW h)/(m² a)"),
    QStringLiteral("IP_QDENA=10³ Btu/ft²a"),
    QStringLiteral("SI_PERM=ng/(s m² Pa)"),
    QStringLiteral("IP_PERM=perm"),
    QStringLiteral("SI_VELO=m/s"),
    };
    return lines;
}

void SetUnitTextLines(const QStringList &lines)
{
    // Set even when no line turns out usable, so that UnitText does not replace a list given here
    // with the built-in one.
    loaded() = true;
    std::vector<Entry> list;
    for (const QString &line : lines) {
        // Only the first "=" separates: "SI_DEN=kg/m³" has it at 6, so the key is the first 6
        // characters and the text starts at 7. A line without "=" gives -1 and one that begins
        // with it gives 0; both lack a key and are skipped.
        qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        QString text = line.mid(eq + 1);
        if (text.isEmpty())
            continue;
        list.push_back({line.left(eq), text});
    }
    // A stable sort keeps lines with equal keys in their given order, and the search finds the
    // first of them, so the earliest line of a duplicate key wins.
    std::stable_sort(list.begin(), list.end(), [](const Entry &a, const Entry &b) { return lessNoCase(a.key, b.key); });
    entries() = std::move(list);
}

void LoadUnitTexts(bool useResource, const QString &uniPath)
{
    if (useResource && !BuiltInUnitLines().isEmpty()) {
        SetUnitTextLines(BuiltInUnitLines());
        return;
    }
    // Emptied and marked as loaded before the file is tried, so each early return below leaves an
    // empty list that UnitText accepts as final.
    entries().clear();
    loaded() = true;
    if (uniPath.isEmpty() || !QFile::exists(uniPath))
        return;
    QByteArray raw;
    // A file that cannot be read, is damaged or inflates beyond the limit is treated like a
    // missing one.
    try {
        raw = GunzipFile(uniPath);
    } catch (...) {
        return;
    }
    QString text;
    // The byte-order mark selects the decoder and is cut off, since it would otherwise become part
    // of the first key.
    if (raw.startsWith("\xFF\xFE") || raw.startsWith("\xFE\xFF")) {
        auto decoder = QStringDecoder(raw.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        text = decoder(raw.mid(2));
    } else {
        text = QString::fromUtf8(raw.startsWith("\xEF\xBB\xBF") ? raw.mid(3) : raw);
    }
    // Pairs go first; a lone "\r" replaced earlier would turn each "\r\n" into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    SetUnitTextLines(text.split(u'\n'));
}

QString UnitText(const QString &key)
{
    if (!loaded())
        LoadUnitTexts(true, {});
    const auto &list = entries();
    // Gives the first entry not below the key, which may be the end or another key: "SI_DEN1"
    // lands on "SI_DEN2" in the built-in list. Hence the test for equality before the text is
    // returned.
    auto it = std::lower_bound(list.begin(), list.end(), key,
                               [](const Entry &e, const QString &k) { return lessNoCase(e.key, k); });
    if (it != list.end() && QString::compare(it->key, key, Qt::CaseInsensitive) == 0)
        return it->text;
    return {};
}

} // namespace ravo
