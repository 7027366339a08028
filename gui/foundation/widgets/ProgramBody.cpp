#include "ProgramBody.h"

#include "Beep.h"
#include "GlobalTexts.h"
#include "IModuleFactory.h"
#include "MessageBoxes.h"
#include "MessageDialogs.h"
#include "ModalForms.h"
#include "RJNI.h"
#include "ShellFolders.h"
#include "SpecialFolders.h"
#include "TDataModule1.h"
#include "TEmptyMainForm.h"
#include "TFormLogo.h"
#include "TFormToast.h"
#include "TRavo2DCommandLineParser.h"
#include "TSingleInstanceTask.h"
#include "TV2DConfig.h"
#include "Translator.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace ravo {

namespace {

// Apart from the kernel's own codes, which a batch calculation ends with.
constexpr int kExitOtherInstance = 1;
constexpr int kExitBadFolders = 64;
constexpr int kExitBadConfiguration = 78;
const QString kCleanUpProgram = QStringLiteral("deleteTempFiles");

TBatchRun &batchRun()
{
    static TBatchRun run;
    return run;
}

TMainFormFactory &mainFormFactory()
{
    static TMainFormFactory factory;
    return factory;
}

bool &restartRequested()
{
    static bool requested = false;
    return requested;
}

struct TShellForms {
    QPointer<QWidget> Main;
    QPointer<TFormToast> Toast;
    std::unique_ptr<TDataModule1> Data;
};

TShellForms &shellForms()
{
    static TShellForms forms;
    return forms;
}

void printLine(const QString &text)
{
    const QByteArray l = text.toUtf8() + '\n';
    std::fwrite(l.constData(), 1, static_cast<std::size_t>(l.size()), stdout);
    std::fflush(stdout);
}

// Ends the application when the main window has closed (it closes as the
// user closes it, or on another instance's request): the main window's end
// is the program's end, open dialogs and message boxes included.  A window
// that asks before it closes is hidden only once the question is answered,
// so its hiding is watched too.
class TMainWindowWatch : public QObject {
public:
    explicit TMainWindowWatch(QWidget *main) : QObject(main), Main_(main) { main->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == Main_ && (event->type() == QEvent::Close || event->type() == QEvent::Hide))
            QTimer::singleShot(0, this, [this] {
                if (Main_ && !Main_->isVisible())
                    QCoreApplication::exit(0);
            });
        return false;
    }

private:
    QPointer<QWidget> Main_;
};

// One run of the program: the start-up steps and, in its destructor, the
// exit order.
class TProgramRun {
public:
    TProgramRun(const QString &programPath, const QStringList &arguments, bool batch)
        : ProgramPath_(programPath), Arguments_(arguments), Batch_(batch)
    {
    }
    ~TProgramRun();

    int Run();

private:
    bool OtherInstanceRuns();
    void CreateForms();

    QString ProgramPath_;
    QStringList Arguments_;
    bool Batch_;
    IPtr<IConfig> Config_;
    std::unique_ptr<TSingleInstanceTask> Instance_;
    std::unique_ptr<TRavo2DCommandLineParser> Parser_;
};

bool TProgramRun::OtherInstanceRuns()
{
    for (const TInstanceInfo &other : Instance_->QueryInstances()) {
        if (other.ClassName != QLatin1String(kMainWindowClass) || other.Caption != GT().SProgramName)
            continue;
        Beep();
        if (Batch_)
            printLine(GT().SOnlyOneInstanceRavo2DAllowed);
        else
            ShowMessageBox(nullptr, GT().SOnlyOneInstanceRavo2DAllowed, GT().SError, mbf::IconError);
        SendInstanceRequest(other.Socket, "RAISE\t" + QByteArray::number(QCoreApplication::applicationPid()) + '\n');
        return true;
    }
    return false;
}

void TProgramRun::CreateForms()
{
    TShellForms &forms = shellForms();
    // An installed batch run needs no main window of the project.
    const bool withFactory = mainFormFactory() && !(Batch_ && batchRun());
    QWidget *main = withFactory ? mainFormFactory()(*Parser_) : nullptr;
    if (!main)
        main = new TEmptyMainForm();
    forms.Main = main;
    SetApplicationMainForm(main);
    Instance_->SetMainWindow(main);
    forms.Data = std::make_unique<TDataModule1>();
    forms.Toast = new TFormToast();
    main->setWindowTitle(GT().SProgramName);
    new TMainWindowWatch(main);
}

int TProgramRun::Run()
{
    // 1 to 5: texts, configuration, language, global texts.
    SetMissingTextLog(false);
    if (!Batch_)
        InstallMessageBoxes();
    try {
        Config_ = IPtr<IConfig>(MakeObj<TV2DConfig>(ProgramPath_));
    } catch (const std::exception &e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, mb::OK);
        return kExitBadConfiguration;
    }
    SetConfig(Config_.get());
    SetLanguageFile(LanguageFileName(ProgramPath_, Config_->GetLanguage()));
    TranslateStringTable();

    // 6: one instance per user.
    Instance_ = std::make_unique<TSingleInstanceTask>();
    Instance_->SetCaption(GT().SProgramName);
    if (OtherInstanceRuns())
        return kExitOtherInstance;
    QString error;
    if (!Instance_->Listen(error))
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
    Instance_->start();

    // 7: the splash form.
    QPointer<TFormLogo> splash;
    if (!Batch_) {
        splash = new TFormLogo();
        splash->show();
    }

    // 9, 10: the command line; batch runs print and answer at once.
    Parser_ = std::make_unique<TRavo2DCommandLineParser>(Arguments_, QFileInfo(ProgramPath_).fileName());
    SetCommandLineParser(Parser_.get());
    if (Batch_) {
        SetMsgDlgProc(BatchMessage);
        SetConfirmDlgProc(BatchConfirm);
        QString message;
        if (!Parser_->CheckBatchFolders(message)) {
            Parser_->Print(message);
            return kExitBadFolders;
        }
    }

    // 11, 12: the main window, the data module, the toast, the caption.
    CreateForms();

    // 13: a batch run ends here.
    if (Batch_) {
        if (batchRun())
            return batchRun()(*Parser_);
        return Parser_->StartsCalculation() ? Parser_->RunBatchCalculation() : 0;
    }

    // 14: the events run until the main window closes.
    if (splash)
        splash->FadeOut();
    shellForms().Main->show();
    return QApplication::exec();
}

TProgramRun::~TProgramRun()
{
    if (Instance_)
        Instance_->stop();
    TShellForms &forms = shellForms();
    delete forms.Toast.data();
    forms.Data.reset();
    SetApplicationMainForm(nullptr);
    if (Instance_)
        Instance_->SetMainWindow(nullptr);
    delete forms.Main.data();
    delete SplashForm();
    FinalizeJavaBridge();

    const QString programDir = QFileInfo(ProgramPath_).absolutePath();
    QProcess::startDetached(programDir + u'/' + kCleanUpProgram, {}, programDir);
    SetCommandLineParser(nullptr);
    Parser_.reset();
    SetConfig(nullptr);
    Config_.reset();
    if (RestartRequested())
        QProcess::startDetached(ProgramPath_, {}, programDir);
    Instance_.reset();
    FreeModuleFactory();
    FreeTranslationEngine();
    SetMsgDlgProc({});
    SetConfirmDlgProc({});
}

} // namespace

void SetMainFormFactory(TMainFormFactory factory)
{
    mainFormFactory() = std::move(factory);
}

void SetBatchRun(TBatchRun run)
{
    batchRun() = std::move(run);
}

bool RestartRequested()
{
    return restartRequested();
}

void SetRestartRequested(bool requested)
{
    restartRequested() = requested;
}

QString ConfiguredLanguageCode()
{
    return LanguageCodeOfIndex(Config() ? Config()->GetLanguage() : 1);
}

TFormToast *FormToast()
{
    return shellForms().Toast;
}

TDataModule1 *DataModule1()
{
    return shellForms().Data.get();
}

int RunRavo2D(int argc, char **argv)
{
    StartTick();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const bool batch = TRavo2DCommandLineParser::IsBatchCommandLine(arguments);
    // A batch run needs no display.
    if (batch && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    int exitCode = 0;
    {
        TProgramRun run(QString::fromStdString(platform::programPath()), arguments, batch);
        exitCode = run.Run();
    }
    return exitCode;
}

} // namespace ravo
