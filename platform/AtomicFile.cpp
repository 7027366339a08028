/*
 * Writes a file's new content under a temporary name and moves it into place at the end. The
 * constructor opens the temporary file, write() appends to it, and commit() syncs, closes and
 * renames, in that order. Two members carry the state: fd_ is the open file or -1, and temp_ is
 * the name still to be removed or empty. Errors of the system calls go through fail(), which
 * cleans up by discard() and throws.
 */
#include "AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <chrono>
#include <unistd.h>

namespace ravo::platform {

namespace {

// A sleep follows each passing failure, so five of them hold commit() up for about one second.
constexpr int kRenameAttempts = 5;
constexpr auto kRenameRetryDelay = std::chrono::milliseconds(200);
constexpr std::size_t kWriteChunk = 64 * 1024;

// "a.ini" gives ".", "/a.ini" gives "/" and "/x/a.ini" gives "/x".
std::string folderOf(const std::string &path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string &path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

AtomicFile::AtomicFile(std::string targetPath) : target_(std::move(targetPath))
{
    if (target_.empty() || target_.back() == '/')
        throw std::runtime_error("Cannot write \"" + target_ + "\": not a file name");
    std::random_device rd;
    std::mt19937_64 gen(rd());
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Same folder as the target, because rename() cannot move a file to another file system.
    std::string base = folderOf(target_) + "/." + nameOf(target_) + ".tmp";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = base;
        for (int k = 0; k < 8; ++k)
            name += kChars[gen() % (sizeof kChars - 1)];
        // 0666 lets the umask decide, as for any newly created file.
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temp_ = name;
            break;
        }
        // With O_EXCL a taken name fails with EEXIST and another is tried; other errors would only
        // repeat.
        if (errno != EEXIST)
            fail("cannot create a temporary file", errno);
    }
    if (fd_ < 0)
        fail("cannot create a temporary file", EEXIST);
    // A replaced file keeps its permissions.
    struct stat st;
    if (::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        (void)::fchmod(fd_, st.st_mode & 07777);
}

AtomicFile::~AtomicFile()
{
    discard();
}

// err is passed by value because the calls in discard() may change errno.
void AtomicFile::fail(const char *what, int err)
{
    std::string msg = "Cannot write \"" + target_ + "\": " + what;
    if (err != 0)
        msg += std::string(" (") + std::strerror(err) + ")";
    discard();
    throw std::runtime_error(msg);
}

void AtomicFile::write(std::string_view bytes)
{
    if (fd_ < 0)
        throw std::runtime_error("Cannot write \"" + target_ + "\": the file is closed");
    const char *p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // write() may take fewer bytes than offered, so the position moves on by n.
        ssize_t n = ::write(fd_, p, std::min(left, kWriteChunk));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("write failed", errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void AtomicFile::commit()
{
    if (fd_ < 0)
        throw std::runtime_error("Cannot write \"" + target_ + "\": the file is closed");
    // EINVAL means that this kind of file cannot be synced, which is accepted.
    if (::fsync(fd_) != 0 && errno != EINVAL)
        fail("cannot flush the data to the disk", errno);
    int fd = fd_;
    // Cleared before close(), so that discard() does not close the same descriptor again.
    fd_ = -1;
    if (::close(fd) != 0) {
        int err = errno;
        fail("closing failed", err);
    }
    int err = 0;
    for (int attempt = 0; attempt < kRenameAttempts; ++attempt) {
        if (::rename(temp_.c_str(), target_.c_str()) == 0) {
            // The temporary name is gone after the rename; clearing it leaves discard() nothing to
            // remove.
            temp_.clear();
            // Make the new directory entry durable as well.
            int dfd = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dfd >= 0) {
                (void)::fsync(dfd);
                ::close(dfd);
            }
            return;
        }
        err = errno;
        if (err != EBUSY && err != ETXTBSY && err != EAGAIN && err != EINTR)
            break;
        std::this_thread::sleep_for(kRenameRetryDelay);
    }
    fail("cannot replace the file", err);
}

// Can be called repeatedly, and does nothing after a successful commit().
void AtomicFile::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

void AtomicFile::writeFile(const std::string &targetPath, std::string_view bytes)
{
    AtomicFile f(targetPath);
    f.write(bytes);
    f.commit();
}

} // namespace ravo::platform
