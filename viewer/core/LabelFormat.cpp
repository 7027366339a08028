#include "LabelFormat.h"

#include "Exceptions.h"
#include "NumberFormat.h"

namespace ravo::viewer {

bool TakesOneNumber(const QString &format)
{
    // The sample number of the format dialog; it must be used, and no second
    // argument may be asked for.
    try {
        Format(format, {0.83});
    } catch (const EConvertError &) {
        return false;
    }
    try {
        Format(format, {});
    } catch (const EConvertError &) {
        return true;
    }
    return false;
}

} // namespace ravo::viewer
