/*
 * Adds an edit button to the file edit and follows one external program from start to end.
 * EditFile asks OnFileEdit for a name, starts the program through RunOnFile and keeps the process
 * in Runner_ with the button disabled; FileEditFinished undoes both and then tells the owner.
 */
#include "TSelectEditFileEdit.h"

#include "MessageDialogs.h"
#include "RunOnFile.h"
#include "Translator.h"
#include "UserAction.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace ravo {

namespace {

constexpr int kFrame = 2;
constexpr int kStopTimeoutMs = 5000;

// A pencil: the glyph of the edit button.
QIcon pencilIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(230, 180, 40));
    QPolygonF body;
    body << QPointF(3, 13) << QPointF(11, 5) << QPointF(13, 7) << QPointF(5, 15);
    p.drawPolygon(body);
    p.setBrush(QColor(60, 60, 60));
    QPolygonF tip;
    tip << QPointF(3, 13) << QPointF(5, 15) << QPointF(2, 16);
    p.drawPolygon(tip);
    return QIcon(pm);
}

} // namespace

TSelectEditFileEdit::TSelectEditFileEdit(QWidget *parent)
    : TSelectFileEdit(parent), EditButton_(MakeButton(QStringLiteral("btnSelectEditFile"))),
      EditProgram_(QString::fromLatin1(kFileOpenProgram))
{
    EditButton_->setIcon(pencilIcon());
    connect(EditButton_, &QPushButton::clicked, this, [this] { RunUserAction([this] { EditFile(); }); });
    // Needed again: the base constructor's call to this virtual method reached only the base
    // version, which knows nothing of the edit button.
    PlaceButtons();
}

TSelectEditFileEdit::~TSelectEditFileEdit()
{
    if (QProcess *runner = Runner_) {
        // Cut off first, or the kill would call FileEditFinished on an object already being
        // destroyed.
        disconnect(runner, nullptr, this, nullptr);
        if (runner->state() != QProcess::NotRunning) {
            runner->kill();
            runner->waitForFinished(kStopTimeoutMs);
        }
    }
}

void TSelectEditFileEdit::PlaceButtons()
{
    TSelectFileEdit::PlaceButtons();
    int h = std::max(0, height() - 2 * kFrame);
    int w = ButtonWidth();
    // The edit button takes the outer place and the select button moves inwards. At 200 by 24, h
    // is 20 and w is 22: the buttons start at 176 and 154, and the text keeps a right margin of
    // 46.
    EditButton_->setGeometry(width() - w - kFrame, kFrame, w, h);
    SelectButton()->setGeometry(width() - 2 * w - kFrame, kFrame, w, h);
    setTextMargins(0, 0, 2 * w + 2, 0);
}

bool TSelectEditFileEdit::EditorRunning() const
{
    return Runner_ && Runner_->state() != QProcess::NotRunning;
}

void TSelectEditFileEdit::EditFile()
{
    if (!OnFileEdit_ || EditorRunning())
        return;
    QString file;
    OnFileEdit_(this, file);
    if (file.isEmpty())
        return;
    // An absolute path never reads as an option of the program.
    file = QFileInfo(file).absoluteFilePath();
    auto *runner = new QProcess(this);
    runner->setWorkingDirectory(QFileInfo(file).absolutePath());
    connect(runner, &QProcess::finished, this, [this] { RunUserAction([this] { FileEditFinished(); }); });
    QString error;
    if (!RunOnFile(*runner, EditProgram_, file, error)) {
        delete runner;
        MsgDlg(TranslateFmt(QStringLiteral("Could not open \"%s\" with \"%s\": %s"), {file, EditProgram_, error}),
               mtError, mb::OK);
        return;
    }
    Runner_ = runner;
    EditButton_->setEnabled(false);
    // No finished signal is to be expected then, so the end is reported from here; the timer lets
    // EditFile return before the handler runs.
    if (runner->state() == QProcess::NotRunning)  // a starter that ran nothing
        QTimer::singleShot(0, this, [this] { RunUserAction([this] { FileEditFinished(); }); });
}

void TSelectEditFileEdit::FileEditFinished()
{
    // Not deleted at once, because this may be running inside the process's own finished signal.
    if (Runner_)
        Runner_->deleteLater();
    Runner_ = nullptr;
    // Runner_ and the button are reset before the handler is called, so that it may start EditFile
    // again.
    EditButton_->setEnabled(true);
    if (OnFileEditFinished_)
        OnFileEditFinished_(this);
}

} // namespace ravo
