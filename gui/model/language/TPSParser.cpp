#include "TPSParser.h"

#include "GlobalTexts.h"
#include "NumberFormat.h"
#include "NumberText.h"
#include "PSFile.h"
#include "psparser.h"

#include <QIODevice>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace ravo {

namespace {

bool isBlank(char c) { return c == '\n' || c == '\r' || c == ' '; }
// Bytes never copied into a word.
bool isSkipped(char c) { return isBlank(c) || c == '%' || c == '(' || c == '/' || c == '{'; }
// Bytes that end a word.
bool endsWord(char c) { return isSkipped(c) || c == ')' || c == '}'; }
// Bytes that end a word and begin the next token.
bool isGivenBack(char c) { return c == '%' || c == '(' || c == '/' || c == '{'; }
bool isLiteralByte(char c) { return c == '(' || c == ')' || c == '/' || c == '{' || c == '}'; }

std::string_view view(const QByteArray &bytes) { return std::string_view(bytes.constData(), bytes.size()); }

// The decimals a float literal asks for: the digits after its first "."
// (the whole token without one), trailing zeros dropped, when they read as
// a non-zero integer.
int literalDecimals(const QByteArray &token)
{
    const qsizetype dot = token.indexOf('.');
    QByteArray rest = dot < 0 ? token : token.mid(dot + 1);
    while (rest.endsWith('0'))
        rest.chop(1);
    std::int32_t value = 0;
    if (platform::tryParseInt32(view(rest), value) && value != 0)
        return static_cast<int>(rest.size());
    return 0;
}

// Restores the nesting depth however a nested run ends.
class DepthGuard {
public:
    explicit DepthGuard(int &depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;

private:
    int &depth_;
};

} // namespace

TPSParser::TPSParser(TPSLexer *lexer, int minDecimals) : Lexer(lexer), MinDecimals(minDecimals), Decimals(minDecimals)
{
}

TPSLexer &TPSParser::lexer() const
{
    if (!Lexer)
        throw std::logic_error("TPSParser without a lexer");
    return *Lexer;
}

void TPSParser::Execute(QIODevice &stream) { Execute(stream.readAll()); }

void TPSParser::Execute(const QByteArray &text)
{
    if (depth_ > 0) {
        TByteStream stream(text);
        run(stream);
        return;
    }
    words_ = 0;
    // A text saved as a PostScript file begins with the prolog that sets up
    // the printed page.  It is no construction: its "name" would replace
    // the command that names the polygons, so it is passed over.
    textStart_ = OwnPSPrologLength(text);
    wordEnd_ = 0;
    text_ = &text;
    struct TextGuard {
        const QByteArray *&text;
        ~TextGuard() { text = nullptr; }
    } guard{text_};
    TByteStream stream(text.mid(textStart_));
    run(stream);
}

int TPSParser::CurrentLine() const
{
    if (!text_)
        return 0;
    // Line ends (CR LF, CR or LF) before the last byte the word took.
    const QByteArray &t = *text_;
    const qsizetype end = std::min(textStart_ + wordEnd_ - 1, t.size());
    int line = 1;
    for (qsizetype k = 0; k < end; ++k)
        if (t[k] == '\n' || (t[k] == '\r' && (k + 1 >= t.size() || t[k + 1] != '\n')))
            ++line;
    return line;
}

QByteArray TPSParser::ReadToken(TByteStream &stream)
{
    QByteArray token;
    if (stream.AtEnd())
        return token;
    const char c = stream.Read();
    if (c == '%') {
        // A comment to the end of the line.
        while (!stream.AtEnd()) {
            const char d = stream.Read();
            if (d == '\n' || d == '\r')
                break;
        }
        return token;
    }
    if (c == '(' || c == '{') {
        // A group up to the first closing bracket of either kind; a comment
        // inside it leaves only its line end.
        token += c;
        while (!stream.AtEnd()) {
            const char d = stream.Read();
            if (d == '%') {
                while (!stream.AtEnd()) {
                    const char e = stream.Read();
                    if (e == '\n' || e == '\r') {
                        token += e;
                        break;
                    }
                }
                continue;
            }
            token += d;
            if (d == ')' || d == '}')
                break;
        }
        return token;
    }
    if (!isBlank(c))
        token += c;
    while (!stream.AtEnd()) {
        const char d = stream.Read();
        if (!isSkipped(d))
            token += d;
        if (endsWord(d)) {
            if (isGivenBack(d))
                stream.StepBack();
            break;
        }
    }
    return token;
}

void TPSParser::run(TByteStream &stream)
{
    int decimals = MinDecimals;
    while (!stream.AtEnd()) {
        const QByteArray token = ReadToken(stream);
        if (token.isEmpty())
            continue;
        if (depth_ == 0)
            wordEnd_ = stream.Position();
        if (++words_ > MaxWords)
            RaiseExecutionLimit(Format(GT().STooManyWordsExecuted, {MaxWords}));
        std::int32_t i = 0;
        double f = 0;
        if (platform::tryParseInt32(view(token), i)) {
            PushInt(i);
        } else if (platform::tryParseDouble(view(token), f)) {
            PushFloat(f);
            decimals = std::max(decimals, literalDecimals(token));
        } else {
            ExecuteWord(token);
        }
    }
    Decimals = decimals;
}

void TPSParser::ExecuteWord(const QByteArray &token)
{
    if (std::any_of(token.begin(), token.end(), isLiteralByte)) {
        QByteArray literal;
        for (char c : token)
            if (!isLiteralByte(c))
                literal += c;
        lexer().Stack.PushString(literal);
        return;
    }
    const int index = FindDefinition(token);
    if (index >= 0) {
        if (depth_ >= kMaxNesting)
            RaiseExecutionLimit(Format(GT().SDefinitionsNestedTooDeep, {kMaxNesting, PSText(token)}));
        // A copy: the body may redefine its own name while it runs.
        const QByteArray entry = lexer().Definitions()[static_cast<std::size_t>(index)];
        TByteStream body(entry.mid(entry.indexOf('=') + 1));
        DepthGuard guard(depth_);
        run(body);
        return;
    }
    if (ExecuteCommand(token))
        return;
    RaiseUndefinedCommand(token);
}

int TPSParser::FindDefinition(const QByteArray &name) const
{
    const std::vector<QByteArray> &definitions = lexer().Definitions();
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        const QByteArray &entry = definitions[i];
        const qsizetype eq = entry.indexOf('=');
        if (eq == name.size() && entry.startsWith(name))
            return static_cast<int>(i);
    }
    return -1;
}

void TPSParser::PushInt(std::int32_t value) { lexer().Stack.PushInt(value); }

void TPSParser::PushFloat(double value) { lexer().Stack.PushFloat(value); }

bool TPSParser::ExecuteCommand(const QByteArray &name) { return lexer().ExecuteCommand(name); }

} // namespace ravo
