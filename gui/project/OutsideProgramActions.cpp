#include "OutsideProgramActions.h"

#include "IConfig.h"
#include "MessageDialogs.h"
#include "OutsidePrograms.h"
#include "TDXFImporter.h"
#include "THookHelpSystem.h"
#include "TSelectFileEdit.h"

#include <QComboBox>
#include <QFileInfo>

namespace ravo {

namespace {

// The help product of the main program.
constexpr int kHelpProduct = 2;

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

} // namespace ravo
