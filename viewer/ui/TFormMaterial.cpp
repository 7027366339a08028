#include "TFormMaterial.h"

#include "ViewerTexts.h"

#include <QFileInfo>

namespace ravo::viewer {

TFormMaterial::TFormMaterial(TKVDProject &result, QWidget *parent) : TViewer(parent), result_(result)
{
    // The file's name without its folder, as the views show it.
    setWindowTitle(QFileInfo(result.FileName()).fileName());
    TViewer::SetLines({ViewerText(TViewerText::MoveTheMouse)});
    // Wide enough for the data of every material of the result.
    QStringList all;
    for (int i = 0; i < result.Reader().MaterialCount(); ++i)
        all += TKVDProject::MaterialLines(result.Reader().GetMaterial(i));
    SetSizingLines(all);
    resize(sizeHint());
}

} // namespace ravo::viewer
