// The text report of a pump: the title, an empty line, the general lines,
// an empty line, then for each section its heading, an empty line, its
// lines and two empty lines.
#pragma once

#include "InterfaceReporter.h"

#include <vector>

namespace ravo::accessdb {

class TransReporterTXT : public ITransReporter {
public:
    bool SaveToFile(const QString &FileName) override;
    void SetTitle(const QString &Text) override { Title = Text; }
    void AddSection(const QString &Heading) override { Sections.push_back({Heading, {}}); }
    void AddLine(const QString &Text) override;
    void WriteTo(QStringList &Lines) override;

    // The report as one text, lines ended by "\n".
    QString Text();

private:
    struct TSection {
        QString Heading;
        QStringList Lines;
    };
    QString Title;
    QStringList General;
    std::vector<TSection> Sections;
};

} // namespace ravo::accessdb
