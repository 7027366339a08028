/*
 * Builds the option strings that a JVM is started with. JvmOptionList puts them together: the
 * class path from the jars that CollectJars finds, the matching program arguments, and the lines
 * of the options file as cut up by VmOptionsFromText. ProgramArguments reads the process's own
 * arguments in a form that JvmOptionList accepts.
 */
#include "JvmOptions.h"

#include "Tools.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace ravo {

QStringList CollectJars(const QString &programFolder)
{
    QStringList jars;
    const QString program = WithTrailingSlash(programFolder);
    for (const char *sub : {"lib/", "lib/ext/"}) {
        const QString folder = program + QLatin1String(sub);
        // The names are sorted by character code rather than by folder order or locale, so the
        // class path comes out the same on different machines; "B.jar" stands before "a.jar".
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
        names.sort(Qt::CaseSensitive);
        for (const QString &name : names)
            if (name.endsWith(QStringLiteral(".jar"), Qt::CaseInsensitive))
                jars << folder + name;
    }
    return jars;
}

QString ClassPathOption(const QString &programFolder, const QStringList &jars)
{
    // Java takes a class from the first entry that holds it, so classes in the program folder win
    // over those in the jars.
    QStringList entries{WithTrailingSlash(programFolder)};
    entries << jars;
    return QStringLiteral("-Djava.class.path=") + entries.join(u':');
}

QStringList VmOptionsFromText(const QString &text, const QString &programFolder)
{
    QStringList options;
    // "\r\n" comes first in the pattern so that it counts as one line break.
    for (QString line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        // The cut has no quoting: "-Dcolour=#fff" becomes "-Dcolour=".
        const qsizetype hash = line.indexOf(u'#');
        if (hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        line.replace(QStringLiteral("${PROGRAM_PATH}"), WithTrailingSlash(programFolder), Qt::CaseInsensitive);
        options << line;
    }
    return options;
}

QStringList JvmOptionList(const QString &programFolder, const QStringList &arguments)
{
    QStringList options{ClassPathOption(programFolder, CollectJars(programFolder))};
    for (const QString &arg : arguments)
        if (arg.contains(QStringLiteral("-D"), Qt::CaseInsensitive))
            options << arg;
    QFile file(WithTrailingSlash(programFolder) + QStringLiteral("ravo.vmoptions"));
    if (file.open(QIODevice::ReadOnly))
        options << VmOptionsFromText(QString::fromUtf8(file.readAll()), programFolder);
    return options;
}

QStringList ProgramArguments()
{
    QFile cmdline(QStringLiteral("/proc/self/cmdline"));
    QStringList args;
    if (!cmdline.open(QIODevice::ReadOnly))
        return args;
    // "app", "-a", "-b" arrive as four parts, the last one empty; the loop takes parts 1 and 2.
    const QList<QByteArray> parts = cmdline.readAll().split('\0');
    // The text ends with a NUL, which leaves an empty last part.
    for (qsizetype i = 1; i + 1 < parts.size(); ++i)
        args << QString::fromLocal8Bit(parts[i]);
    return args;
}

} // namespace ravo
