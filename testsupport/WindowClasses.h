// The window classes that a program's sources declare: every class that
// derives, directly or through other classes of the sources, from a Qt
// window class (a dialog, a main window) or from one of the given window
// bases.  A class that other window classes derive from is a base and not
// listed.  Test folders are left out.
#pragma once

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>

namespace windowclasses {

inline QStringList WindowClassesIn(const QStringList &folders, const QStringList &extraBases = {})
{
    // class name -> its base classes, from every header and source.
    std::map<QString, QStringList> bases;
    static const QRegularExpression declaration(
        QStringLiteral("\\bclass\\s+(\\w+)\\s*(?:final\\s*)?:\\s*([^{;]+)\\{"));
    static const QRegularExpression base(QStringLiteral("(?:public|protected|private)\\s+(?:virtual\\s+)?([\\w:]+)"));
    for (const QString &folder : folders) {
        QDirIterator files(folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains(QStringLiteral("/tests/")))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = declaration.globalMatch(text); m.hasNext();) {
                const auto match = m.next();
                QStringList list;
                for (auto b = base.globalMatch(match.captured(2)); b.hasNext();)
                    list << b.next().captured(1).section(QStringLiteral("::"), -1);
                bases[match.captured(1)] += list;
            }
        }
    }
    QSet<QString> windows{QStringLiteral("QDialog"), QStringLiteral("QMainWindow"), QStringLiteral("QFileDialog"),
                          QStringLiteral("QMessageBox"), QStringLiteral("QWizard"), QStringLiteral("QInputDialog")};
    for (const QString &b : extraBases)
        windows.insert(b);
    const QSet<QString> qtWindows = windows;
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto &[name, list] : bases)
            if (!windows.contains(name))
                for (const QString &b : list)
                    if (windows.contains(b)) {
                        windows.insert(name);
                        grew = true;
                        break;
                    }
    }
    QSet<QString> derivedFrom;
    for (const auto &[name, list] : bases)
        if (windows.contains(name))
            for (const QString &b : list)
                derivedFrom.insert(b);
    QStringList found;
    for (const QString &w : windows)
        if (!qtWindows.contains(w) && !derivedFrom.contains(w))
            found << w;
    found.sort();
    return found;
}

} // namespace windowclasses
