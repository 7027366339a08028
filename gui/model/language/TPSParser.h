// The interpreter of the construction language.
//
// Reads a text token by token: numbers go on the operand stack, texts in
// parentheses, procedures in braces and names behind a slash go on it as
// strings, every other word runs a definition of the dictionary or a command
// of the lexer.  Definitions may call each other; the nesting depth and the
// number of words of one run are bounded, so that a definition that calls
// itself ends the run with a message instead of never ending.
#pragma once

#include "TPSLexer.h"

#include <QByteArray>

#include <cstdint>

class QIODevice;

namespace ravo {

// Bytes read one at a time, with one step back.
class TByteStream {
public:
    explicit TByteStream(QByteArray data) : data_(std::move(data)) {}
    bool AtEnd() const { return position_ >= data_.size(); }
    char Read() { return data_[position_++]; }
    void StepBack()
    {
        if (position_ > 0)
            --position_;
    }
    qsizetype Position() const { return position_; }
    qsizetype Size() const { return data_.size(); }

private:
    QByteArray data_;
    qsizetype position_ = 0;
};

class TPSParser {
public:
    static constexpr int kMaxNesting = 1000;
    // Some 30 times the words of a 10 000-line import (about 34 per line),
    // executed in a few seconds.
    static constexpr std::int64_t kDefaultMaxWords = 10'000'000;

    // The lexer is not owned.
    TPSParser(TPSLexer *lexer, int minDecimals);

    TPSLexer *Lexer;
    int MinDecimals;
    // The decimals of the last run: the most decimals of a float literal of
    // the text (trailing zeros dropped), at least MinDecimals.
    int Decimals;
    // Words (tokens, definitions' included) one run may execute.
    std::int64_t MaxWords = kDefaultMaxWords;

    // Executes the rest of the stream or the text; a text that begins with
    // the prolog of our own PostScript files runs without it.
    void Execute(QIODevice &stream);
    void Execute(const QByteArray &text);

    // One token: empty for a comment or between two blanks.
    static QByteArray ReadToken(TByteStream &stream);
    void ExecuteWord(const QByteArray &token);
    // The index of the definition of the name (compared exactly), or -1.
    int FindDefinition(const QByteArray &name) const;
    void PushInt(std::int32_t value);
    void PushFloat(double value);
    bool ExecuteCommand(const QByteArray &name);
    void SetLexer(TPSLexer *lexer) { Lexer = lexer; }
    // While a text runs: the line (from 1) of its word that is running (a
    // definition called there runs in that word's line); 0 otherwise.
    int CurrentLine() const;

private:
    void run(TByteStream &stream);
    TPSLexer &lexer() const;

    int depth_ = 0;
    std::int64_t words_ = 0;
    // The text of the outermost run, where its stream starts in it and
    // where the stream's last word ended.
    const QByteArray *text_ = nullptr;
    qsizetype textStart_ = 0;
    qsizetype wordEnd_ = 0;
};

} // namespace ravo
