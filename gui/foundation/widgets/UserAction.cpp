/*
 * Runs the given work and turns a ravo or standard exception into an error box; anything else
 * thrown still reaches the caller.
 */
#include "UserAction.h"

#include "Exceptions.h"
#include "MessageDialogs.h"

#include <exception>

namespace ravo {

bool RunUserAction(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const Exception &e) {
        MsgDlg(e.Message(), mtError, mb::OK);
    } catch (const std::exception &e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, mb::OK);
    }
    return false;
}

} // namespace ravo
