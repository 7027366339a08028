// The program's test hook, switched on by the environment variable
// RAVO2DMOTION_TEST_LOG=<file>: every opened result starts its movie at
// once, every step shown is written to the file, messages go to the file
// instead of message boxes, and the program quits once every opened result
// has wrapped from its last step to its first (or right after the command
// line when none opened), with exit code 1 when an animation stopped on an
// error.
//
// Lines (tab-separated, UTF-8):
//   result  <file>  <last step>
//   view    <window caption>                 one per view, in creation order
//   step    <file>  <step>  <hours>  <date bar's date [days]>
//   message <text>
#pragma once

#include <QFile>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace ravo::viewer {

class TKVDProject;

class TMotionTestLog {
public:
    static constexpr const char *kVariable = "RAVO2DMOTION_TEST_LOG";
    // The hook when the variable is set (EFileError when its file cannot be
    // written), else none.
    static std::unique_ptr<TMotionTestLog> FromEnvironment();
    explicit TMotionTestLog(const QString &path);

    // Logs the result and its views, follows its steps and starts its movie.
    void Opened(TKVDProject &result);
    void Closed(TKVDProject &result);
    // The result's animation stopped on an error: it is followed no more.
    void Failed(TKVDProject &result);
    void Message(const QString &text);
    // The command line has been handled: quits when no result is open.
    void CommandLineDone();

    // Called once every followed result has wrapped (or failed); ok is false
    // when one failed.
    std::function<void(bool ok)> OnAllWrapped;

private:
    struct TFollowed {
        bool SawLast = false;
        bool Wrapped = false;
    };
    void Step(TKVDProject &result);
    void Line(const QString &text);
    void CheckAllWrapped();

    QFile file_;
    std::map<TKVDProject *, TFollowed> followed_;
    bool failed_ = false;
};

} // namespace ravo::viewer
