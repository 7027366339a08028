// What the tests of the project files share: a configuration in temporary
// XDG folders with its cache folder made, and whole-file reads and writes.
#pragma once

#include "MessageDialogs.h"
#include "ModelTestEnv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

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

// Answers every message box with the given answer and confirmations with
// yes, recording each text.
struct TScriptedQuestions {
    explicit TScriptedQuestions(int answer = ravo::mr::Yes)
    {
        ravo::SetMsgDlgProc([this, answer](const QString &text, int, std::uint16_t, int) {
            Texts.push_back(text);
            return answer;
        });
        ravo::SetConfirmDlgProc([this](const QString &text, int, int, std::uint16_t, int) {
            Texts.push_back(text);
            return true;
        });
    }
    ~TScriptedQuestions()
    {
        ravo::SetMsgDlgProc({});
        ravo::SetConfirmDlgProc({});
    }
    TScriptedQuestions(const TScriptedQuestions &) = delete;
    TScriptedQuestions &operator=(const TScriptedQuestions &) = delete;
    bool asked(const QString &start) const
    {
        for (const QString &t : Texts)
            if (t.startsWith(start))
                return true;
        return false;
    }
    std::vector<QString> Texts;
};

// The temporary configuration with its cache folder and a folder for
// projects.
struct TEnv {
    TEnv()
    {
        QDir().mkpath(Env.Cache);
        Projects = Env.Root + QStringLiteral("/projects/");
        QDir().mkpath(Projects);
        // The command hook lies beside the program, as the build places it;
        // this one does nothing.
        const QString program = Env.Config->GetProgramDirectory();
        QDir().mkpath(program);
        put(program + QStringLiteral("v2doncmd.sh"), "#!/bin/sh\n");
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
