#include "StagedFile.h"

#include "FileMoves.h"
#include "MatPumpExceptions.h"

#include <QString>

#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ravo::accessdb {

namespace {

// SQLite's companions of a database file.
constexpr std::array<const char *, 4> kSuffixes{"", "-journal", "-wal", "-shm"};
constexpr std::array<int, 4> kSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What the signal handler removes: fixed buffers, filled before it is armed.
char gPaths[kSuffixes.size()][PATH_MAX + 16];
volatile std::sig_atomic_t gArmed = 0;
struct sigaction gPrevious[kSignals.size()];
bool gInstalled[kSignals.size()] = {};

extern "C" void removeStagedAndEnd(int sig)
{
    if (gArmed)
        for (const char *path : gPaths)
            ::unlink(path);
    // The handler was reset to the default by SA_RESETHAND: the signal ends
    // the program once this returns.
    ::raise(sig);
}

void arm(const std::string &path)
{
    if (path.size() + 16 > PATH_MAX)
        return;  // too long for the handler's buffers: the next run removes it
    for (std::size_t i = 0; i < kSuffixes.size(); ++i)
        std::snprintf(gPaths[i], sizeof gPaths[i], "%s%s", path.c_str(), kSuffixes[i]);
    gArmed = 1;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction now {};
        now.sa_handler = removeStagedAndEnd;
        now.sa_flags = SA_RESETHAND;
        sigemptyset(&now.sa_mask);
        struct sigaction before {};
        if (::sigaction(kSignals[i], nullptr, &before) != 0 || before.sa_handler == SIG_IGN)
            continue;  // an ignored signal stays ignored
        gInstalled[i] = ::sigaction(kSignals[i], &now, &gPrevious[i]) == 0;
    }
}

void disarm()
{
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        if (gInstalled[i]) {
            ::sigaction(kSignals[i], &gPrevious[i], nullptr);
            gInstalled[i] = false;
        }
    gArmed = 0;
}

void removeWithCompanions(const std::string &path)
{
    for (const char *suffix : kSuffixes)
        ::unlink((path + suffix).c_str());
}

// The six characters that mkstemp puts in place of XXXXXX.
bool isTag(const std::string &s)
{
    if (s.size() != 6)
        return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Holds the signals back while the file is made and the handler armed, so
// that one which comes in between finds the handler ready.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int sig : kSignals)
            sigaddset(&held, sig);
        ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    sigset_t previous_;
};

} // namespace

void TStagedFile::RemoveStale(const std::string &destination)
{
    namespace fs = std::filesystem;
    const std::string folder = FolderOf(destination);
    const std::string prefix = fs::path(destination).filename().string() + ".new-";
    std::error_code ec;
    std::vector<std::string> companions;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0 || name.size() < prefix.size() + 6 ||
            !isTag(name.substr(prefix.size(), 6)))
            continue;
        const std::string suffix = name.substr(prefix.size() + 6);
        const std::string path = folder + "/" + name;
        if (!suffix.empty()) {
            companions.push_back(path.substr(0, path.size() - suffix.size()));
            continue;
        }
        // A writer holds its file locked as long as it lives.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            removeWithCompanions(path);
        ::close(fd);
    }
    // Journal files whose database has gone.
    for (const std::string &base : companions)
        if (!FileExists(base))
            removeWithCompanions(base);
}

TStagedFile::TStagedFile(const std::string &destination) : Destination_(destination)
{
    RemoveStale(destination);
    const SignalsHeld held;
    // Another run's cleaning may remove the file between its making and its
    // locking: then it is made again.
    for (int attempt = 0; attempt < 10 && Lock_ < 0; ++attempt) {
        std::string pattern = destination + ".new-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            throw EDatabaseError(QStringLiteral("Cannot create a file in the folder \"%1\": %2")
                                     .arg(QString::fromStdString(FolderOf(destination)),
                                          QString::fromLocal8Bit(std::strerror(errno))));
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        struct stat held {}, named {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &held) == 0 && ::stat(pattern.c_str(), &named) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
            Lock_ = fd;
            Path_ = pattern;
        } else {
            ::close(fd);
        }
    }
    if (Lock_ < 0)
        throw EDatabaseError(QStringLiteral("Cannot create a file in the folder \"%1\": it was removed at once")
                                 .arg(QString::fromStdString(FolderOf(destination))));
    arm(Path_);
}

TStagedFile::~TStagedFile()
{
    if (!Kept_)
        removeWithCompanions(Path_);
    disarm();
    ::close(Lock_);
}

std::string TStagedFile::ReplaceDestination()
{
    const SignalsHeld held;
    std::string keptAs;
    if (FileExists(Destination_)) {
        keptAs = NextNumberedName(Destination_);
        RenameNoReplace(Destination_, keptAs);
    }
    try {
        RenameNoReplace(Path_, Destination_);
    } catch (...) {
        if (!keptAs.empty())
            RenameNoReplace(keptAs, Destination_);
        throw;
    }
    Kept_ = true;
    disarm();
    // Journal files that SQLite left beside it.
    for (std::size_t i = 1; i < kSuffixes.size(); ++i)
        ::unlink((Path_ + kSuffixes[i]).c_str());
    return keptAs;
}

} // namespace ravo::accessdb
