/*
 * Ties the log file's lifetime to the level and turns numbers into text for the write and print
 * templates.
 */
#include "DebugLog.h"

#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace ravoclimate {

namespace {
constexpr const char *kLogName = "ravoclimate.debug";
constexpr int kFixedDecimals = 6;
} // namespace

DebugLog &DebugLog::instance()
{
    static DebugLog log;
    return log;
}

int DebugLog::setLevel(int level)
{
    // The level is stored before the file is opened, so after a failed open print still works at
    // level 3 while write stays silent.
    level_ = level;
    if (level > 0) {
        // Going from level 1 to 3 also reopens the file and drops what was logged so far.
        if (file_) {
            std::fclose(file_);
            file_ = nullptr;
        }
        // Never follow a symbolic link planted under the log's name.
        int fd = ::open(kLogName, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return 0;
        file_ = fdopen(fd, "w");
        if (!file_) {
            ::close(fd);
            return 0;
        }
        return 1;
    }
    if (!file_)
        return level;
    int status = std::fclose(file_);
    file_ = nullptr;
    return status;
}

void DebugLog::append(std::string &line, long long value)
{
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    line.append(buffer, end);
}

void DebugLog::append(std::string &line, double value)
{
    if (std::isnan(value)) {
        // A NaN is never less than 0, so its sign has to come from the sign bit.
        line += std::signbit(value) ? "-nan" : "nan";
        return;
    }
    if (std::isinf(value)) {
        line += value < 0 ? "-inf" : "inf";
        return;
    }
    // Holds the longest result: sign, 309 digits, point and six decimals make 317 characters.
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, kFixedDecimals);
    if (ec == std::errc())
        line.append(buffer, end);
}

} // namespace ravoclimate
