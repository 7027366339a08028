// The highlighter in a plain text editor: the construction text coloured as
// the editor's settings say, with the names the text defines as user keys
// once the interpreter has run it.
#include "GlobalTexts.h"
#include "TPSParser.h"
#include "TPath.h"
#include "VPSHighlighter.h"
#include "psparser.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace ravo;

namespace {

// A lexer that tells the highlighter each name that def defines, as the
// construction editor's lexer does.
class DefiningLexer : public TPSLexer {
public:
    DefiningLexer(TPath *path, TSynPSSyn *syn) : TPSLexer(path), syn_(syn) {}
    void Def() override
    {
        if (const TStackEntry *name = Stack.Second(); name && name->Kind == psString)
            syn_->AddUserKeyword(PSText(name->String));
        TPSLexer::Def();
    }

private:
    TSynPSSyn *syn_;
};

// The format of the text at a position of a block.
QTextCharFormat formatAt(const QTextBlock &block, int position)
{
    for (const QTextLayout::FormatRange &range : block.layout()->formats())
        if (position >= range.start && position < range.start + range.length)
            return range.format;
    return {};
}

TEST(Highlighter, ColoursTheConstructionTextInAnEditor)
{
    ResetGlobalTexts();
    TSynPSSyn syn;
    ConfigureConstructionHighlighter(syn);
    QPlainTextEdit edit;
    VPSHighlighter highlighter(&syn, edit.document());
    const QString header = GT().SScriptHeader;
    const QString line = QStringLiteral("10 mm 20 mm 0 mm 0 mm (wall) r stroke");
    edit.setPlainText(QString(header).replace(u'\r', u'\n') + u'\n' + line);

    const QTextBlock last = edit.document()->lastBlock();
    ASSERT_EQ(last.text(), line);
    const auto at = [&](const char *word) { return formatAt(last, static_cast<int>(line.indexOf(QLatin1String(word)))); };
    // Before the text has run, "mm" and "r" are plain names.
    EXPECT_NE(at("mm").fontWeight(), QFont::Bold);

    TPath path;
    DefiningLexer lexer(&path, &syn);
    TPSParser parser(&lexer, 0);
    parser.Execute(edit.toPlainText().toUtf8());
    EXPECT_EQ(syn.UserKeyWords(), QStringList({"CM", "MM", "R"}));

    const QColor blue(0, 0, 255), grey(128, 128, 128), red(255, 0, 0);
    EXPECT_EQ(at("10").foreground().color(), blue);
    EXPECT_EQ(at("20").foreground().color(), blue);
    EXPECT_EQ(at("mm").foreground().color(), grey);
    EXPECT_EQ(at("mm").fontWeight(), QFont::Bold);
    EXPECT_FALSE(at(" r ").hasProperty(QTextFormat::ForegroundBrush));  // the blank
    EXPECT_EQ(formatAt(last, static_cast<int>(line.indexOf(QLatin1String(" r "))) + 1).foreground().color(), grey);
    EXPECT_EQ(at("(wall)").foreground().color(), red);
    EXPECT_EQ(formatAt(last, static_cast<int>(line.indexOf(u')'))).foreground().color(), red);
    EXPECT_EQ(at("stroke").fontWeight(), QFont::Bold);
    EXPECT_EQ(at("stroke").foreground().color(), QColor(0, 0, 0));

    // The header's comment is italic sky blue, its braces purple.
    const QTextBlock first = edit.document()->firstBlock();
    const QTextCharFormat comment = formatAt(first, static_cast<int>(first.text().indexOf(u'%')));
    EXPECT_TRUE(comment.fontItalic());
    EXPECT_EQ(comment.foreground().color(), QColor(166, 202, 240));
    EXPECT_EQ(formatAt(first, static_cast<int>(first.text().indexOf(u'{'))).foreground().color(), QColor(128, 0, 128));
}

} // namespace
