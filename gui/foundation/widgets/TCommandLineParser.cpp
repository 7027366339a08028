/*
 * Splits the arguments into switches once, in the constructor; later calls only read the list.
 * Parse trims each argument, lets IsSwitch tell its kind and adds plain ones to the latest switch.
 * Switches_ owns the entries, so a pointer from FindSwitch is valid as long as the parser lives.
 */
#include "TCommandLineParser.h"

#include <QFileInfo>

namespace ravo {

namespace {

bool blankOrControl(QChar c)
{
    return c.unicode() <= 32;
}

QString trimmed(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && blankOrControl(s[b]))
        ++b;
    while (e > b && blankOrControl(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

} // namespace

TCommandLineParser::TCommandLineParser(const QStringList &arguments, const QString &switchChars,
                                       bool caseInsensitive)
    : SwitchChars_(switchChars), CaseInsensitive_(caseInsensitive)
{
    Parse(arguments);
}

TCommandLineParser::~TCommandLineParser() = default;

bool TCommandLineParser::IsSwitch(const QString &argument) const
{
    // Needs a non-empty argument; Parse skips empty ones before asking.
    const QChar first = argument[0];
    if (!SwitchChars_.contains(first))
        return false;
    if (first != u'/')
        return true;
    // "/s" passes unless such a file exists; "/tmp/a" fails by its second slash.
    return !argument.mid(1).contains(u'/') && !QFileInfo::exists(argument);
}

void TCommandLineParser::Parse(const QStringList &arguments)
{
    TSwitch root;  // takes the arguments before the first switch
    TSwitch *current = &root;
    for (const QString &raw : arguments) {
        const QString arg = trimmed(raw);
        if (arg.isEmpty())
            continue;
        if (!IsSwitch(arg)) {
            current->Arguments.append(arg);
            continue;
        }
        auto s = std::make_unique<TSwitch>();
        const qsizetype blank = arg.indexOf(u' ');
        // In "-s a b" the blank is at 2, so mid(1, 1) gives "s"; "a b" stays one argument.
        s->Name = blank < 0 ? arg.mid(1) : arg.mid(1, blank - 1);
        if (blank >= 0) {
            const QString rest = trimmed(arg.mid(blank + 1));
            if (!rest.isEmpty())
                s->Arguments.append(rest);
        }
        // Taken before the move below empties s.
        current = s.get();
        Switches_.push_back(std::move(s));
    }
}

const TSwitch *TCommandLineParser::FindSwitch(const QString &name) const
{
    const Qt::CaseSensitivity cs = CaseInsensitive_ ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const auto &s : Switches_)
        if (s->Name.compare(name, cs) == 0)
            return s.get();
    return nullptr;
}

} // namespace ravo
