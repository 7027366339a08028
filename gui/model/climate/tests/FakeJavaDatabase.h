// A stand-in for the Java database components: scripted entries, a version,
// and a count of the calls it answered.
#pragma once

#include "IJavaDatabase.h"
#include "MessageDialogs.h"

#include "Exceptions.h"

#include <QStringList>

#include <vector>

// Tests fill the lists and hand the object to code that expects the database. Entry and count
// methods go through at() and count(), which raise Calls, so a test can see whether its subject
// asked again. Availability, version and language calls leave Calls alone.
class TFakeJavaDatabase : public ravo::IJavaDatabase {
public:
    bool Reachable = true;
    // What the bridge says when it cannot start Java (shown by Available).
    QString BridgeFailure;
    QString VersionText = QStringLiteral("3.0");
    bool VersionThrows = false;
    std::vector<ravo::TAbsEmEntry> AbsEmEntries;
    std::vector<ravo::TReflectionEntry> Reflections;
    std::vector<ravo::TSdValueEntry> SdValues;
    std::vector<ravo::THeatTransferEntry> HeatTransfers;
    std::vector<ravo::TDrivingRainEntry> DrivingRain;
    QStringList Languages;
    int Calls = 0;  // entry and count calls

    bool Available() override
    {
        // An unreachable database without a failure text answers false silently; the dialog needs
        // both conditions.
        if (!Reachable && !BridgeFailure.isEmpty())
            ravo::MsgDlg(BridgeFailure, ravo::mtError, ravo::mb::OK);
        return Reachable;
    }
    QString Version() override
    {
        if (VersionThrows)
            throw ravo::Exception(QStringLiteral("Can't find method: getVersion"));
        return VersionText;
    }
    int NumberOfLanguages() override { return static_cast<int>(Languages.size()); }
    QString Language(int index, int languageIndex) override
    {
        // QStringList::value gives an empty string outside the list, so index 5 of an empty list
        // with language 1 yields "/1".
        return Languages.value(index) + u'/' + QString::number(languageIndex);
    }
    int NoOfAbsEm() override { return count(AbsEmEntries); }
    ravo::TAbsEmEntry AbsEm(int i) override { return at(AbsEmEntries, i); }
    int NoOfReflectionShort() override { return count(Reflections); }
    ravo::TReflectionEntry ReflectionShort(int i) override { return at(Reflections, i); }
    // The interior count is 0 without passing through count(), so it does not raise Calls.
    int NoOfSdValue(bool exterior) override { return exterior ? count(SdValues) : 0; }
    ravo::TSdValueEntry SdValue(int i, bool) override { return at(SdValues, i); }
    int NoOfHeatTransfer() override { return count(HeatTransfers); }
    ravo::THeatTransferEntry HeatTransfer(int i) override { return at(HeatTransfers, i); }
    int NoOfDrivRainCoeff() override { return count(DrivingRain); }
    ravo::TDrivingRainEntry DrivRainCoeff(int i) override { return at(DrivingRain, i); }

private:
    template <class T> int count(const std::vector<T> &v)
    {
        ++Calls;
        return static_cast<int>(v.size());
    }
    template <class T> T at(const std::vector<T> &v, int i)
    {
        ++Calls;
        // A bad index throws std::out_of_range, after the call has been counted.
        return v.at(static_cast<std::size_t>(i));
    }
};
