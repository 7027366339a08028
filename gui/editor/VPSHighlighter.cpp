/*
 * Colours a text document by running every block Qt hands over through the scanner from its first
 * character, with no block state carried from one line to the next. A change in the scanner
 * triggers a rehighlight of the whole document.
 */
#include "VPSHighlighter.h"

#include "VPainterCanvas.h"

#include <QFont>

namespace ravo {

VPSHighlighter::VPSHighlighter(TSynPSSyn *scanner, QTextDocument *document)
    : QSyntaxHighlighter(document), scanner_(scanner)
{
    scanner_->OnChange = [this] { rehighlight(); };
}

// Drops the handler, which captures this and would dangle in the longer-lived scanner.
VPSHighlighter::~VPSHighlighter() { scanner_->OnChange = {}; }

QTextCharFormat VPSHighlighter::FormatOf(const TSynHighlighterAttributes &attribute)
{
    QTextCharFormat format;
    if (attribute.Foreground != clNone)
        format.setForeground(ToQColor(attribute.Foreground));
    if (attribute.Background != clNone)
        format.setBackground(ToQColor(attribute.Background));
    format.setFontWeight(attribute.Style & fsBold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(attribute.Style & fsItalic);
    format.setFontUnderline(attribute.Style & fsUnderline);
    format.setFontStrikeOut(attribute.Style & fsStrikeOut);
    return format;
}

void VPSHighlighter::highlightBlock(const QString &text)
{
    // A token without an attribute keeps the editor's own format.
    for (scanner_->SetLine(text); !scanner_->GetEol(); scanner_->Next())
        if (const TSynHighlighterAttributes *attribute = scanner_->GetTokenAttribute())
            setFormat(scanner_->GetTokenPos(), scanner_->GetToken().size(), FormatOf(*attribute));
}

} // namespace ravo
