#include "TFormMaterial.h"

#include "ViewerTexts.h"

namespace ravo::viewer {

TFormMaterial::TFormMaterial(TKVDProject &result, QWidget *parent) : TViewer(parent), result_(result)
{
    setWindowTitle(result.FileName());
    TViewer::SetLines({ViewerText(TViewerText::MoveTheMouse)});
}

} // namespace ravo::viewer
