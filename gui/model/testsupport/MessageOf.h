// The message of the exception that a piece of code raises.
#pragma once

#include "Exceptions.h"

#include <QString>

#include <functional>

// The Exception's message, or "<no exception>".
inline QString MessageOf(const std::function<void()> &code)
{
    try {
        code();
    } catch (const ravo::Exception &e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}
