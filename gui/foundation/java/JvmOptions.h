// The option list that the JVM is started with.
#pragma once

#include <QString>
#include <QStringList>

namespace ravo {

// Every "*.jar" file (the extension in any letter case) of "lib/" and then
// of "lib/ext/" below the program folder, each folder's names sorted, as
// full paths.
QStringList CollectJars(const QString &programFolder);

// "-Djava.class.path=" followed by the program folder (in place of the
// folder the program was started in) and the jars, joined by ":".
QString ClassPathOption(const QString &programFolder, const QStringList &jars);

// The options of an options file's text: each line cut before its first
// "#" and trimmed; empty lines give nothing; every "${PROGRAM_PATH}" (any
// letter case) becomes the program folder.
QStringList VmOptionsFromText(const QString &text, const QString &programFolder);

// The whole list, in this order: the class path, every program argument
// that contains "-D" (any letter case) as written, then the lines of
// "ravo.vmoptions" in the program folder when it exists.
QStringList JvmOptionList(const QString &programFolder, const QStringList &arguments);

// The program's arguments without the program itself.
QStringList ProgramArguments();

} // namespace ravo
