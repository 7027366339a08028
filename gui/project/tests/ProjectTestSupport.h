// Helpers of the tests of the calculation run: temporary folders, files, a
// program configuration with its own cache folder, waiting for a condition
// while the events run, the messages shown, and a project that records what
// the run window tells it.
#pragma once

#include "ICalcDialog.h"
#include "IConfig.h"
#include "MessageDialogs.h"
#include "ProcessTestSupport.h"
#include "ResultSizeEstimate.h"
#include "TCalcController.h"
#include "TGlobals.h"
#include "TIObj.h"
#include "TV2DConfig.h"
#include "runprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <string>
#include <vector>

namespace projecttest {

class TempDir {
public:
    explicit TempDir(const char *tag) : Path(QString::fromStdString(ravotest::makeTempDir(tag))) {}
    ~TempDir() { QDir(Path).removeRecursively(); }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    QString Path;
};

using processtest::readText;
using processtest::writeText;

// An executable shell script.
inline void writeScript(const QString &path, const QByteArray &body)
{
    writeText(path, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
}

using processtest::processState;
using processtest::waitFor;

// A program "Ravo2D-4" in a fresh folder with its own configuration and
// cache folder, the process-wide configuration while it lives; programIni:
// the text of the program's ini file, read at start.
class ProgramConfig {
public:
    explicit ProgramConfig(const QString &kernel = {}, const QByteArray &programIni = {}) : Root("program")
    {
        QDir().mkpath(Root.Path + QStringLiteral("/bin"));
        if (!programIni.isEmpty())
            writeText(Root.Path + QStringLiteral("/bin/Ravo2D-4.ini"), programIni);
        ravo::Globals()->SetLanguage(1);
        Config = ravo::IPtr<ravo::IConfig>(ravo::MakeObj<ravo::TV2DConfig>(Root.Path + QStringLiteral("/bin/Ravo2D-4")));
        ravo::SetConfig(Config.get());
        Config->SetCacheDirectory(Root.Path + QStringLiteral("/cache/KVD4/"));
        Cache = Config->GetCacheDirectory();
        if (!kernel.isEmpty())
            Config->SetKernel(kernel);
    }
    ~ProgramConfig()
    {
        ravo::SetConfig(nullptr);
        Config.reset();
    }
    ProgramConfig(const ProgramConfig &) = delete;
    ProgramConfig &operator=(const ProgramConfig &) = delete;

    TempDir Root;
    ravo::IPtr<ravo::IConfig> Config;
    QString Cache;  // with a trailing "/"
};

// The messages and questions shown while it lives; questions are answered
// with Answer.
class Messages {
public:
    Messages()
    {
        ravo::SetMsgDlgProc([this](const QString &text, int, std::uint16_t, int) {
            Texts.append(text);
            return ravo::mr::OK;
        });
        ravo::SetConfirmDlgProc([this](const QString &text, int, int, std::uint16_t, int) {
            Questions.append(text);
            return Answer;
        });
    }
    ~Messages()
    {
        ravo::SetMsgDlgProc({});
        ravo::SetConfirmDlgProc({});
    }
    Messages(const Messages &) = delete;
    Messages &operator=(const Messages &) = delete;
    QStringList Texts;
    QStringList Questions;
    bool Answer = true;
};

// The kernel input writer as the run window sees it.
class FakeWriter : public ravo::IResultSizeEstimate {
public:
    QString GetResultBaseName() override { return QStringLiteral("ravo2dresult"); }
    double GetHeaderSize() override { return HeaderSize; }
    double GetStepSize() override { return StepSize; }
    std::int64_t GetTimestepCount() override { return Steps; }
    double EstimatedResultSize(double steps) override { return ravo::EstimatedResultSize(HeaderSize, StepSize, steps); }
    bool CheckDiskSpace(const QString &path, std::int64_t &freeMiB, double &neededMiB) override
    {
        return ravo::CheckDiskSpace(path, HeaderSize, StepSize, Steps, freeMiB, neededMiB);
    }
    double HeaderSize = 4096;
    double StepSize = 48;
    std::int64_t Steps = 24;
};

// A project that records the run window's calls in order and writes no
// input: its writer reports at once.
class FakeProject : public ravo::TIObj, public ravo::ICalcDialog, public ravo::IConvergenceLimits {
public:
    ravo::TCalcDoneEvent GetOnCalcDone() override
    {
        return [this](QObject *, bool save) { Events.push_back(save ? "done save" : "done"); };
    }
    ravo::TCalcNotifyEvent GetOnCalcStarted() override
    {
        return [this](QObject *) { Events.push_back("started"); };
    }
    ravo::TCalcNotifyEvent GetOnCalcStopped() override
    {
        return [this](QObject *) { Events.push_back("stopped"); };
    }
    ravo::TCalcNotifyEvent GetOnEditStarted() override
    {
        return [this](QObject *) { Events.push_back("edit started"); };
    }
    ravo::TEditEndedEvent GetOnEditEnded() override
    {
        return [this](QObject *, std::int32_t code) { Events.push_back("edit ended " + std::to_string(code)); };
    }
    ravo::TWriteInputEvent GetWriteInput() override
    {
        return [this](ravo::TInputWrittenEvent done) {
            Events.push_back("write input");
            done(WithWriter ? &Writer : nullptr);
        };
    }
    void SetOnStopEditor(ravo::TStopEditorEvent event) override { StopEditor = std::move(event); }
    QString GetConvergenceCrit() override { return Criterion; }
    QString GetMaxIt() override { return MaxIt; }

    std::vector<std::string> Events;
    FakeWriter Writer;
    bool WithWriter = true;
    ravo::TStopEditorEvent StopEditor;
    QString Criterion = QStringLiteral("1E-6");
    QString MaxIt = QStringLiteral("150");
};

// A run controller over a FakeProject; Progress records every progress the
// controller reports, in order.
// A configuration whose kernel is a script of the kernel's name in a folder
// of its own (the script beside the configured kernel wins).
struct ScriptKernel {
    explicit ScriptKernel(const QByteArray &body) : Program(Folder.Path + QStringLiteral("/kernel/v2dcore"))
    {
        writeScript(Folder.Path + QStringLiteral("/kernel/v2dcore.sh"), body);
        Config.Config->SetKernel(Program);
        Config.Config->SetExperiencedUser(true);
    }
    TempDir Folder{"kernel"};
    ProgramConfig Config;
    QString Program;
};

// A kernel script that reports two of four steps some time apart (a time
// left to show), says "waiting" and waits.
inline const QByteArray kTwoStepsThenWait = "echo ' time step no.      1 /       4  time = 1.00000E+00 [h]'\n"
                                            "sleep 0.2\n"
                                            "echo ' time step no.      2 /       4  time = 2.00000E+00 [h]'\n"
                                            "echo waiting; exec sleep 300\n";

struct CalcRun {
    CalcRun()
    {
        Project = ravo::IPtr<FakeProject>(ravo::MakeObj<FakeProject>());
        Controller.SetData(Project.get());
        QObject::connect(&Controller, &ravo::TCalcController::StateChanged, [this] {
            if (Progress.empty() || Progress.back() != Controller.Progress())
                Progress.push_back(Controller.Progress());
        });
    }
    ravo::IPtr<FakeProject> Project;
    ravo::TCalcController Controller;
    std::vector<double> Progress;
};

} // namespace projecttest
