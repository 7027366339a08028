// The message functions of the tools' dialogs: message boxes on Qt Widgets.
// Without a call, messages go to standard error.
#pragma once

namespace ravo::accessdb {

void InstallMessageBoxes();

} // namespace ravo::accessdb
