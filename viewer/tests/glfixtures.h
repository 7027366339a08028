// Helpers of the tests that open results with OpenGL views.
#pragma once

#include "TKVDProject.h"
#include "TfrmGLBase.h"

#include <QString>

#include <vector>

namespace viewertest {

// Messages shown, instead of message boxes.
inline std::vector<QString> &Messages()
{
    static std::vector<QString> m;
    return m;
}

// The OpenGL view of a quantity of an opened result, or none.
inline ravo::viewer::TfrmGLBase *ViewOf(const ravo::viewer::TKVDProject &r, int code)
{
    for (const auto &v : r.Views())
        if (auto *f = dynamic_cast<ravo::viewer::TfrmGLBase *>(v.get()); f && f->Quantity() == code)
            return f;
    return nullptr;
}

} // namespace viewertest
