// What the tests of the parameters and project pages share: the widget
// application, a configuration with its cache folder in a temporary home,
// scripted answers to questions, and a page made through the module factory.
#pragma once

#include "IModuleFactory.h"
#include "MessageDialogs.h"
#include "ModelTestEnv.h"
#include "ProjectFilesEnv.h"
#include "TRavoDialog.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace dialogtest {

inline QApplication &WidgetApplication()
{
    static int argc = 1;
    static char name[] = "project_dialogs_gui_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

using pftest::get;
using pftest::put;

// Questions are answered with Answer and recorded.
struct TAnswers {
    TAnswers()
    {
        ravo::SetMsgDlgProc([this](const QString &text, int, std::uint16_t, int) {
            Texts.append(text);
            return Answer;
        });
    }
    ~TAnswers() { ravo::SetMsgDlgProc({}); }
    TAnswers(const TAnswers &) = delete;
    TAnswers &operator=(const TAnswers &) = delete;
    int Answer = ravo::mr::Yes;
    QStringList Texts;
};

// The form of a registered dialog module, alive with the module.
template <class Form> class TPage {
public:
    explicit TPage(const char *moduleClass)
    {
        WidgetApplication();
        QDir().mkpath(Env.Cache);
        Module = ravo::ModuleFactory()->GetModule(QString::fromLatin1(moduleClass));
        if (Module)
            F = dynamic_cast<Form *>(static_cast<ravo::TRavoDialog *>(Module)->GetForm());
    }
    ~TPage()
    {
        if (Module)
            ravo::ModuleFactory()->ReleaseModule(Module);
    }
    TPage(const TPage &) = delete;
    TPage &operator=(const TPage &) = delete;

    TTestCache Env;
    ravo::TRavoModule *Module = nullptr;
    Form *F = nullptr;
};

} // namespace dialogtest
