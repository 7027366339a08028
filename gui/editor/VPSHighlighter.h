// Shows the construction language's tokens in a text document: each line is
// scanned by TSynPSSyn and its tokens get the formats of their attributes.
#pragma once

#include "TSynPSSyn.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace ravo {

class VPSHighlighter : public QSyntaxHighlighter {
public:
    // The scanner is not owned and must outlive the highlighter; its
    // changes (key words, user key words, settings) colour the document again.
    VPSHighlighter(TSynPSSyn *scanner, QTextDocument *document);
    ~VPSHighlighter() override;

    TSynPSSyn *Scanner() const { return scanner_; }

    // Colours (none: the editor's own) and font style of an attribute.
    static QTextCharFormat FormatOf(const TSynHighlighterAttributes &attribute);

protected:
    void highlightBlock(const QString &text) override;

private:
    TSynPSSyn *scanner_;
};

} // namespace ravo
