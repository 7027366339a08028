// Helpers of the shell tests: a configuration of a program in a temporary
// folder, language files, answering the next modal window, recording the
// messages and questions and the help topics shown.
#pragma once

#include "IConfig.h"
#include "MessageDialogs.h"
#include "ProcessTestSupport.h"
#include "THookHelpSystem.h"
#include "TGlobals.h"
#include "TV2DConfig.h"
#include "Translator.h"
#include "TPropTrans.h"
#include "WidgetTestSupport.h"
#include "Zlib.h"
#include "runprocess.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <functional>
#include <tuple>
#include <vector>

namespace shelltest {

inline QString tempDir(const char *tag)
{
    return QString::fromStdString(ravotest::makeTempDir(tag));
}

using processtest::readText;
using processtest::writeText;

// A gzip language file with "English TAB translation" lines.
inline void writeLanguageFile(const QString &path, const QByteArray &lines)
{
    writeText(path, ravo::GzipCompress(lines));
}

// A program "Ravo2D-4" in a fresh folder with its own configuration, the
// process-wide one while the object lives (saved when it goes).
class ProgramConfig {
public:
    // before: what to prepare in the root folder before the configuration
    // is read.
    explicit ProgramConfig(const std::function<void(const QString &root)> &before = {})
    {
        Root = tempDir("shell");
        if (before)
            before(Root);
        Program = Root + QStringLiteral("/bin/Ravo2D-4");
        QDir().mkpath(Root + QStringLiteral("/bin"));
        ravo::Globals()->SetLanguage(1);
        Config = ravo::IPtr<ravo::IConfig>(ravo::MakeObj<ravo::TV2DConfig>(Program));
        ravo::SetConfig(Config.get());
    }
    ~ProgramConfig()
    {
        ravo::SetConfig(nullptr);
        Config.reset();
        ravo::Globals()->SetLanguage(1);
    }
    ProgramConfig(const ProgramConfig &) = delete;
    ProgramConfig &operator=(const ProgramConfig &) = delete;

    ravo::TV2DConfig *Object() const { return ravo::InterfaceToObject<ravo::TV2DConfig>(Config.get()); }

    QString Root;
    QString Program;
    ravo::IPtr<ravo::IConfig> Config;
};

// The messages and questions while it lives, with scripted answers (the
// question's expected answer unless told otherwise).
class Dialogs {
public:
    Dialogs()
    {
        ravo::SetMsgDlgProc([this](const QString &text, int type, std::uint16_t, int) {
            Messages.append(text);
            Types.push_back(type);
            return ravo::mr::OK;
        });
        ravo::SetConfirmDlgProc([this](const QString &text, int type, int, std::uint16_t, int) {
            Questions.append(text);
            Types.push_back(type);
            if (Answers.empty())
                return true;
            const bool a = Answers.front();
            Answers.erase(Answers.begin());
            return a;
        });
    }
    ~Dialogs()
    {
        ravo::SetMsgDlgProc({});
        ravo::SetConfirmDlgProc({});
    }
    Dialogs(const Dialogs &) = delete;
    Dialogs &operator=(const Dialogs &) = delete;

    QStringList Messages;
    QStringList Questions;
    std::vector<int> Types;
    std::vector<bool> Answers;  // true: the expected button was pressed
};

// The help topics shown while it lives.
class HelpTopics {
public:
    HelpTopics()
    {
        ravo::SetDisplayTopicProc([this](int product, int language, int context) {
            Shown.emplace_back(product, language, context);
            return 1;
        });
    }
    ~HelpTopics() { ravo::SetDisplayTopicProc({}); }
    HelpTopics(const HelpTopics &) = delete;
    HelpTopics &operator=(const HelpTopics &) = delete;
    std::vector<std::tuple<int, int, int>> Shown;
};

// Runs the action on the next modal window (once), from the event loop of
// whatever shows it.
inline void whenModal(std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(w);
        }
    });
    timer->start();
}

// A fresh translation of the texts from a dictionary (an empty one: English).
inline void loadDictionary(const QString &folder, const QByteArray &lines)
{
    static int n = 0;
    const QString file = folder + QStringLiteral("/dict%1.de").arg(++n);
    writeLanguageFile(file, lines);
    ravo::SetLanguageFile(file);
}

} // namespace shelltest
