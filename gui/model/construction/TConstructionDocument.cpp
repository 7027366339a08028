/*
 * Runs a construction script against a path and collects what the run reports. The parser works on
 * the lexer and the lexer on the path, so they are built in the order path, lexer, parser.
 * Messages come back through the global PSMessageHook, which is exchanged for the length of a run
 * or a load and then restored, also when an exception passes through.
 */
#include "TConstructionDocument.h"

#include "GlobalTexts.h"
#include "IConfig.h"

#include <algorithm>

namespace ravo {

namespace {

constexpr TColor kRed = 0x0000FF;

// Limited to 0 to 2, so a configured 5 gives 2; without a configuration it is 0.
int configuredDecimals()
{
    if (IConfig *config = Config())
        return std::clamp(config->GetDecimalPlaces(), 0, 2);
    return 0;
}

} // namespace

TMessageHookScope::TMessageHookScope(TPSMessageHook hook) : previous_(std::move(PSMessageHook))
{
    PSMessageHook = std::move(hook);
}

// Scopes may nest, provided that they end in the reverse order of their creation.
TMessageHookScope::~TMessageHookScope() { PSMessageHook = std::move(previous_); }

TConstructionDocument::TConstructionDocument(TCanvasPath::TGetCanvasFunc getCanvas)
    : Path_(std::make_unique<TConstruction_Path>(std::move(getCanvas))),
      Lexer_(std::make_unique<TConstruction_Lexer>(Path_.get())),
      Parser_(std::make_unique<TPSParser>(Lexer_.get(), configuredDecimals()))
{
    Path_->BackgroundColor = 0xFFFFFF;
    Path_->ScriptLine = [this] { return Parser_->CurrentLine(); };
}

TConstructionDocument::~TConstructionDocument() = default;

void TConstructionDocument::note(const QString &text, int level)
{
    if (level == psmClear)
        return;
    Messages_.push_back({text, level});
    StatusLevel_ = std::max(StatusLevel_, level);
    if (OnStatus)
        OnStatus(text, level);
}

// Handled turns false only for an error outside loading.
void TConstructionDocument::MessageSink(const QString &text, bool &handled, int kind)
{
    note(text, kind);
    handled = kind != psmError || Loading;
}

void TConstructionDocument::RunScript()
{
    TMessageHookScope sink([this](const QString &text, bool &handled, int kind) { MessageSink(text, handled, kind); });
    Path_->Color = kRed;
    Path_->Reset();
    Lexer_->Reset();
    Messages_.clear();
    StatusLevel_ = 0;
    // The edges are made however the run ends: the polygons made before an
    // error stay.
    const auto finish = [this] { Path_->Refresh(); };
    try {
        // Read again for each run, so a changed setting takes effect without a new document.
        Parser_->MinDecimals = configuredDecimals();
        Parser_->Execute(Script.toUtf8());
        Path_->AnchorSources();
        if (StatusLevel_ == 0 && OnStatus)
            OnStatus(GT().SReady, 0);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TConstructionDocument::Save() { Path_->Save(); }

void TConstructionDocument::Load()
{
    Messages_.clear();
    StatusLevel_ = 0;
    {
        TMessageHookScope sink(
            [this](const QString &text, bool &handled, int kind) { MessageSink(text, handled, kind); });
        Path_->Load();
    }
    // RunScript clears the messages, so those from reading the path are kept here and put back in
    // front of the script's own.
    const std::vector<TConstructionMessage> loadMessages = Messages_;
    const bool wasLoading = Loading;
    // The former value is restored rather than false, since the caller may already have set
    // Loading.
    Loading = true;
    try {
        RunScript();
    } catch (...) {
        Loading = wasLoading;
        throw;
    }
    Loading = wasLoading;
    Messages_.insert(Messages_.begin(), loadMessages.begin(), loadMessages.end());
}

} // namespace ravo
