/*
 * Wires menu actions to outside programs. A trigger runs its closure through RunUserAction, and
 * file names and settings are looked up at that moment, so a later project or configuration is
 * picked up without rewiring. The window and its project are reached through the host's callbacks,
 * which may be left empty. A DXF import goes from the dialog through the converter to a script
 * text for the host, and a cancelled or failed step ends it before the host's script is set.
 */
#include "OutsideProgramActions.h"

#include "IConfig.h"
#include "MessageDialogs.h"
#include "OutsidePrograms.h"
#include "TDXFImporter.h"
#include "THookHelpSystem.h"
#include "TSelectFileEdit.h"
#include "UserAction.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QIcon>

namespace ravo {

namespace {

// The help product of the main program.
constexpr int kHelpProduct = 2;

// An action with a caption and a hint: "short|long" gives the tooltip and
// the status text, a hint without "|" both.
QAction *makeAction(QObject *owner, const char *name, const char *caption, const char *hint)
{
    // The owner is the Qt parent and deletes the action, so callers keep plain pointers.
    auto *action = new QAction(QLatin1String(caption), owner);
    action->setObjectName(QLatin1String(name));
    const QString text = QLatin1String(hint);
    // For "Open|Opens an existing dxf-file" the bar is at 4: the tooltip is "Open" and the status
    // text starts at index 5.
    const qsizetype bar = text.indexOf(u'|');
    action->setToolTip(bar < 0 ? text : text.left(bar));
    action->setStatusTip(bar < 0 ? text : text.mid(bar + 1));
    return action;
}

} // namespace

bool ImportDXF(QWidget *owner, QString &script)
{
    TDXFImporter dialog(owner);
    if (dialog.ShowModal() != mr::OK)
        return false;
    const QString file = dialog.FileName();
    if (!QFileInfo(file).isFile())
        return false;
    QString output;
    // A combo box without a selection gives index -1, for which DXFArguments leaves the unit out.
    if (!ConvertDXF(Config()->GetDXFConverter(), DXFArguments(dialog.CBUnit()->currentIndex(), dialog.Comments(), file),
                    output))
        return false;
    script = DXFScript(output);
    return true;
}

void ShowHelpContents()
{
    THookHelpSystem help(kHelpProduct, Config()->GetLanguage());
    help.DisplayHelpByContext(0);
}

TOutsideProgramActions::TOutsideProgramActions(QWidget *owner, TOutsideProgramHost host)
    : QObject(owner), Owner_(owner), Host_(std::move(host))
{
    ActionResults1_ = makeAction(this, "ActionResults1", "Ravo2D&Motion", "Launch result viewer (Ravo2DMotion)");
    ActionResults2_ = makeAction(this, "ActionResults2", "Ravo&Graph", "Launch result viewer (RavoGraph)");
    ActionVisit_ = makeAction(this, "ActionVisit", "Visit...", "Launch Visit");
    FileOpenDXF_ = makeAction(this, "FileOpenDXF", "&DXF File...", "Open|Opens an existing dxf-file");
    HelpContents1_ = makeAction(this, "HelpContents1", "&Contents", "");
    // Passing this as the context object ends the connection together with this object, so the
    // captured pointer cannot dangle.
    auto act = [this](QAction *action, std::function<void()> work) {
        connect(action, &QAction::triggered, this, [work = std::move(work)] { RunUserAction(work); });
    };
    act(ActionResults1_, [this] { LaunchProgram(ViewerCall(ResultFile(QStringLiteral(".kvd")))); });
    act(ActionResults2_, [this] { LaunchProgram(GraphCall(ResultFile(QStringLiteral(".kvd")), ProjectFile())); });
    act(ActionVisit_, [this] { LaunchProgram(VisitCall(ResultFile(QStringLiteral(".xmf")))); });
    act(FileOpenDXF_, [this] { OpenDXF(); });
    act(HelpContents1_, [] { ShowHelpContents(); });
    // Has to follow the creation of ActionVisit_, which it dereferences.
    UpdateVisitAction();
}

void TOutsideProgramActions::UpdateVisitAction()
{
    ActionVisit_->setVisible(VisitAvailable());
    const QString icon = VisitIconFile();
    // The empty icon clears a picture left from an earlier configuration.
    ActionVisit_->setIcon(icon.isEmpty() ? QIcon() : QIcon(icon));
}

QString TOutsideProgramActions::ResultFile(const QString &extension) const
{
    // Calling an empty std::function throws, hence the tests. An empty folder leaves a name
    // relative to the working directory.
    return FindResultFile(Config()->GetCacheDirectory(), Host_.ProjectDir ? Host_.ProjectDir() : QString(),
                          Host_.ProjectName ? Host_.ProjectName() : QString(), extension);
}

QString TOutsideProgramActions::ProjectFile() const
{
    return FindProjectFile(Config()->GetCacheDirectory(), Host_.ProjectDir ? Host_.ProjectDir() : QString(),
                           Host_.ProjectName ? Host_.ProjectName() : QString());
}

void TOutsideProgramActions::OpenDXF()
{
    // Asked before the dialog, while the project still has its old script.
    if (Host_.CheckForChanges)
        Host_.CheckForChanges();
    QString script;
    if (ImportDXF(Owner_, script) && Host_.SetScript)
        Host_.SetScript(script);
}

} // namespace ravo
