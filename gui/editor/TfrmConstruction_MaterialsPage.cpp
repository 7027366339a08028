// The construction editor's materials page: the polygon under the mouse,
// the material dialog that assigns a material in x, in y or in both
// directions, and the material database window behind its Edit and New.
#include "TfrmConstruction.h"

#include "ConstructionTables.h"
#include "EditorTexts.h"
#include "MessageBoxes.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "RJNI.h"
#include "TConstructionDocument.h"
#include "TMaterial2D.h"
#include "TfrmSelCreIntf.h"
#include "Translator.h"
#include "VDBPaintBox.h"

#include <QCheckBox>
#include <QPointer>

namespace ravo {

namespace {

// Shows the materials of the polygon under the mouse and assigns new ones. A move highlights the
// polygon and records whether there is one; a press then lets the user choose a material and the
// directions it applies to, and hands the choice to the construction. Edit and New in the dialog
// open the database window, whose answer arrives through a callback as XML text and is loaded into
// the material object already held. The dialog is disabled until that answer comes.
QString materialName(IMaterialProperties *m) { return IsRealMaterial(m) ? m->GetName() : QString(); }

} // namespace

void TfrmConstruction::setupMaterialDatabase()
{
    // These adapters drop the callbacks' first argument, which the editor has no use for. The
    // handler is captured by value, so it stays valid after this call has returned.
    MaterialDatabase.Available = [] { return JavaDatabaseAvailable(); };
    MaterialDatabase.Edit = [](const QString &xml, std::function<void(const QString &)> done) {
        EditMaterialInDatabase(xml, [done](QObject *, const QString &text) { done(text); });
    };
    MaterialDatabase.Select = [](std::function<void(const QString &)> done) {
        SelectMaterialFromDatabase([done](QObject *, const QString &text) { done(text); });
    };
}

void TfrmConstruction::materialsMouseMove(const TFPoint &point)
{
    // The highlighting comes first, as CurrentPolygon is read right after it. OverPolygon_ is what
    // mouseDownReal asks before it calls assignMaterial.
    Path().HighlightPolyAt(point);
    TOrthoPoly *poly = Path().GetPoly(Path().CurrentPolygon);
    OverPolygon_ = poly != nullptr;
    if (poly && poly->GetMaterial()) {
        TMaterial2D &m = *poly->GetMaterial();
        // A direction without a real material shows an empty name, so the line then ends after the
        // equals sign.
        PaintBox()->setToolTip(Format(QStringLiteral("%s%sx=%s%sy=%s"),
                                      {m.GetCaptionFor(poly->ID), QStringLiteral("\r"), materialName(m.GetXMaterial()),
                                       QStringLiteral("\r"), materialName(m.GetYMaterial())}));
    } else {
        PaintBox()->setToolTip(QString());
    }
    Path().Color = 0;
    PaintBox()->Paint();
}

void TfrmConstruction::assignMaterial(bool y)
{
    TOrthoPoly *poly = Path().GetPoly(Path().CurrentPolygon);
    if (!poly || !poly->GetMaterial())
        return;
    TMaterial2D &assignment = *poly->GetMaterial();
    IMaterialProperties *formerX = assignment.GetXMaterial(), *formerY = assignment.GetYMaterial();
    TMaterialChoice choice;
    const bool sameIds = assignment.XMaterialID == assignment.YMaterialID;
    // The clicked direction is always preset. The other one joins it when both directions share
    // one material ID or when it has no real material yet. A left click on a polygon with two
    // different real materials thus presets X alone; if its y material is not real, Y is preset as
    // well.
    choice.X = !y || sameIds || !IsRealMaterial(formerX);
    choice.Y = y || sameIds || !IsRealMaterial(formerY);
    choice.Current = y ? formerY : formerX;
    choice.Materials = Path().OfferedMaterials();
    // The choice goes by reference: the directions the user ticks come back in it and decide below
    // what is assigned.
    const IPtr<IMaterialProperties> chosen = ChooseMaterial ? ChooseMaterial(choice) : defaultMaterialDialog(choice);
    if (!chosen)
        return;
    // Remembered so that the default dialog can preselect it for a polygon that has no real
    // material yet.
    LastMaterial_ = chosen;
    Path().MaterialChosen(assignment, chosen.get(), choice.X, choice.Y);
    TableModel_->Reload();
    PaintBox()->Repaint();
}

IPtr<IMaterialProperties> TfrmConstruction::defaultMaterialDialog(TMaterialChoice &choice)
{
    TfrmSelCreIntf dialog(this);
    TItemList model;
    for (const IPtr<IMaterialProperties> &m : choice.Materials)
        model.emplace_back(m.get());
    TItemList shown = model;
    // Both lists are passed by address, so they are locals that live until exec has returned.
    dialog.List.SetModelList(&model);
    dialog.List.SetShownList(&shown);
    dialog.CheckBox1->setText(QStringLiteral("X"));
    dialog.CheckBox2->setText(QStringLiteral("Y"));
    dialog.CheckBox1->setVisible(true);
    dialog.CheckBox2->setVisible(true);
    dialog.CheckBox1->setChecked(choice.X);
    dialog.CheckBox2->setChecked(choice.Y);
    dialog.List.OnEdit = [this, &dialog](IInterface *item) {
        if (const IPtr<IMaterialProperties> m = Supports<IMaterialProperties>(item))
            editMaterial(m.get(), &dialog);
    };
    dialog.List.OnNew = [this, &dialog](IPtr<IInterface> &item) {
        if (const IPtr<IMaterialProperties> m = newMaterial(&dialog))
            item = IPtr<IInterface>(m.get());
    };
    // The cast gives both branches the common type that the conditional operator needs.
    dialog.List.SetAssigned(IsRealMaterial(choice.Current) ? choice.Current
                                                           : static_cast<IInterface *>(LastMaterial_.get()));
    dialog.Refill();
    // Accepting without a selected material counts as cancelling, and the directions in choice
    // stay as preset.
    if (dialog.exec() != QDialog::Accepted || !dialog.List.Result)
        return {};
    choice.X = dialog.CheckBox1->isChecked();
    choice.Y = dialog.CheckBox2->isChecked();
    return Supports<IMaterialProperties>(dialog.List.Result);
}

bool TfrmConstruction::materialDatabaseReachable()
{
    // A database without an Available function counts as unreachable.
    if (MaterialDatabase.Available && MaterialDatabase.Available())
        return true;
    MsgDlg(tx("The material database window is not available: Java or its material components are missing."),
           mtWarning, mb::OK);
    return false;
}

void TfrmConstruction::editMaterial(IMaterialProperties *material, QWidget *dialog)
{
    if (!material || !materialDatabaseReachable())
        return;
    dialog->setEnabled(false);
    // The callback may run after this method has returned. The counted pointer keeps the material
    // alive until then, while the QPointer turns null if the dialog is destroyed in the meantime.
    const IPtr<IMaterialProperties> pending(material);
    const QPointer<QWidget> guard(dialog);
    MaterialDatabase.Edit(QString::fromUtf8(material->GetXMLText(false)), [this, pending, guard](const QString &xml) {
        materialEdited(pending.get(), xml, guard.data());
    });
}

IPtr<IMaterialProperties> TfrmConstruction::newMaterial(QWidget *dialog)
{
    if (!materialDatabaseReachable())
        return {};
    IPtr<IMaterialProperties> material;
    CreateMaterial(material);
    if (!material)
        return {};
    dialog->setEnabled(false);
    const QPointer<QWidget> guard(dialog);
    MaterialDatabase.Select([this, material, guard](const QString &xml) {
        materialEdited(material.get(), xml, guard.data());
    });
    // Returned without waiting for the selection. The callback holds the same object, so XML that
    // arrives later fills the very material the list was given.
    return material;
}

void TfrmConstruction::materialEdited(IMaterialProperties *material, const QString &xml, QWidget *dialog)
{
    // The dialog is released before the loading, so it becomes usable again even when the XML text
    // cannot be read. It is null when it was destroyed while the database window was open; the
    // warning then belongs to the form.
    if (dialog) {
        dialog->setEnabled(true);
        dialog->raise();
        dialog->activateWindow();
    }
    guarded([&] {
        material->LoadFromXMLText(xml);
        // Errors only lead to a warning; the loaded data is kept.
        const QString errors = material->GetErrors();
        if (!errors.isEmpty())
            ShowMessageBox(dialog ? dialog : this, errors + QStringLiteral("\r") + tx("This might cause unexpected results!"),
                           windowTitle(), mbf::OK | mbf::IconWarning);
    });
}

} // namespace ravo
