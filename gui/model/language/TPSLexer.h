// The commands of the construction language and its dictionary.
//
// The lexer binds 30 command names to operations of itself, of its operand
// stack and of its path.  The commands that take operands run virtual
// operations of the lexer, and the drawing commands virtual operations of
// the path, so that a derived lexer or path (the construction editor's) takes
// effect: such a lexer may check the operands and then call the inherited
// operation, or refuse the command with RaiseUnsupportedCommand.
#pragma once

#include "TPath.h"
#include "TStack.h"

#include <QByteArray>

#include <functional>
#include <utility>
#include <vector>

namespace ravo {

// An operation together with its receiver; one without code does nothing.
class TCmdHandler {
public:
    TCmdHandler() = default;
    explicit TCmdHandler(std::function<void()> code) : Code(std::move(code)) {}

    std::function<void()> Code;

    void operator()() const
    {
        if (Code)
            Code();
    }
};

class TPSLexer {
public:
    // The path receives the points and drawing commands; it is not owned
    // and must outlive the lexer.
    explicit TPSLexer(TPath *path);
    virtual ~TPSLexer() = default;
    TPSLexer(const TPSLexer &) = delete;
    TPSLexer &operator=(const TPSLexer &) = delete;

    TStack Stack;
    TPath *Path;
    // The current point; Reset leaves it.
    double CurrentX = 0;
    double CurrentY = 0;

    // Appends a command (kept sorted by name, ignoring case); a name that is
    // there already gets the new handler.
    void AddCommand(const QByteArray &name, std::function<void()> code);
    // False when the name (compared exactly) is no command.
    bool ExecuteCommand(const QByteArray &name);
    // The command names in table order.
    std::vector<QByteArray> CommandNames() const;

    // The dictionary: entries "name=body" in the order of first definition.
    const std::vector<QByteArray> &Definitions() const { return definitions_; }
    // Stores a definition by the name-value rule: the entry whose name
    // matches ignoring case is replaced, a new name is appended, an empty
    // body removes the entry.
    void SetDefinition(const QByteArray &name, const QByteArray &body);

    // The commands that take their operands from the stack.
    virtual void Def();
    virtual void FindFont();
    virtual void LineTo();
    virtual void MoveTo();
    virtual void Name();
    virtual void RLineTo();
    virtual void RMoveTo();
    virtual void Rotate();
    virtual void Scale();
    virtual void ScaleFont();
    virtual void SetLineWidth();
    virtual void SetRGBColor();
    virtual void Show();
    virtual void Translate();
    // Empties the dictionary and the stack.
    virtual void Reset();

private:
    void RegisterCommands();
    void pointTo();
    void pointBy();

    std::vector<std::pair<QByteArray, TCmdHandler>> commands_;
    std::vector<QByteArray> definitions_;
};

} // namespace ravo
