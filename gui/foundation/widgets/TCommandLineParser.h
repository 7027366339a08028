// A switch parser for program arguments.  An argument that starts with a
// switch character is a switch: its name runs to the first blank, and the
// text after that blank (trimmed) is its first argument; other arguments
// belong to the switch before them (those before the first switch are
// dropped).  Arguments are trimmed of blanks and control characters, empty
// ones are skipped.  "/" counts as a switch character only for an argument
// that holds no further "/" and names no existing file or folder, so that
// paths stay paths.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace ravo {

struct TSwitch {
    QString Name;
    QStringList Arguments;
};

class TCommandLineParser {
public:
    // arguments: the program's arguments without the program itself.
    TCommandLineParser(const QStringList &arguments, const QString &switchChars, bool caseInsensitive);
    virtual ~TCommandLineParser();

    // The first switch of that name, or none.
    const TSwitch *FindSwitch(const QString &name) const;
    const std::vector<std::unique_ptr<TSwitch>> &Switches() const { return Switches_; }

private:
    void Parse(const QStringList &arguments);
    bool IsSwitch(const QString &argument) const;

    QString SwitchChars_;
    bool CaseInsensitive_;
    std::vector<std::unique_ptr<TSwitch>> Switches_;
};

} // namespace ravo
