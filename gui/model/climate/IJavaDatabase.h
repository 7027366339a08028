// What the database lists need of the Java database components: their
// version, the languages they offer and the entries of five tables.  The
// program reaches them through the Java bridge (JavaComponents.h); tests
// put a stand-in of their own in its place.
#pragma once

#include <QString>

namespace ravo {

struct TAbsEmEntry {
    int Id = 0;
    QString Description;
    QString Absorption;  // short-wave absorptivity
    QString Emission;    // long-wave emissivity
};

struct TReflectionEntry {
    int Id = 0;
    QString Description;
    QString Reflection;  // short-wave reflectivity
};

struct TSdValueEntry {
    int Id = 0;
    QString Description;
    QString Value;  // sd value [m]
};

struct THeatTransferEntry {
    int Id = 0;
    QString Description;
    QString Coefficient;  // asked with the radiation flag set
    QString RadiantPart;  // likewise
    bool RainRelevant = false;
};

struct TDrivingRainEntry {
    int Id = 0;
    QString Description;
    QString R1;
    QString R2;
};

class IJavaDatabase {
public:
    virtual ~IJavaDatabase() = default;

    // False when Java or the database components cannot be reached; whoever
    // found that out has told the user already.
    virtual bool Available() = 0;
    // Major and minor version joined by a point ("3.1").
    virtual QString Version() = 0;
    virtual int NumberOfLanguages() = 0;
    // The name of language i in the language of the given index.
    virtual QString Language(int index, int languageIndex) = 0;

    virtual int NoOfAbsEm() = 0;
    virtual TAbsEmEntry AbsEm(int index) = 0;
    virtual int NoOfReflectionShort() = 0;
    virtual TReflectionEntry ReflectionShort(int index) = 0;
    // The coatings of exterior (true) or interior surfaces.
    virtual int NoOfSdValue(bool exterior) = 0;
    virtual TSdValueEntry SdValue(int index, bool exterior) = 0;
    virtual int NoOfHeatTransfer() = 0;
    virtual THeatTransferEntry HeatTransfer(int index) = 0;
    virtual int NoOfDrivRainCoeff() = 0;
    virtual TDrivingRainEntry DrivRainCoeff(int index) = 0;
};

} // namespace ravo
