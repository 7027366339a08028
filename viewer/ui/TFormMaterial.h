// The material data window of an opened result: a text window that shows
// the data of the material under the mouse in one of the result's views.
#pragma once

#include "TKVDProject.h"
#include "TViewer.h"

namespace ravo::viewer {

class TFormMaterial : public TViewer, public IMaterialView {
public:
    // Captioned with the result's file name (without its folder); its only
    // line asks to move the mouse; as wide as the data of the result's
    // materials needs.
    explicit TFormMaterial(TKVDProject &result, QWidget *parent = nullptr);

    void SetLines(const QStringList &lines) override { TViewer::SetLines(lines); }
    TKVDProject &ProjectManager() const { return result_; }

private:
    TKVDProject &result_;
};

} // namespace ravo::viewer
