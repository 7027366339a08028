// The report of a pump: a title, general lines and sections of lines.
#pragma once

#include <QString>
#include <QStringList>

namespace ravo::accessdb {

class ITransReporter {
public:
    virtual ~ITransReporter() = default;

    // False when the file cannot be written.
    virtual bool SaveToFile(const QString &FileName) = 0;
    virtual void SetTitle(const QString &Text) = 0;
    virtual void AddSection(const QString &Heading) = 0;
    // To the last section, or to the general lines before the first.
    virtual void AddLine(const QString &Text) = 0;
    // Replaces the lines with the report's text.
    virtual void WriteTo(QStringList &Lines) = 0;
};

} // namespace ravo::accessdb
