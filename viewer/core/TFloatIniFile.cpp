/*
 * Puts a Qt string interface over the ini base class, converting text to UTF-8 on the way in and
 * back on the way out. Numbers take an extra path: WriteFloat stores what FloatText produces, and
 * ReadFloat parses it through TryReadFloat. The other methods only convert and forward.
 */
#include "TFloatIniFile.h"

#include "NumberFormat.h"
#include "NumberText.h"

namespace ravo::viewer {

namespace {

std::string S(const QString &s) { return s.toStdString(); }

} // namespace

// The short text is parsed again and kept only if it gives exactly the same number. 0.1 passes;
// 1.0 / 3 needs more than 15 digits and takes the longer form.
QString FloatText(double value)
{
    const QString text = FloatToStr(value);
    double back = 0;
    if (platform::tryParseDouble(text.toStdString(), back) && back == value)
        return text;
    return QString::fromStdString(platform::shortestDouble(value));
}

bool TryReadFloat(const QString &text, double &value)
{
    // Replaces in a copy, so the caller's text stays unchanged; "2,5" is parsed as "2.5".
    const std::string t = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toStdString();
    return platform::tryParseDouble(t, value);
}

double TFloatIniFile::ReadFloat(const QString &section, const QString &key, double defaultValue) const
{
    double v = 0;
    // A missing key reads as empty text and so ends in the default too.
    return TryReadFloat(QString::fromStdString(readString(S(section), S(key), "")), v) ? v : defaultValue;
}

void TFloatIniFile::WriteFloat(const QString &section, const QString &key, double value)
{
    writeString(S(section), S(key), S(FloatText(value)));
}

QString TFloatIniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return QString::fromStdString(readString(S(section), S(key), S(defaultValue)));
}

void TFloatIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    writeString(S(section), S(key), S(value));
}

int TFloatIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    return readInteger(S(section), S(key), defaultValue);
}

void TFloatIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    writeInteger(S(section), S(key), value);
}

bool TFloatIniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readBool(S(section), S(key), defaultValue);
}

void TFloatIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    writeBool(S(section), S(key), value);
}

bool TFloatIniFile::ValueExists(const QString &section, const QString &key) const
{
    return valueExists(S(section), S(key));
}

} // namespace ravo::viewer
