// What the tests of the project files share: a configuration in temporary
// XDG folders with its cache folder made, and whole-file reads and writes.
#pragma once

#include "ModelTestEnv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace pftest {

inline void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

inline QByteArray get(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The temporary configuration with its cache folder and a folder for
// projects.
struct TEnv {
    TEnv()
    {
        QDir().mkpath(Env.Cache);
        Projects = Env.Root + QStringLiteral("/projects/");
        QDir().mkpath(Projects);
    }
    QString folder(const QString &name) const
    {
        QDir().mkpath(Projects + name);
        return Projects + name + u'/';
    }
    TTestCache Env;
    QString Projects;
};

} // namespace pftest
