// The ini file of the legend and session files, with numbers that read the
// same on every computer: written with "." as the decimal separator, read
// with "." or ",".
#pragma once

#include "IniFile.h"

#include <QString>

namespace ravo::viewer {

class TFloatIniFile : public platform::IniFile {
public:
    using platform::IniFile::IniFile;

    // The value as a number, "," taken as ".": empty text or a text that is
    // no number gives the default.
    double ReadFloat(const QString &section, const QString &key, double defaultValue) const;
    // The class library's shortest general text (15 significant digits), or
    // more digits where that would not read back as the same number.
    void WriteFloat(const QString &section, const QString &key, double value);

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    void WriteString(const QString &section, const QString &key, const QString &value);
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    void WriteInteger(const QString &section, const QString &key, int value);
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;
    void WriteBool(const QString &section, const QString &key, bool value);
    bool ValueExists(const QString &section, const QString &key) const;
};

// The text WriteFloat writes.
QString FloatText(double value);
// A number typed or stored with "." or "," as the decimal separator.
bool TryReadFloat(const QString &text, double &value);

} // namespace ravo::viewer
