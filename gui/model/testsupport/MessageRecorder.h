// Answers the questions and messages of the code under test and records
// them: installed on construction, the default functions back on
// destruction.  Answers are taken in order; when none is left a question
// gets `Default` (a modal result: mr::Yes, mr::No, ...).
#pragma once

#include "MessageDialogs.h"

#include <QString>
#include <QStringList>

#include <deque>

class TMessageRecorder {
public:
    TMessageRecorder()
    {
        ravo::SetMsgDlgProc([this](const QString &text, int, std::uint16_t buttons, int) {
            Texts << text;
            return next(buttons);
        });
        ravo::SetConfirmDlgProc([this](const QString &text, int, int expected, std::uint16_t buttons, int) {
            Texts << text;
            return next(buttons) == expected;
        });
    }
    ~TMessageRecorder()
    {
        ravo::SetMsgDlgProc({});
        ravo::SetConfirmDlgProc({});
    }
    TMessageRecorder(const TMessageRecorder &) = delete;
    TMessageRecorder &operator=(const TMessageRecorder &) = delete;

    // The answers of the next questions, in order.
    void Answer(std::initializer_list<int> answers) { Answers.insert(Answers.end(), answers); }

    QStringList Texts;
    std::deque<int> Answers;
    int Default = ravo::mr::Yes;

private:
    int next(std::uint16_t buttons)
    {
        if (!Answers.empty()) {
            const int a = Answers.front();
            Answers.pop_front();
            return a;
        }
        // A message with OK only is answered OK.
        return buttons == ravo::mb::OK ? ravo::mr::OK : Default;
    }
};
