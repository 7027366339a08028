// One running main program per user and desktop.
//
// Every instance listens on a local socket "instance-<pid>-<start>" in the
// user's runtime folder ($XDG_RUNTIME_DIR/Ravo2D, else a private folder in
// the user's cache; mode 0700).  Requests are lines of TAB-separated fields:
//
//   INFO                 -> INFO class pid start visible caption
//   OTHER pid start      the sender's main window has the same caption
//   RAISE pid            bring the main window to the front
//   CLOSE pid            close the main window as the user would -> CLOSED;
//                        the window's property "ClosingOnRequest" is true
//                        meanwhile: nobody may be there to answer questions
//
// A request counts only when it comes from the same user and, where it
// names a pid, from that process (the socket's peer credentials).  Start
// times are a monotonic clock in nanoseconds; an equal time goes by pid.
//
// Every 5 seconds the timer asks the other instances for their captions.
// An identical caption gets OTHER; an instance that receives OTHER from an
// older one gives way: it brings the older one to the front, says "Only one
// instance of Ravo2D is allowed." and ends.  A caption that differs but
// holds the own caption's prefix (the caption up to the "4" of its first
// "4.") gets a message box here, RAISE and CLOSE.
#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace ravo {

// The class name every main window answers with.
inline constexpr const char *kMainWindowClass = "TfrmMain";
constexpr int kSingleInstanceInterval = 5000;

struct TInstanceInfo {
    QString Socket;  // the instance's socket
    QString ClassName;
    qint64 Pid = 0;
    qint64 StartTick = 0;
    bool Visible = false;
    QString Caption;
};

// The process's start time (monotonic clock, nanoseconds), taken on the
// first call.
qint64 StartTick();
// The folder of the instances' sockets, created with mode 0700.
QString InstanceDirectory();
// "<folder>instance-<pid>-<start>".
QString InstanceSocketPath(const QString &folder, qint64 pid, qint64 startTick);
// The caption up to the "4" of its first "4.", the whole caption without one.
QString CaptionPrefixOf(const QString &caption);
// Whether a is older than b (earlier start, then smaller pid).
bool IsOlder(qint64 startA, qint64 pidA, qint64 startB, qint64 pidB);

// One request to an instance's socket; the answer line (without its line
// end) when wanted.  False when the instance cannot be reached, is not the
// same user, or does not answer within the timeout.  The events go on
// while it waits (user input excepted).
bool SendInstanceRequest(const QString &socket, const QByteArray &request, QByteArray *answer = nullptr,
                         int timeoutMs = 5000);

class TSingleInstanceTask : public QTimer {
    Q_OBJECT

public:
    explicit TSingleInstanceTask(QObject *parent = nullptr, const QString &folder = InstanceDirectory(),
                                 qint64 pid = -1, qint64 startTick = -1);
    ~TSingleInstanceTask() override;

    // Starts answering requests; false with the cause.
    bool Listen(QString &error);
    // The main window whose caption the instance shows.  Before there is
    // one, the caption given here is answered.
    void SetMainWindow(QWidget *window);
    QWidget *MainWindow() const { return MainWindow_; }
    void SetCaption(const QString &caption) { Caption_ = caption; }
    QString Caption() const;
    QString CaptionPrefix() const { return CaptionPrefix_; }

    qint64 Pid() const { return Pid_; }
    qint64 Start() const { return Start_; }
    QString SocketPath() const;
    const QString &Folder() const { return Folder_; }

    // The other instances that answer, in the order of their sockets.
    std::vector<TInstanceInfo> QueryInstances(int timeoutMs = 5000) const;
    // The timer's work: asks the others, then acts on the first that matters.
    void CheckOtherWindows();

    // What giving way to an older instance does: bring it to the front, the
    // message, the end of the application.  Replaceable (tests).
    std::function<void(const TInstanceInfo &older)> OnGiveWay;
    void GiveWay(const TInstanceInfo &older);

signals:
    // A round of CheckOtherWindows has ended (tests).
    void Checked();

private:
    void OnConnection();
    void OnRequest(QLocalSocket *socket);
    void Evaluate(const std::vector<TInstanceInfo> &others);
    void BringToFront();

    QString Folder_;
    qint64 Pid_;
    qint64 Start_;
    QString Caption_;
    QString CaptionPrefix_;
    QPointer<QWidget> MainWindow_;
    QLocalServer *Server_ = nullptr;
    bool GivingWay_ = false;
    bool Checking_ = false;
};

} // namespace ravo
