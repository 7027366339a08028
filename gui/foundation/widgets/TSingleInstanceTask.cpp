/*
 * Lets the running instances find each other through sockets in a shared folder, so that one main
 * window is left per user. A timer drives CheckOtherWindows, which questions every other socket
 * and passes the answers to Evaluate. OnConnection and OnRequest serve the receiving side, and
 * SendInstanceRequest is the client for all requests. Others can reach an instance only after
 * Listen has succeeded, and a round does nothing until SetMainWindow has supplied a window.
 * Waiting for an answer runs a nested event loop, so slots can run in the middle of a round;
 * Checking_ and GivingWay_ keep rounds from overlapping.
 */
#include "TSingleInstanceTask.h"

#include "Beep.h"
#include "GlobalTexts.h"
#include "MessageBoxes.h"
#include "MessageDialogs.h"
#include "ShellFolders.h"
#include "SpecialFolders.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <csignal>
#include <ctime>
#include <sys/socket.h>
#include <unistd.h>

namespace ravo {

namespace {

const QByteArray kInfo = "INFO";
const QByteArray kOther = "OTHER";
const QByteArray kRaise = "RAISE";
const QByteArray kClose = "CLOSE";
const QByteArray kClosed = "CLOSED";
const char *const kClosingOnRequest = "ClosingOnRequest";
const QString kSocketPrefix = QStringLiteral("instance-");
// Bounds what either side buffers for a line that has not ended yet.
constexpr qsizetype kMaxRequestLength = 4096;

// The peer of a connected local socket: false unless it runs as this user.
bool samePeerUser(const QLocalSocket &socket, qint64 *pid = nullptr)
{
    struct ucred cred {};
    socklen_t length = sizeof cred;
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    if (pid)
        *pid = cred.pid;
    return cred.uid == ::getuid();
}

// The tab goes in only once something has been written, so the first field must not be empty.
// {"CLOSE", "42"} becomes "CLOSE", a tab, "42" and a line feed.
QByteArray line(std::initializer_list<QByteArray> fields)
{
    QByteArray l;
    for (const QByteArray &f : fields) {
        if (!l.isEmpty())
            l += '\t';
        l += f;
    }
    return l + '\n';
}

bool parseInfo(const QByteArray &answer, const QString &socket, TInstanceInfo &info)
{
    const QList<QByteArray> f = answer.split('\t');
    if (f.size() < 6 || f[0] != kInfo)
        return false;
    bool okPid = false, okStart = false;
    info.Socket = socket;
    info.ClassName = QString::fromUtf8(f[1]);
    info.Pid = f[2].toLongLong(&okPid);
    info.StartTick = f[3].toLongLong(&okStart);
    info.Visible = f[4] == "1";
    // The caption comes last because it may hold tabs itself: everything from the sixth field on
    // is joined again, so "a<TAB>b" survives the split.
    info.Caption = QString::fromUtf8(f.mid(5).join('\t'));
    return okPid && okStart;
}

// The pid in a socket's name, 0 when there is none.
qint64 pidOfSocket(const QString &path)
{
    // "instance-42-900" is cut to "42-900", whose first section gives 42; text that is no number
    // converts to 0.
    const QString name = QFileInfo(path).fileName().mid(kSocketPrefix.size());
    return name.section(u'-', 0, 0).toLongLong();
}

// A socket nobody listens on whose process is gone is removed.
void removeIfStale(const QString &path)
{
    const qint64 pid = pidOfSocket(path);
    // Signal 0 only tests whether the process exists. Any error but ESRCH, such as EPERM, leaves
    // the file alone, and pid must be positive because kill takes 0 and negative values as process
    // groups.
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        QFile::remove(path);
}

QStringList instanceSockets(const QString &folder)
{
    QStringList paths;
    // QDir::System is needed for sockets to be listed at all. The folder must end with a slash,
    // since the names are appended to it directly.
    const QStringList names =
        QDir(folder).entryList({kSocketPrefix + u'*'}, QDir::System | QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &n : names)
        paths.append(folder + n);
    return paths;
}

} // namespace

qint64 StartTick()
{
    // Computed once and then kept: the value is part of the socket's name and decides which
    // instance is older, so it must not change during the run.
    static const qint64 start = [] {
        timespec ts{};
        ::clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<qint64>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }();
    return start;
}

QString InstanceDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString dir = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime + QStringLiteral("/Ravo2D/")
                                                                     : PrivateScratchDirectory() + QStringLiteral("run/");
    platform::makePrivateDirectories(dir.toStdString());
    return dir;
}

QString InstanceSocketPath(const QString &folder, qint64 pid, qint64 startTick)
{
    return folder + kSocketPrefix + QString::number(pid) + u'-' + QString::number(startTick);
}

QString CaptionPrefixOf(const QString &caption)
{
    // The 4 is kept and the dot dropped: in "App 4.2 - x" the match is at 4, so left(5) gives "App
    // 4".
    const qsizetype i = caption.indexOf(QStringLiteral("4."));
    return i < 0 ? caption : caption.left(i + 1);
}

bool IsOlder(qint64 startA, qint64 pidA, qint64 startB, qint64 pidB)
{
    // The pid breaks ties, so of two different instances exactly one is older: with equal starts,
    // pid 7 is older than pid 9 and not the reverse.
    return startA < startB || (startA == startB && pidA < pidB);
}

bool SendInstanceRequest(const QString &socketPath, const QByteArray &request, QByteArray *answer, int timeoutMs)
{
    // The wait keeps the events going (without user input), so that an
    // instance of the same process, or one that asks us at the same time,
    // can answer.
    QLocalSocket socket;
    // Context object of all handlers below. Declared after the socket, it is destroyed first, so
    // no handler runs while the socket is torn down.
    QEventLoop loop;
    bool finished = false, ok = false;
    // The first result wins; a later timeout or error changes nothing.
    auto finish = [&](bool result) {
        if (finished)
            return;
        finished = true;
        ok = result;
        loop.quit();
    };
    QObject::connect(&socket, &QLocalSocket::connected, &loop, [&] {
        if (!samePeerUser(socket))
            return finish(false);
        socket.write(request);
    });
    // Without a wanted answer the request is done as soon as all its bytes have been written.
    QObject::connect(&socket, &QLocalSocket::bytesWritten, &loop, [&] {
        if (!answer && socket.bytesToWrite() == 0)
            finish(true);
    });
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        if (answer && socket.canReadLine()) {
            *answer = socket.readLine().trimmed();
            finish(true);
        } else if (socket.bytesAvailable() > kMaxRequestLength) {
            finish(false);
        }
    });
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, [&](QLocalSocket::LocalSocketError e) {
        if (e == QLocalSocket::ConnectionRefusedError || e == QLocalSocket::ServerNotFoundError)
            removeIfStale(socketPath);
        finish(false);
    });
    // One limit covers connecting, writing and waiting for the answer together.
    QTimer::singleShot(timeoutMs, &loop, [&] { finish(false); });
    socket.connectToServer(socketPath);
    // The connection can fail within connectToServer itself. A quit before exec is lost, and later
    // calls of finish return early, so entering the loop then would never end.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (ok && !answer)
        socket.flush();
    socket.abort();
    return ok;
}

TSingleInstanceTask::TSingleInstanceTask(QObject *parent, const QString &folder, qint64 pid, qint64 startTick)
    : QTimer(parent), Folder_(folder), Pid_(pid >= 0 ? pid : ::getpid()), Start_(startTick >= 0 ? startTick : StartTick())
{
    // Only the interval is set here; the timer does not run until it is started.
    setInterval(kSingleInstanceInterval);
    connect(this, &QTimer::timeout, this, &TSingleInstanceTask::CheckOtherWindows);
}

TSingleInstanceTask::~TSingleInstanceTask()
{
    if (Server_)
        Server_->close();
}

QString TSingleInstanceTask::SocketPath() const
{
    return InstanceSocketPath(Folder_, Pid_, Start_);
}

bool TSingleInstanceTask::Listen(QString &error)
{
    Server_ = new QLocalServer(this);
    // Takes effect only when set before listen.
    Server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(Server_, &QLocalServer::newConnection, this, &TSingleInstanceTask::OnConnection);
    const QString path = SocketPath();
    if (!Server_->listen(path)) {
        // A socket file left under the same name makes listen fail, so it is removed and listening
        // is tried once more.
        QLocalServer::removeServer(path);
        if (!Server_->listen(path)) {
            error = Server_->errorString() + QStringLiteral(" (") + path + u')';
            return false;
        }
    }
    return true;
}

void TSingleInstanceTask::SetMainWindow(QWidget *window)
{
    MainWindow_ = window;
}

QString TSingleInstanceTask::Caption() const
{
    QString c = MainWindow_ ? MainWindow_->windowTitle() : Caption_;
    // A line feed in the title would end the answer line early.
    c.replace(u'\n', u' ');
    return c;
}

std::vector<TInstanceInfo> TSingleInstanceTask::QueryInstances(int timeoutMs) const
{
    std::vector<TInstanceInfo> result;
    const QString own = SocketPath();
    for (const QString &path : instanceSockets(Folder_)) {
        // Without this the instance would meet its own caption and take itself for another one.
        if (path == own)
            continue;
        QByteArray answer;
        TInstanceInfo info;
        // Instances are asked one after the other, so each silent one can add the full timeout:
        // three of them at 5000 ms take 15 seconds.
        if (SendInstanceRequest(path, line({kInfo}), &answer, timeoutMs) && parseInfo(answer, path, info))
            result.push_back(info);
    }
    return result;
}

void TSingleInstanceTask::CheckOtherWindows()
{
    if (!MainWindow_ || Checking_ || GivingWay_) {
        emit Checked();
        return;
    }
    // Taken from the first caption that is not empty and then kept, even if the window's title
    // changes later.
    if (CaptionPrefix_.isEmpty())
        CaptionPrefix_ = CaptionPrefixOf(Caption());
    // No second round starts while this one waits for answers or shows its
    // message.
    Checking_ = true;
    stop();
    Evaluate(QueryInstances());
}

void TSingleInstanceTask::Evaluate(const std::vector<TInstanceInfo> &others)
{
    const QString caption = Caption();
    for (const TInstanceInfo &other : others) {
        // The requests and the message box below run events, so GiveWay may have started or the
        // window may have gone since the round began.
        if (GivingWay_)
            break;
        if (other.Socket.isEmpty() || other.ClassName != QLatin1String(kMainWindowClass) || !MainWindow_)
            continue;
        if (other.Caption == caption) {
            // Sent without comparing ages: the receiver does that and ignores a younger sender,
            // which in turn gives way when the older one's own round reaches it.
            SendInstanceRequest(other.Socket, line({kOther, QByteArray::number(Pid_), QByteArray::number(Start_)}));
            break;
        }
        if (!CaptionPrefix_.isEmpty() && other.Caption.contains(CaptionPrefix_)) {
            Beep();
            ShowMessageBox(MainWindow_, GT().SOnlyOneInstanceRavo2DAllowed, GT().SError, mbf::IconError);
            const QByteArray pid = QByteArray::number(Pid_);
            SendInstanceRequest(other.Socket, line({kRaise, pid}));
            QByteArray answer;
            // Passing an answer makes the call wait for the reply, so the next round is not
            // scheduled before the other instance has replied or the time is up.
            SendInstanceRequest(other.Socket, line({kClose, pid}), &answer);
            break;
        }
    }
    Checking_ = false;
    // Restarts the timer that CheckOtherWindows stopped, unless this instance is about to end.
    if (!GivingWay_)
        start();
    emit Checked();
}

void TSingleInstanceTask::OnConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = Server_->nextPendingConnection()) {
        qint64 peer = 0;
        if (!samePeerUser(*socket, &peer)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setProperty("peerPid", peer);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnRequest(socket); });
    }
}

void TSingleInstanceTask::OnRequest(QLocalSocket *socket)
{
    // Closing the main window can run events in which the peer disconnects and the socket is
    // deleted; the guard is tested before each further use.
    QPointer<QLocalSocket> guard(socket);
    while (guard && socket->canReadLine()) {
        const QList<QByteArray> f = socket->readLine().trimmed().split('\t');
        const qint64 peer = socket->property("peerPid").toLongLong();
        // A request that names a process counts only when that process sent it.
        const bool fromClaimedPid = f.size() >= 2 && f[1].toLongLong() == peer;
        if (f[0] == kInfo) {
            socket->write(line({kInfo, kMainWindowClass, QByteArray::number(Pid_), QByteArray::number(Start_),
                                MainWindow_ && MainWindow_->isVisible() ? "1" : "0", Caption().toUtf8()}));
        } else if (f[0] == kOther && f.size() >= 3 && fromClaimedPid) {
            TInstanceInfo sender;
            sender.Pid = peer;
            sender.StartTick = f[2].toLongLong();
            sender.Socket = InstanceSocketPath(Folder_, sender.Pid, sender.StartTick);
            // Deferred to the event loop, so that the message and the request back to the sender
            // do not run inside this socket's read handler.
            if (MainWindow_ && !GivingWay_ && IsOlder(sender.StartTick, sender.Pid, Start_, Pid_))
                QTimer::singleShot(0, this, [this, sender] { GiveWay(sender); });
        } else if (f[0] == kRaise && fromClaimedPid) {
            BringToFront();
        } else if (f[0] == kClose && fromClaimedPid) {
            if (MainWindow_) {
                QPointer<QWidget> main = MainWindow_;
                main->setProperty(kClosingOnRequest, true);
                main->close();
                // The window may have been deleted by its own closing.
                if (main)
                    main->setProperty(kClosingOnRequest, false);
            } else
                QCoreApplication::exit(0);
            if (guard)
                socket->write(line({kClosed}));
        }
    }
    if (guard && socket->bytesAvailable() > kMaxRequestLength)
        socket->abort();
}

void TSingleInstanceTask::GiveWay(const TInstanceInfo &older)
{
    // Several OTHER requests can each have queued a call before the first one ran; only the first
    // goes on.
    if (GivingWay_ || !MainWindow_)
        return;
    // Set before anything that runs events, and not reset, so no new round starts while the
    // message is shown.
    GivingWay_ = true;
    stop();
    if (OnGiveWay) {
        OnGiveWay(older);
        return;
    }
    Beep();
    // The older window comes forward while the message is shown.
    SendInstanceRequest(older.Socket, line({kRaise, QByteArray::number(Pid_)}));
    MsgDlg(GT().SOnlyOneInstanceRavo2DAllowed, mtError, mb::OK);
    QCoreApplication::exit(0);
}

void TSingleInstanceTask::BringToFront()
{
    if (!MainWindow_)
        return;
    // Raising alone does not restore a minimized window.
    if (MainWindow_->isMinimized())
        MainWindow_->showNormal();
    MainWindow_->raise();
    MainWindow_->activateWindow();
}

} // namespace ravo
