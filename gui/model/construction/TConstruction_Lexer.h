// The construction dialect of the construction language: only axis-parallel
// polygons.  `lineto` is refused (use `rlineto`), `rlineto` must run along an
// axis and `rotate` must turn by a multiple of 90 degrees.  Every name the
// script defines is handed to a keyword callback (the script editor's
// highlighter) before it is defined.
//
// Messages reach the registered message sink (ReportPSMessage): a warning
// lets the run go on, an error ends it unless the sink passes it over (the
// project is loading); without a sink each raises its exception.
#pragma once

#include "TConstruction_Path.h"
#include "TPSLexer.h"

#include <QString>

#include <functional>

namespace ravo {

class TConstruction_Lexer : public TPSLexer {
public:
    using TKeywordHook = std::function<void(const QString &name)>;

    // The path is not owned and must outlive the lexer.
    explicit TConstruction_Lexer(TConstruction_Path *path);

    // Called with every name the script defines; the names stay with the
    // receiver when the lexer is reset.
    TKeywordHook OnUserKeyword;

    void Def() override;
    void LineTo() override;
    void RLineTo() override;
    void Rotate() override;
    void Reset() override;
};

// The editor's default script: the rectangle macro "r" (width height left
// bottom, the name on top) and the units "mm" and "cm", lines separated by
// CR LF, the macros' comments in the current language.
QString DefaultConstructionScript();

} // namespace ravo
