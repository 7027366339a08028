/*
 * Keeps one translation engine and one table of the class library's texts for the whole process,
 * both in function-local statics built on first use. Single texts go through TranslateText to the
 * engine. The library texts start as copies of the English table and are overwritten in place when
 * patched, while the English table stays unchanged as the source for resets and for most dialog
 * captions.
 */
#include "Translator.h"

#include "TPropTrans.h"

#include <array>
#include <memory>

namespace ravo {

namespace {

std::unique_ptr<TPropTrans> &engine()
{
    static std::unique_ptr<TPropTrans> e;
    return e;
}

// Kept outside the engine, so the setting can be made before the engine exists and outlasts it.
bool &logMissing()
{
    static bool on = true;
    return on;
}

// Indexed by the TResString value, so the order here must match the enum.
const std::array<const char *, kResStringCount> kEnglish = {
    "Cannot open clipboard", "Warning", "Error", "Information", "Confirm", "&Yes", "&No", "OK", "Cancel",
    "&Help", "No help available", "Help", "&Abort", "&Retry", "&Ignore", "&All", "N&o to All", "Yes to &All",
};

std::array<QString, kResStringCount> &current()
{
    static std::array<QString, kResStringCount> texts = [] {
        std::array<QString, kResStringCount> t;
        for (int i = 0; i < kResStringCount; ++i)
            t[static_cast<std::size_t>(i)] = QString::fromLatin1(kEnglish[static_cast<std::size_t>(i)]);
        return t;
    }();
    return texts;
}

} // namespace

TPropTrans *TranslationEngine()
{
    if (!engine())
        engine() = std::make_unique<TPropTrans>();
    return engine().get();
}

// Pointers obtained from TranslationEngine are invalid after this; a later call to it creates a
// new engine.
void FreeTranslationEngine()
{
    engine().reset();
}

void SetMissingTextLog(bool on) { logMissing() = on; }
bool MissingTextLog() { return logMissing(); }

QString TranslateText(const QString &text)
{
    return TranslationEngine()->Translate(text);
}

QString TranslateFmt(const QString &format, std::initializer_list<TVarRec> args)
{
    return Format(TranslateText(format), args);
}

QString SetLanguageFile(const QString &path)
{
    TranslationEngine()->LoadLanguageFile(path);
    return TranslationEngine()->LanguageFile();
}

QString TranslatorFontName() { return TranslationEngine()->FontName(); }
int TranslatorCharSet() { return TranslationEngine()->CharSet(); }

QString ResStringEnglish(TResString id)
{
    return QString::fromLatin1(kEnglish[static_cast<std::size_t>(id)]);
}

QString LoadResString(TResString id)
{
    return current()[static_cast<std::size_t>(id)];
}

// Translates the current texts, not the English ones, so a second run starts from the first run's
// results unless ResetResourceStrings comes between.
void PatchResourceStrings()
{
    for (int i = 0; i < kResStringCount; ++i) {
        QString &t = current()[static_cast<std::size_t>(i)];
        t = TranslateText(t);
    }
}

void ResetResourceStrings()
{
    for (int i = 0; i < kResStringCount; ++i)
        current()[static_cast<std::size_t>(i)] = ResStringEnglish(static_cast<TResString>(i));
}

QString TranslateDialogCaption(TResString id)
{
    if (id == TResString::CannotOpenClipboard || id == TResString::HelpTitle)
        return TranslateText(LoadResString(id));
    return TranslateText(ResStringEnglish(id));
}

} // namespace ravo
