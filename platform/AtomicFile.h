// Replacing a file without ever leaving it half-written.
//
// The new content goes to a temporary file in the target's folder; commit()
// flushes it to the disk and renames it over the target.  Until then the old
// file stays as it was, also when the process is killed; a failure removes
// the temporary file and reports the target and the cause.
#pragma once

#include <string>
#include <string_view>

namespace ravo::platform {

class AtomicFile {
public:
    // Creates the temporary file beside targetPath.  Throws
    // std::runtime_error naming the target when that is impossible.
    explicit AtomicFile(std::string targetPath);
    ~AtomicFile();  // discards the temporary file unless committed

    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    void write(std::string_view bytes);
    // Flushes, closes and renames over the target (a rename that fails for a
    // passing reason is retried a bounded number of times).  Throws on failure
    // and leaves the target unchanged.
    void commit();
    void discard();

    const std::string &targetPath() const { return target_; }
    const std::string &tempPath() const { return temp_; }

    // The whole content in one go.
    static void writeFile(const std::string &targetPath, std::string_view bytes);

private:
    [[noreturn]] void fail(const char *what, int err);

    std::string target_;
    std::string temp_;
    int fd_ = -1;
};

} // namespace ravo::platform
