// The kernel's console lines as the convergence tests feed them: the
// time-step line, an iteration with its residuals, the rain lines.
#pragma once

#include <QString>
#include <QStringList>

namespace projecttest {

inline QString stepLine(double hours)
{
    return QStringLiteral(" time step no.      1 /       1  time = %1 [h]").arg(hours, 12, 'E', 5);
}

// The empty line, the iteration number, the heading and the residuals.
inline QStringList iteration(int n, const char *theta, const char *phi)
{
    return {QString(), QStringLiteral(" iteration no.: %1").arg(n, 5), QStringLiteral(" absolute residual source sums:"),
            QStringLiteral(" theta......%1     phi.......%2").arg(QLatin1String(theta), 12).arg(QLatin1String(phi), 12)};
}

inline QString rainLine(int iteration, int rain, const char *residual)
{
    return QStringLiteral(" iteration no.: %1     rainiteration no.:%2     rain residual......%3")
        .arg(iteration, 5)
        .arg(rain, 3)
        .arg(QLatin1String(residual), 12);
}

// The kernel's form after a rain iteration that failed.
inline QString rainFailureLine(int iteration, int rain, const char *residual)
{
    return QStringLiteral(" iteration no.:,%1     after rainiteration:%2     rain residual......%3")
        .arg(iteration, 5)
        .arg(rain, 3)
        .arg(QLatin1String(residual), 12);
}

} // namespace projecttest
