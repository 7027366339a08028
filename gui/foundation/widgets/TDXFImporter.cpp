/*
 * Asks for a DXF file, its length unit and a comment option, which the caller reads through
 * FileName, Unit and Comments. The constructor fills the controls with English texts, translates
 * the whole form and then adds the colons and the composed caption. The unit is read by list
 * position, so the answer does not depend on the language of the items.
 */
#include "TDXFImporter.h"

#include "MessageDialogs.h"
#include "THookHelpSystem.h"
#include "Tools.h"
#include "TranslateForm.h"
#include "Translator.h"
#include "TSelectFileEdit.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace ravo {

namespace {

constexpr int kHelpContextDXF = 217;

} // namespace

QString DXFImportCaption()
{
    QString piece;
    // A text that comes back unchanged counts as not translated, so the next spelling is tried;
    // when all three are unchanged, the English fallback below serves.
    for (const char *english : {"DXF File", "DXF File...", "&DXF File..."}) {
        const QString e = QString::fromLatin1(english);
        const QString t = TranslateText(e);
        if (t != e) {
            piece = t;
            break;
        }
    }
    if (piece.isEmpty())
        piece = QStringLiteral("DXF File");
    // Menu texts carry a shortcut marker and dots that do not belong in a caption: "&DXF File..."
    // becomes "DXF File".
    piece.remove(u'&');
    piece.remove(u'.');
    return EnsureTrailingColon(TranslateText(QStringLiteral("Import"))) + u' ' + piece;
}

TDXFImporter::TDXFImporter(QWidget *owner) : TModalForm(owner)
{
    setObjectName(QStringLiteral("DXFImporter"));
    setWindowTitle(QStringLiteral("Import DXF File"));
    SetHelpContext(this, kHelpContextDXF);
    Label1_ = new QLabel(QStringLiteral("File"), this);
    Label1_->setObjectName(QStringLiteral("Label1"));
    SelectFileEdit1_ = new TSelectFileEdit(this);
    SelectFileEdit1_->setObjectName(QStringLiteral("SelectFileEdit1"));
    SelectFileEdit1_->SetDefaultExt(QStringLiteral("dxf"));
    SelectFileEdit1_->SetFilter(QStringLiteral("DXF File (*.dxf)|*.dxf"));
    SelectFileEdit1_->SetTitle(QStringLiteral("Select DXF File"));
    Label2_ = new QLabel(QStringLiteral("Unit"), this);
    Label2_->setObjectName(QStringLiteral("Label2"));
    CBUnit_ = new QComboBox(this);
    CBUnit_->setObjectName(QStringLiteral("CBUnit"));
    // The order must match kUnits in Unit, which is indexed with the position chosen here.
    CBUnit_->addItems({QStringLiteral("mm"), QStringLiteral("cm"), QStringLiteral("m")});
    // Preselects "m", the same entry that Unit falls back to.
    CBUnit_->setCurrentIndex(2);
    CBComments_ = new QCheckBox(QStringLiteral("display ENTITY start and unsupported ENTITIES as comments"), this);
    CBComments_->setObjectName(QStringLiteral("CBComments"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Help_ = new QPushButton(QStringLiteral("&Help"), this);
    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1_, 0, 0);
    grid->addWidget(SelectFileEdit1_, 0, 1, 1, 3);
    grid->addWidget(Label2_, 1, 0);
    grid->addWidget(CBUnit_, 1, 1);
    grid->addWidget(CBComments_, 2, 0, 1, 4);
    grid->addWidget(ok, 3, 1);
    grid->addWidget(cancel, 3, 2);
    grid->addWidget(Help_, 3, 3);
    grid->setColumnStretch(1, 1);

    TranslateForm(this);
    // After the translation: colons after the labels, the composed caption.
    Label1_->setText(EnsureTrailingColon(Label1_->text()));
    Label2_->setText(EnsureTrailingColon(Label2_->text()));
    setWindowTitle(DXFImportCaption());
    // Follows the last text change, because the height hint depends on the final labels.
    resize(440, sizeHint().height());

    connect(ok, &QPushButton::clicked, this, [this] { done(mr::OK); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mr::Cancel); });
    connect(Help_, &QPushButton::clicked, this, [] { ShowContextHelp(kHelpContextDXF); });
}

QString TDXFImporter::FileName() const
{
    // Blanks around a typed name are dropped; a field with nothing else gives an empty name.
    return SelectFileEdit1_->text().trimmed();
}

QString TDXFImporter::Unit() const
{
    // The converter's unit switch, whatever the items read in the language.
    static const char *const kUnits[] = {"mm", "cm", "m"};
    const int i = CBUnit_->currentIndex();
    // Index 1 gives "cm"; -1, which the box reports when no item is chosen, gives "m".
    return QString::fromLatin1(kUnits[i >= 0 && i < 3 ? i : 2]);
}

bool TDXFImporter::Comments() const
{
    return CBComments_->isChecked();
}

namespace {

// Hands over the class name together with a function that makes the form for a given owner.
const TWindowRegistration registration("TDXFImporter", "",
                                       [](QWidget *owner) { return std::make_unique<TDXFImporter>(owner); });

} // namespace

} // namespace ravo
