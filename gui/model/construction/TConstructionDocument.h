// A construction without a window: the construction path, the lexer and the
// parser that run its script, the script text and the messages of the last
// run.  The construction editor shows one; loading a project, batch runs and
// the kernel's parameter writer use it as it is.
//
// While it runs a script or loads, the document is the message sink of the
// construction language: warnings are noted and the run goes on; errors are
// noted and end the run, unless the document is loading (a project hands its
// data over), when they are passed over and the offending command has no
// effect.
#pragma once

#include "TConstruction_Lexer.h"
#include "TConstruction_Path.h"
#include "TPSParser.h"
#include "psparser.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ravo {

struct TConstructionMessage {
    QString Text;
    int Level = 0;  // psmWarning or psmError
};

class TConstructionDocument {
public:
    using TStatusHook = std::function<void(const QString &text, int level)>;

    explicit TConstructionDocument(TCanvasPath::TGetCanvasFunc getCanvas = {});
    ~TConstructionDocument();
    TConstructionDocument(const TConstructionDocument &) = delete;
    TConstructionDocument &operator=(const TConstructionDocument &) = delete;

    TConstruction_Path &Path() { return *Path_; }
    TConstruction_Lexer &Lexer() { return *Lexer_; }
    TPSParser &Parser() { return *Parser_; }

    // The construction script (the project's "Definition").
    QString Script = DefaultConstructionScript();
    // Set while a project hands its data over: script errors are passed over.
    bool Loading = false;
    // Hears every message and, after a run without any, "Ready" (level 0).
    TStatusHook OnStatus;
    // Set by the view that edits the script: takes the text typed since the
    // last run into Script, running it as Enter does.  Whoever saves the
    // construction calls TakeEdits first.
    std::function<void()> OnTakeEdits;
    void TakeEdits()
    {
        if (OnTakeEdits)
            OnTakeEdits();
    }

    // Runs the script: path and lexer reset, the text interpreted from the
    // configured decimal places on, the sources anchored, the edges made.
    // An error that ends the run propagates after the edges are made (the
    // silent EAbort when this document took the message).
    void RunScript();
    // The decimals of the last run's numbers (at least the configured ones).
    int Precision() const { return Parser_->Decimals; }
    // Messages of the last run or load, and the highest level among them.
    const std::vector<TConstructionMessage> &Messages() const { return Messages_; }
    int StatusLevel() const { return StatusLevel_; }

    // The path through the current filer (the section "Path"), as a project
    // saves and loads its construction; Load runs the script after the
    // geometry is read, with errors passed over.
    void Save();
    void Load();

    // The document's message sink, for an owner that keeps it registered.
    void MessageSink(const QString &text, bool &handled, int kind);

private:
    void note(const QString &text, int level);

    std::unique_ptr<TConstruction_Path> Path_;
    std::unique_ptr<TConstruction_Lexer> Lexer_;
    std::unique_ptr<TPSParser> Parser_;
    std::vector<TConstructionMessage> Messages_;
    int StatusLevel_ = 0;
};

// Registers a message sink for a scope and puts the previous one back.
class TMessageHookScope {
public:
    explicit TMessageHookScope(TPSMessageHook hook);
    ~TMessageHookScope();
    TMessageHookScope(const TMessageHookScope &) = delete;
    TMessageHookScope &operator=(const TMessageHookScope &) = delete;

private:
    TPSMessageHook previous_;
};

} // namespace ravo
