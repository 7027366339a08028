// The construction editor's geometry page: the script editor with its keys
// and popup menu, the script shown with its header comments in the current
// language, the runs of the script and the messages of the interpreter, and
// the script files.
#include "TfrmConstruction.h"

#include "Beep.h"
#include "ConstructionTables.h"
#include "EditorTexts.h"
#include "GlobalTexts.h"
#include "MessageBoxes.h"
#include "NumberFormat.h"
#include "TConstructionDocument.h"
#include "Translator.h"
#include "VDBPaintBox.h"
#include "VPSHighlighter.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

namespace ravo {

namespace {

// Characters that may belong to a number (the keys the decimal limit
// watches).
bool isFloatChar(QChar c) { return c.isDigit() || c == u'.' || c == u',' || c == u'-' || c == u'+' || c == u'e' || c == u'E'; }

} // namespace

// OnKey gets the key before the editor does. A true result means the key is used up and the editor
// must not see it; with no hook, or a false result, the usual text editing follows.
void TScriptEdit::keyPressEvent(QKeyEvent *event)
{
    if (OnKey && OnKey(event))
        return;
    QPlainTextEdit::keyPressEvent(event);
}

void TfrmConstruction::buildScriptEditor(QVBoxLayout *lower)
{
    Memo1 = new TScriptEdit(LowerPanel_);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setToolTip(tx("Ctrl+Enter for new Line"));
    // HeaderShown_ holds the header comments in the language now on display. afterTranslate needs
    // these old lines to find them in the text and put the new ones in their place.
    HeaderShown_ = HeaderComments(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(font().pointSizeF());
    Memo1->setFont(fixed);
    Memo1->OnKey = [this](QKeyEvent *event) { return memoKey(event); };
    ConfigureConstructionHighlighter(SynPSSyn1);
    Highlighter_ = std::make_unique<VPSHighlighter>(&SynPSSyn1, Memo1->document());
    PopupMenu3 = new QMenu(this);
    PopupMenu3->addAction(tx("&load from file"), this, [this] {
        guarded([this] {
            // A set AskOpenFileName stands in for the file dialog, so a script can be loaded
            // without a window opening. AskSaveFileName does the same for saving.
            const QString name = AskOpenFileName ? AskOpenFileName()
                                                 : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                                                QStringLiteral("*.ps"));
            // A cancelled choice still runs the script in the memo, just as LoadFromFile does when
            // the user declines a foreign file. Cancelling the save dialog does nothing.
            if (name.isEmpty()) {
                RunScript();
                return;
            }
            LoadFromFile(name);
        });
    });
    PopupMenu3->addAction(tx("&save to file"), this, [this] {
        guarded([this] {
            const QString name = AskSaveFileName ? AskSaveFileName()
                                                 : QFileDialog::getSaveFileName(this, QString(), QString(),
                                                                                QStringLiteral("*.ps"));
            if (!name.isEmpty())
                SaveToFile(name);
        });
    });
    // Without the custom policy QPlainTextEdit would open its own menu of text commands instead of
    // PopupMenu3.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu3->popup(Memo1->mapToGlobal(pos)); });
    lower->addWidget(Memo1, 1);
}

void TfrmConstruction::setScriptText(const QString &text)
{
    QString plain = text;
    // The pair must go first: "a\r\nb" becomes "a\nb", while replacing the single \r first would
    // turn the one break into two.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    Memo1->setPlainText(plain);
    // Text put in by the program is not an edit. A modified document would make TakeEdits run the
    // script again.
    Memo1->document()->setModified(false);
}

void TfrmConstruction::showScript(const QString &text)
{
    // The header comments are translated before the text goes in, and HeaderShown_ is set to the
    // same language afterwards, so that a later afterTranslate can find them.
    setScriptText(RemoveTrailingEmptyLine(TranslateHeaderComments(text)));
    HeaderShown_ = HeaderComments(true);
}

void TfrmConstruction::afterTranslate()
{
    // The script keeps its lines; only the header comments change language.
    const QStringList now = HeaderComments(true);
    // An empty memo has no header to exchange and gets the whole header script of the new language
    // instead.
    if (Memo1->toPlainText().isEmpty())
        setScriptText(RemoveTrailingEmptyLine(GT().SScriptHeader));
    else
        setScriptText(ReplaceHeaderComments(Memo1->toPlainText(), HeaderShown_, now));
    // This comes after the replacement, which still needs the former header lines to search for.
    HeaderShown_ = now;
    Memo1->setToolTip(tx("Ctrl+Enter for new Line"));
}

// The document works with \r\n line ends, the memo with \n alone. This is the way back from
// setScriptText, which reduces breaks to \n.
QString TfrmConstruction::scriptText() const
{
    return Memo1->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

void TfrmConstruction::MessageSink(const QString &text, bool &handled, int kind)
{
    // A request to clear is answered here by an empty status text and does not reach the document;
    // messages of other kinds are passed on to it with the same handled flag.
    if (kind == psmClear) {
        ShowStatus(QString(), 0, ssender::Interpreter);
        handled = true;
        return;
    }
    Doc_->MessageSink(text, handled, kind);
}

void TfrmConstruction::RunScript()
{
    // The size is taken anew for each run, since the paint box may have been resized since the
    // last one.
    Path().PaintRect = TRect{0, 0, PaintBox()->width(), PaintBox()->height()};
    Path().ClearBackground();
    Doc_->Script = scriptText();
    // The memo's text is now the document's script, so the flag is cleared before the run. A run
    // that fails is therefore not repeated by TakeEdits because of the memo alone.
    Memo1->document()->setModified(false);
    Status_.BeginRun();
    Doc_->Loading = Dialog_ && Dialog_->IsLoading();
    // The work after a run sits in a destructor so that it also happens when the script throws.
    // The view and the sources table then show what the run left behind, and the exception goes on
    // to the caller.
    struct TAfterRun {
        TfrmConstruction *Form;
        ~TAfterRun()
        {
            Form->setDrawFlags();
            Form->extentAfterRun();
            Form->Path().Redraw();
            Form->TableModel_->Reload();
        }
    } afterRun{this};
    Doc_->RunScript();
}

void TfrmConstruction::TakeEdits()
{
    // Either an edited memo or a modified path calls for a run; plain Enter in memoKey sets the
    // second without touching the text. Without a document there is nothing to run.
    if (Doc_ && (Memo1->document()->isModified() || Path().Modified))
        guarded([this] { RunScript(); });
}

// Filters the keys of the memo for TScriptEdit: true means the key is dealt with here, false
// leaves it to the editor. Enter and Tab never reach the editor, whatever they achieve.
bool TfrmConstruction::memoKey(QKeyEvent *event)
{
    const int key = event->key();
    QTextCursor cursor = Memo1->textCursor();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // insertText replaces a selection, if there is one. Enter without Ctrl adds no line: it
        // marks the path as modified, which TakeEdits takes as a reason to run the script, and
        // asks for a repaint.
        if (event->modifiers() & Qt::ControlModifier) {
            cursor.insertText(QStringLiteral("\n"));
            Memo1->setTextCursor(cursor);
        } else {
            Path().SetModified(true);
            PaintBox()->Invalidate();
        }
        return true;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Without polygons there is no value to step to, but the key is still used up; otherwise
        // the editor would insert a tab character or move the focus.
        if (Path().GetPolyCount() == 0)
            return true;
        // Shift+Tab may arrive as Backtab or as Tab with the Shift modifier, so both are taken as
        // backward.
        const bool backward = key == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        const auto range =
            NextScriptValue(Memo1->toPlainText(), cursor.selectionStart(), cursor.selectionEnd(), backward);
        if (range) {
            // The first call sets the anchor and the second drags the cursor away from it, which
            // selects the value for overtyping. A range with Start 10 and Length 4 selects
            // positions 10 to 14.
            cursor.setPosition(range->Start);
            cursor.setPosition(range->Start + range->Length, QTextCursor::KeepAnchor);
            Memo1->setTextCursor(cursor);
        }
        return true;
    }
    const QString typed = event->text();
    // Keys such as the arrows carry no text and fall through, as do letters other than e and E.
    // Pasted text does not come through here as a single number character.
    if (typed.size() == 1 && isFloatChar(typed[0])) {
        // The length and end of the selection go along because the typed character replaces the
        // selected text.
        if (RefusesThirdDecimal(Memo1->toPlainText(), cursor.position(), cursor.selectionEnd() - cursor.selectionStart(),
                                cursor.selectionEnd())) {
            Beep();
            return true;
        }
    }
    return false;
}

void TfrmConstruction::LoadFromFile(const QString &fileName)
{
    const TScriptFile file = LoadScriptFile(fileName);
    // A file of our own creator is taken without a question; for any other the user decides.
    bool take = file.OwnCreator();
    if (!take)
        take = ShowMessageBox(this,
                              Format(tx("File %s%swas not created by Ravo2D!%sRead anyway?"),
                                     {fileName, QStringLiteral("\r"), QStringLiteral("\r")}),
                              tx("Import File"), mbf::YesNo | mbf::IconWarning) == 6;
    if (take) {
        showScript(file.Text);
        Memo1->moveCursor(QTextCursor::End);
    }
    // The run also follows a refusal, and then works on the text that was already in the memo.
    RunScript();
}

void TfrmConstruction::SaveToFile(const QString &fileName) { SaveScriptFile(fileName, Memo1->toPlainText()); }

} // namespace ravo
