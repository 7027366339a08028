/*
 * Holds the texts the programs show and keeps them in the chosen language. Most of them stand in
 * one table that ties each English text to a member of TGlobalTexts; sparse index lists fill the
 * arrays of names. The constructor loads the English state, GT() hands out the one shared object,
 * and TranslateStringTable rewrites that object from the English texts, never from an earlier
 * translation. The script header and the radiation note are composed of other texts, so both paths
 * build them last.
 */
#include "GlobalTexts.h"

#include "Tools.h"
#include "Translator.h"

namespace ravo {

namespace {

// One text and the array slot it belongs to. Index is written out because the numbering has gaps;
// the quantity lists, for instance, jump from 16 to 30. Despite the field's name some of the texts
// are German. Whatever stands here is both the text shown before a translation and the exact
// string handed to TranslateText, so correcting a spelling also changes what the translator is
// asked for.
struct ArrayEntry {
    int Index;
    const char16_t *English;
};

// Quantity names and short names, indexed by the quantity-info type.
const ArrayEntry kQuantityNames[] = {
    {0, u"Permeability"}, {6, u"Bulkdensity"}, {7, u"Porosity"}, {8, u"Heat Capacity"},
    {9, u"Thermal Conductivity"}, {10, u"Water Vapour Diffusion"}, {11, u"Bezugsfeuchtegehalt u80"},
    {12, u"Freie Wassersättigung"}, {13, u"Wasseraufnahmekoeffizient"}, {14, u"Wärmeleitfähigkeitszuschlag"},
    {15, u"Sd-Wert"}, {16, u"Heat Resistance"}, {30, u"Rel. Humidity"}, {31, u"Temperature"},
    {32, u"Water Content"}, {33, u"Sorptionsobergrenze: rel. Feuchte"}, {34, u"Sorptionsobergrenze: Wassergehalt"},
    {35, u"Trocknungsfaktor"}, {36, u"Taupunkttemperatur"}, {37, u"Normalized Water Content"},
};
// Uses the same indices as the long names above, so a quantity added to one list needs its entry
// in the other, or one of its two names stays empty. The "-" at 33 and 34 is a real text: those
// slots do not count as empty and go through the translator like the rest.
const ArrayEntry kQuantityShortNames[] = {
    {0, u"Perm."}, {6, u"Density"}, {7, u"Poro."}, {8, u"Wärmekap."}, {9, u"Wärmeleit."},
    {10, u"Diff.-Resistance"}, {11, u"Bezugsfeuchtegehalt"}, {12, u"Freie Wassersätt."}, {13, u"W-Wert"},
    {14, u"Wärmeleitf.-zuschlag"}, {15, u"Sd-Wert"}, {16, u"Wärmewiderstand"}, {30, u"R.F."}, {31, u"Temp."},
    {32, u"W.-Gehalt"}, {33, u"-"}, {34, u"-"}, {35, u"Trock.-Faktor"}, {36, u"Taupunkt"},
    {37, u"Norm. W.-Content"},
};
// Unlike the quantities this list has no gaps: the indices run from 0 to 11, so the array it fills
// needs at least twelve slots.
const ArrayEntry kFunctionNames[] = {
    {0, u"Moisture Storage Function"}, {1, u"Liquid Transport Coefficient"}, {2, u"Permeability"},
    {3, u"Thermal Conductivity"}, {4, u"Water Vapour Diffusion Resistance Factor"}, {5, u"Feuchtelastfunktion"},
    {6, u"Moisture Production"}, {7, u"Luftwechselrate"}, {8, u"Suction"}, {9, u"Redistribution"},
    {10, u"moisture-dependent"}, {11, u"temperature-dependent"},
};
// Only slots 1 to 4 have a code. Slot 0 stays empty, so code that shows a function code must cope
// with an empty text.
const ArrayEntry kFunctionCodes[] = {{1, u"DWS"}, {2, u"DWW"}, {3, u"Lambda"}, {4, u"A-Value"}};
// There is no header for 7 and 8. The position in this list means nothing, only Index does:
// "Perm." is the eighth entry but lands in slot 9.
const ArrayEntry kColumnHeaders[] = {
    {0, u"Name"}, {1, u"Den."}, {2, u"Ther.Cond."}, {3, u"Diff.Res.Fac."}, {4, u"Free.Sat."},
    {5, u"Poro."}, {6, u"H.Cap."}, {9, u"Perm."}, {10, u"Thickness"},
};

// Spreads a sparse list over an array. Both sizes are deduced from the arguments, and the list may
// be shorter than the array. Every Index has to be below N, as the subscript does not check it:
// kQuantityNames ends with 37, so its array needs at least 38 slots. A new entry with a higher
// index therefore means checking the array's size in the class as well.
template <std::size_t N, std::size_t M> void fill(std::array<QString, N> &target, const ArrayEntry (&source)[M])
{
    // Emptying everything first makes the result depend on the list alone: slots without an entry
    // end up empty whatever the array held before, and translate() recognises unused slots by just
    // that.
    for (QString &t : target)
        t.clear();
    // fromUtf16 without a length reads up to the terminating zero, which each u"" literal carries.
    // If an index occurred twice, the later entry would win.
    for (const ArrayEntry &e : source)
        target[static_cast<std::size_t>(e.Index)] = QString::fromUtf16(e.English);
}

// Replaces each text by its translation in place, so the English text is lost afterwards. The
// array must hold the English texts on entry; a second run over the same array would ask the
// translator for words that are already translated. TranslateStringTable therefore refills the
// arrays before each call.
template <std::size_t N> void translate(std::array<QString, N> &texts)
{
    // Unused slots are passed over, so they stay empty and the translator is never asked for an
    // empty text.
    for (QString &t : texts)
        if (!t.isEmpty())
            t = TranslateText(t);
}

// Ends the lines of the script header. It matters for the meaning of the script and not only for
// its look: a "%" comment runs to the end of its line, so without this character the words after a
// comment would become part of it.
const QChar kCR = u'\r';
// Separates the paragraphs of the radiation note, which is plain text for the reader and not a
// script.
const QChar kLF = u'\n';

// The text that starts a new construction description, with the comments of
// its two macros.
QString scriptHeader(const QString &rectangleComment, const QString &mmComment, const QString &cmComment)
{
    // After moveto the macro r works on width and height alone. With 100 20 on the stack, "dup 0
    // exch rlineto" draws (0, 20) and leaves 100 20; "exch 0 rlineto" draws (100, 0) and leaves
    // 20; "0 exch neg rlineto" draws (0, -20), and closepath adds the fourth side. The macros mm
    // and cm multiply by 1 and 10, so "3 cm" gives 30. The comments must stay free of line breaks,
    // or their remainder would be read as commands. No line end follows the last comment, so a
    // script appended here has to begin with one.
    return QStringLiteral("/r{%") + rectangleComment + kCR + QStringLiteral("newpath") + kCR + QStringLiteral("name") +
           kCR + QStringLiteral("moveto") + kCR + QStringLiteral("dup 0 exch rlineto") + kCR +
           QStringLiteral("exch 0 rlineto") + kCR + QStringLiteral("0 exch neg rlineto") + kCR +
           QStringLiteral("closepath") + kCR + QStringLiteral("} def") + kCR + QStringLiteral("0 0 0 setrgbcolor") +
           kCR + QStringLiteral("/mm{1 mul}def%") + mmComment + kCR + QStringLiteral("/cm{10 mul}def%") + cmComment;
}

// Builds the note from three members of the given object, so these have to be filled, or
// translated, before the call. Taking the object as a parameter lets the constructor use it on
// itself, without going through GT() while the shared object is still being made.
QString radiationNote(const TGlobalTexts &t)
{
    // One line feed after the heading and two before the last sentence, which gives "Note:", the
    // warning directly below it, a blank line and then the pointer to the online help.
    return t.SNote + kLF + t.SCounterradiationNote + kLF + kLF + t.SOnlineHelpNote;
}

} // namespace

// The one list of the single texts, used both to set the English state and to translate it. Each
// row gives a group heading, a pointer to the member and the English text. A new text needs its
// member in TGlobalTexts and a row here; a member without a row gets no text from either loop and
// stays empty unless it is set by name, as SProgramName and SFontName are.
const std::vector<TGlobalTextEntry> &GlobalTextEntries()
{
    // Built at the first call and kept from then on. The texts are stored as they are, with their
    // printf-style places unfilled, so a changed text must keep the number, kind and order of its
    // places. "%.*f" takes two arguments, the precision and the value; "%.*f %s" therefore takes
    // three, and SDiskSpaceBeforeStart takes eight in all. In the file filters the part after "|"
    // is the pattern, and "&" marks the shortcut letter of a button; both have to survive a
    // rewording.
    static const std::vector<TGlobalTextEntry> entries = {
        {"Database", &TGlobalTexts::SCouldNotAccessDatabase, QStringLiteral("Could not access database!")},
        {"Database", &TGlobalTexts::SCouldNotFindDatabase, QStringLiteral("Could not find database!")},
        {"Database", &TGlobalTexts::SDatabaseUpdateRequired, QStringLiteral("Database update required!")},
        {"General words", &TGlobalTexts::SNo, QStringLiteral("No.")},
        {"General words", &TGlobalTexts::SApproximate, QStringLiteral("Approximate")},
        {"General words", &TGlobalTexts::SGenerate, QStringLiteral("Generate")},
        {"General words", &TGlobalTexts::SNone, QStringLiteral("None")},
        {"Calculation run and progress", &TGlobalTexts::STimeLeftApprox, QStringLiteral("time left (approx.)")},
        {"Calculation run and progress", &TGlobalTexts::SElapsedTime, QStringLiteral("Elapsed time")},
        {"Calculation run and progress", &TGlobalTexts::SSeconds, QStringLiteral("seconds")},
        {"Calculation run and progress", &TGlobalTexts::SMinutes, QStringLiteral("minutes")},
        {"Calculation run and progress", &TGlobalTexts::SHours, QStringLiteral("hours")},
        {"Calculation run and progress", &TGlobalTexts::SDays, QStringLiteral("days")},
        {"Calculation run and progress", &TGlobalTexts::SAbortCalculation, QStringLiteral("You are about to abort the calculation.%sExit anyway?")},
        {"Calculation run and progress", &TGlobalTexts::SStartButton, QStringLiteral("&Start")},
        {"Calculation run and progress", &TGlobalTexts::SResumeButton, QStringLiteral("Re&sume")},
        {"Calculation run and progress", &TGlobalTexts::SDiskSpaceBeforeStart, QStringLiteral("You will run out of disk space (%.*f %s free, approx. %.*f %s required).%sPlease clean up the disk containing the cache directory%sbefore you start the calculation.")},
        {"Calculation run and progress", &TGlobalTexts::SEstimatedSizeResultFile, QStringLiteral("Estimated size of result file: %.*f %s")},
        {"Calculation run and progress", &TGlobalTexts::SSizeResultFile, QStringLiteral("Size of result file: %.*f %s")},
        {"Calculation run and progress", &TGlobalTexts::STextFilesFilter, QStringLiteral("Textfiles (*.txt)|*.txt")},
        {"Calculation run and progress", &TGlobalTexts::SRunning, QStringLiteral("Running")},
        {"Calculation run and progress", &TGlobalTexts::SPaused, QStringLiteral("Paused")},
        {"Calculation run and progress", &TGlobalTexts::SReadyRun, QStringLiteral("Ready")},
        {"Grid and layers", &TGlobalTexts::SLayerThicknessZero, QStringLiteral("Layer #%d has thickness zero")},
        {"Grid and layers", &TGlobalTexts::STooFewElements, QStringLiteral("Total number of elements is too small for this number of layers")},
        {"Grid and layers", &TGlobalTexts::SBracketingFailed, QStringLiteral("Bracketing failed")},
        {"Grid and layers", &TGlobalTexts::SUntitledFunction, QStringLiteral("untitled")},
        {"Grid and layers", &TGlobalTexts::SFunction, QStringLiteral("function")},
        {"Grid and layers", &TGlobalTexts::SXDirection, QStringLiteral("x-Direction")},
        {"Grid and layers", &TGlobalTexts::SYDirection, QStringLiteral("y-Direction")},
        {"Grid and layers", &TGlobalTexts::STheta, QStringLiteral("theta")},
        {"Grid and layers", &TGlobalTexts::SPhi, QStringLiteral("phi")},
        {"Numerical parameters (labels)", &TGlobalTexts::SNTimeStepLabel, QStringLiteral("NTimeStep:")},
        {"Numerical parameters (labels)", &TGlobalTexts::SMaxitLabel, QStringLiteral("Maxit:")},
        {"Numerical parameters (labels)", &TGlobalTexts::STimeStepLabel, QStringLiteral("TimeStep:")},
        {"Numerical parameters (labels)", &TGlobalTexts::SConvergenceCriterionLabel, QStringLiteral("Convergence Criterion:")},
        {"Numerical parameters (labels)", &TGlobalTexts::SExtendedParameterLabel, QStringLiteral("Extended Parameter (%s):")},
        {"Input checks before a calculation", &TGlobalTexts::SAssociatedBoundaryUndefined, QStringLiteral("Associated Boundary for source named \"%s\" undefined.")},
        {"Input checks before a calculation", &TGlobalTexts::SBoundaryClimateNotSufficient, QStringLiteral("Climate of boundary \"%s\" not sufficient.%sSource will be without effect.%sContinue anyway?")},
        {"Input checks before a calculation", &TGlobalTexts::SNoAssociatedBoundary, QStringLiteral("No associated boundary.")},
        {"Input checks before a calculation", &TGlobalTexts::SSourceName, QStringLiteral("Source \"%s\":")},
        {"Input checks before a calculation", &TGlobalTexts::SAssociatedBoundaryNotSufficient, QStringLiteral("Associated Boundary \"%s\" not sufficient for source \"%s\".")},
        {"Input checks before a calculation", &TGlobalTexts::SInvalidAirChangeRate, QStringLiteral("Air Change Rate \"%g\" for source named \"%s\" is invalid.")},
        {"Input checks before a calculation", &TGlobalTexts::SNumericalInputIntegerError, QStringLiteral("Error in numerical input: %sInteger conversion of %s (%s) results in %d")},
        {"Input checks before a calculation", &TGlobalTexts::SNumericalInputFloatError, QStringLiteral("Error in numerical input: %sFloat conversion of %s (%s) results in %f")},
        {"Input checks before a calculation", &TGlobalTexts::SInitialConditionFloatError, QStringLiteral("Error in initial condition: %sFloat conversion of %s (%s) results in %f")},
        {"Input checks before a calculation", &TGlobalTexts::SUnassignedMaterialIn, QStringLiteral("Unassigned Material in %s (name: %s)")},
        {"Input checks before a calculation", &TGlobalTexts::SInitialConditionFileNotFound, QStringLiteral("Error in initial condition: %sFile %s not found")},
        {"Input checks before a calculation", &TGlobalTexts::SHeattransferCoefficient, QStringLiteral("Heattransfer coefficient")},
        {"Input checks before a calculation", &TGlobalTexts::SSdValue, QStringLiteral("Sd-value")},
        {"Input checks before a calculation", &TGlobalTexts::SShortWaveRadiationAbsorbtivity, QStringLiteral("Short wave radiation absorbtivity")},
        {"Input checks before a calculation", &TGlobalTexts::SBoundaryValueFloatError, QStringLiteral("Error in boundary value (%s): %sFloat conversion of %s (%s) results in %f")},
        {"Input checks before a calculation", &TGlobalTexts::SMaterialFloatError, QStringLiteral("Error in Material %s:%sFloat conversion of %s (%s) results in %f")},
        {"Input checks before a calculation", &TGlobalTexts::SInvalidConstruction, QStringLiteral("Invalid Construction.%s Currently Ravo2D only can handle rectangular domains.")},
        {"Input checks before a calculation", &TGlobalTexts::SSourceFileNotFound, QStringLiteral("File \"%s\" for source named \"%s\" not found.")},
        {"Input checks before a calculation", &TGlobalTexts::SInvalidSourceConstant, QStringLiteral("Constant value \"%g\" for source named \"%s\" invalid.")},
        {"Input checks before a calculation", &TGlobalTexts::SOutOfRange, QStringLiteral("%s is out of Range")},
        {"Configuration and files", &TGlobalTexts::SClimateDataMissing, QStringLiteral("Unable to locate climate data in directory %s. %sPlease reinstall the application and/or correct the path in %s.")},
        {"Configuration and files", &TGlobalTexts::SCanNotSwitchCacheDirectory, QStringLiteral("Can not switch to cache directory %s.")},
        {"Configuration and files", &TGlobalTexts::SCouldNotMoveFile, QStringLiteral("Could not move file \"%s\"")},
        {"Configuration and files", &TGlobalTexts::SCouldNotCopyFile, QStringLiteral("Could not copy file \"%s\"")},
        {"Text import", &TGlobalTexts::SFileContainsNoRecognisableData, QStringLiteral("File contains no recognisable Data!")},
        {"Text import", &TGlobalTexts::SUnrecognisibleDatastructure, QStringLiteral("Unrecognisible datastructure")},
        {"Text import", &TGlobalTexts::SDifferentColcount, QStringLiteral("Different colcount")},
        {"Text import", &TGlobalTexts::SUndefinedSeparator, QStringLiteral("Undefined separator")},
        {"Text import", &TGlobalTexts::SReadErrorLineCol, QStringLiteral("Read Error in line %d, col %d")},
        {"Text import", &TGlobalTexts::SLineNumber, QStringLiteral("Line%d")},
        {"Text import", &TGlobalTexts::SColNumber, QStringLiteral("Col%d")},
        {"Child processes", &TGlobalTexts::SCouldNotCreatePipe, QStringLiteral("Could not create pipe - %s")},
        {"Child processes", &TGlobalTexts::SStandardInput, QStringLiteral("standard input")},
        {"Child processes", &TGlobalTexts::SStandardOutput, QStringLiteral("standard output")},
        {"Sources, rain and air exchange", &TGlobalTexts::SNoteFormat, QStringLiteral("Note: %s")},
        {"Sources, rain and air exchange", &TGlobalTexts::SRainLoadR1R2, QStringLiteral("Rain Load = Rain * (R1 + R2 * Wind Velocity)")},
        {"Sources, rain and air exchange", &TGlobalTexts::SRainLoadFEFD, QStringLiteral("Rain Load = Rain * FE * FD * 0.2 s/m * Wind Velocity")},
        {"Sources, rain and air exchange", &TGlobalTexts::SRainExposureFactorFE, QStringLiteral("Rain Exposure Factor (FE) [-]")},
        {"Sources, rain and air exchange", &TGlobalTexts::SRainDepositionFactorFD, QStringLiteral("Rain Deposition Factor (FD) [-]")},
        {"Sources, rain and air exchange", &TGlobalTexts::SR1, QStringLiteral("R1 [-]")},
        {"Sources, rain and air exchange", &TGlobalTexts::SR2, QStringLiteral("R2 [s/m]")},
        {"Sources, rain and air exchange", &TGlobalTexts::SAirChangeFile, QStringLiteral("Air Change from File")},
        {"Sources, rain and air exchange", &TGlobalTexts::STransientHeatSourceFile, QStringLiteral("Transient Heat Source from File")},
        {"Sources, rain and air exchange", &TGlobalTexts::SFractionIncidentSolarRadiation, QStringLiteral("Fraction of incident Solar Radiation")},
        {"Sources, rain and air exchange", &TGlobalTexts::STransientMoistureSourceFile, QStringLiteral("Transient Moisture Source from File")},
        {"Sources, rain and air exchange", &TGlobalTexts::SFractionDrivingRain, QStringLiteral("Fraction of Driving Rain")},
        {"Sources, rain and air exchange", &TGlobalTexts::SAirChanges, QStringLiteral("Air Changes [1/h]")},
        {"Sources, rain and air exchange", &TGlobalTexts::SFraction, QStringLiteral("Fraction [%]")},
        {"Sources, rain and air exchange", &TGlobalTexts::SHeatSourceUnit, QStringLiteral("Heat Source [W/m]")},
        {"Sources, rain and air exchange", &TGlobalTexts::SMoistureSourceUnit, QStringLiteral("Moisture Source [kg/(s m)]")},
        {"Sources, rain and air exchange", &TGlobalTexts::STimeHours, QStringLiteral("Time [h]")},
        {"Sources, rain and air exchange", &TGlobalTexts::SAssociatedBoundary, QStringLiteral("Associated Boundary")},
        {"Sources, rain and air exchange", &TGlobalTexts::SConstant, QStringLiteral("Constant")},
        {"Sources, rain and air exchange", &TGlobalTexts::SRavo1DFraction, QStringLiteral("Ravo1D would multiply a %s-fraction by %6.5g [1/m] resp. %6.5g [1/m]")},
        {"Sources, rain and air exchange", &TGlobalTexts::STransientFile, QStringLiteral("Transient from File")},
        {"Sources, rain and air exchange", &TGlobalTexts::SNoFileSelected, QStringLiteral("No file selected.")},
        {"Sources, rain and air exchange", &TGlobalTexts::SCouldNotFindFile, QStringLiteral("Could not find file \"%s\".")},
        {"Sources, rain and air exchange", &TGlobalTexts::SFileMustContain2Columns, QStringLiteral("File must contain 2 columns")},
        {"Sources, rain and air exchange", &TGlobalTexts::SInvalidNumericInputRowCol, QStringLiteral("Invalid numeric input (row %d, col %d, %s)")},
        {"Sources, rain and air exchange", &TGlobalTexts::SHeatSource, QStringLiteral("HeatSource")},
        {"Sources, rain and air exchange", &TGlobalTexts::SMoistureSource, QStringLiteral("MoistureSource")},
        {"Sources, rain and air exchange", &TGlobalTexts::SAirExchangeSource, QStringLiteral("AirExchangeSource")},
        {"Settings dialog", &TGlobalTexts::SSelectCacheDirectory, QStringLiteral("Select the cache directory:")},
        {"Settings dialog", &TGlobalTexts::SDirectoryCompletelyManagedRavo2D, QStringLiteral("This directory is completely managed by Ravo2D!")},
        {"Settings dialog", &TGlobalTexts::SCanOnlySelectEmptyDirectories, QStringLiteral("You can only select empty directories.")},
        {"Settings dialog", &TGlobalTexts::SDeleteALLContents, QStringLiteral("Delete ALL contents of \"%s\"?")},
        {"Settings dialog", &TGlobalTexts::SSelectHomeDirectory, QStringLiteral("Select the home directory:")},
        {"Settings dialog", &TGlobalTexts::SDirectoryHomeDirectoryRavo2DProjects, QStringLiteral("This directory is the home directory of Ravo2D projects")},
        {"Settings dialog", &TGlobalTexts::SSelectedDirectoryReadonly, QStringLiteral("The selected directory is readonly.")},
        {"Settings dialog", &TGlobalTexts::SMustNotUseSystemDirectory, QStringLiteral("You must not use a system directory as scratch directory.")},
        {"Settings dialog", &TGlobalTexts::SDirectoryNotCreatable, QStringLiteral("The selected directory does not exist and is not createable.")},
        {"Lists and references", &TGlobalTexts::SItem, QStringLiteral("Item")},
        {"Lists and references", &TGlobalTexts::SKeepPreviousName, QStringLiteral("Another item already has this name. Keep the previous name?")},
        {"Lists and references", &TGlobalTexts::SThereNoItemSelectedAssign, QStringLiteral("There is no item selected to assign.")},
        {"Lists and references", &TGlobalTexts::SDoReallyWantDeleteReference, QStringLiteral("Do you really want to delete the reference?")},
        {"Lists and references", &TGlobalTexts::SRemovalOfReferencedItem, QStringLiteral("This might result in a removal of the referenced item (if there are no further references).")},
        {"Construction language", &TGlobalTexts::SStackUnderflow, QStringLiteral("stack underflow in %s")},
        {"Construction language", &TGlobalTexts::STypeMismatch, QStringLiteral("Type mismatch in %s.%sExpected %s, found %s.")},
        {"Construction language", &TGlobalTexts::SCommandNotSuppurted, QStringLiteral("Command \"%s\" is not suppurted.")},
        {"Construction language", &TGlobalTexts::SUseInstead, QStringLiteral("Use \"%s\" instead.")},
        {"Construction language", &TGlobalTexts::SCommandNotDefined, QStringLiteral("Command \"%s\" is not defined.")},
        {"Construction language", &TGlobalTexts::SDefinitionsNestedTooDeep, QStringLiteral("Definitions are nested more than %d deep at \"%s\". Does a definition call itself?")},
        {"Construction language", &TGlobalTexts::STooManyWordsExecuted, QStringLiteral("The text executed more than %d words. Does a definition call itself?")},
        {"Archives and persistence", &TGlobalTexts::SSelectedModeNotSupportedZip, QStringLiteral("Selected mode not supported for zip-archives.")},
        {"Archives and persistence", &TGlobalTexts::STypeElementNotSupportedXML, QStringLiteral("Type for element \"%s\" is not supported in XML-Format.")},
        {"Climate export", &TGlobalTexts::SSupersaturated, QStringLiteral("supersaturated")},
        {"Climate export", &TGlobalTexts::SFromFile, QStringLiteral("from File")},
        {"Climate export", &TGlobalTexts::SClimateInitError, QStringLiteral("Error during initializing converting climate for \"%s\".")},
        {"Climate export", &TGlobalTexts::SUnassignedClimate, QStringLiteral("Unassigned climate for \"%s\".")},
        {"Climate export", &TGlobalTexts::SErrorConvertingClimate, QStringLiteral("Error converting climate for \"%s\".")},
        {"Climate export", &TGlobalTexts::SClimateSurface, QStringLiteral("For climate at surface \"%s\".")},
        {"Convergence analysis", &TGlobalTexts::SNoResultsAnalyze, QStringLiteral("No results to analyze.")},
        {"Convergence analysis", &TGlobalTexts::SRainIterationRoot, QStringLiteral("Rain Iteration")},
        {"Convergence analysis", &TGlobalTexts::SATSC, QStringLiteral("ATSC")},
        {"Convergence analysis", &TGlobalTexts::SIterationInterrupted, QStringLiteral("Iteration Interrupted")},
        {"Convergence analysis", &TGlobalTexts::SCurrentTimeStep, QStringLiteral("Current Time Step")},
        {"Convergence analysis", &TGlobalTexts::SConvergenceFailed, QStringLiteral("Convergence Failed")},
        {"Convergence analysis", &TGlobalTexts::SMoveNextFailure, QStringLiteral("Move To Next Failure")},
        {"Convergence analysis", &TGlobalTexts::SStageStepTime, QStringLiteral("stage%d/step%d (time=%f)")},
        {"Convergence analysis", &TGlobalTexts::SIterationsPerformed, QStringLiteral("%d iterations performed")},
        {"Convergence analysis", &TGlobalTexts::SLastResidual, QStringLiteral("last residual:%stheta:%s%.4e%sphi:%s%.4e")},
        {"Convergence analysis", &TGlobalTexts::SRainResidual, QStringLiteral("rain:%s%.4e")},
        {"Convergence analysis", &TGlobalTexts::SRainIterationNumber, QStringLiteral("rain iteration %d")},
        {"Convergence analysis", &TGlobalTexts::SIterationsTotal, QStringLiteral("%d iterations in total")},
        {"Convergence analysis", &TGlobalTexts::SNotSuccessful, QStringLiteral("*** NOT successful ***")},
        {"Convergence analysis", &TGlobalTexts::SATSCActivated, QStringLiteral("ATSC activated")},
        {"Convergence analysis", &TGlobalTexts::SRainIterations, QStringLiteral("%d rain iterations")},
        {"Convergence analysis", &TGlobalTexts::STimes, QStringLiteral("%d times")},
        {"Convergence analysis", &TGlobalTexts::SThereofTimesSuccessful, QStringLiteral("thereof %d times successful")},
        {"Convergence analysis", &TGlobalTexts::SStageStep, QStringLiteral("stage%d/step%d")},
        {"Construction files and geometry", &TGlobalTexts::SNeedSpecifyFileName, QStringLiteral("You need to specify a file name.")},
        {"Construction files and geometry", &TGlobalTexts::SPostScriptFilter, QStringLiteral("*.ps|*.ps")},
        {"Construction files and geometry", &TGlobalTexts::SNotCreatedByRavo2D, QStringLiteral("File %s%swas not created by Ravo2D!%sRead anyway?")},
        {"Construction files and geometry", &TGlobalTexts::SImportFile, QStringLiteral("Import File")},
        {"Construction files and geometry", &TGlobalTexts::SRlineProduct, QStringLiteral("The product \"rline.x*rline.y\" has to be 0 therefore")},
        {"Construction files and geometry", &TGlobalTexts::SAngleMultiple90, QStringLiteral("The angle has to be a multiple of 90°")},
        {"Construction files and geometry", &TGlobalTexts::SPolygonsMustNotOverlap, QStringLiteral("Polygons must not overlap %s")},
        {"Construction files and geometry", &TGlobalTexts::SSourcesMustNotOverlap, QStringLiteral("Sources must not overlap (%s)")},
        {"Construction files and geometry", &TGlobalTexts::SCanNotCloseCurrentPath, QStringLiteral("Can not close current path therefore")},
        {"Construction files and geometry", &TGlobalTexts::SOnlyRectangularGrids, QStringLiteral("Currently Ravo can only handle rectangular grids")},
        {"Construction files and geometry", &TGlobalTexts::SMacroRectangle, QStringLiteral("Macro for rectangle. Parameter: width height left bottom")},
        {"Construction files and geometry", &TGlobalTexts::SMacroMm, QStringLiteral("Macro for dimension mm")},
        {"Construction files and geometry", &TGlobalTexts::SMacroCm, QStringLiteral("Macro for dimension cm")},
        {"Construction editor", &TGlobalTexts::SReady, QStringLiteral("Ready")},
        {"Construction editor", &TGlobalTexts::SName, QStringLiteral("Name")},
        {"Construction editor", &TGlobalTexts::SXMaterial, QStringLiteral("X-Material")},
        {"Construction editor", &TGlobalTexts::SEdit, QStringLiteral("Edit")},
        {"Construction editor", &TGlobalTexts::SYMaterial, QStringLiteral("Y-Material")},
        {"Construction editor", &TGlobalTexts::SIdentifier, QStringLiteral("Identifier")},
        {"Construction editor", &TGlobalTexts::SCoordinates, QStringLiteral("Coordinates")},
        {"Construction editor", &TGlobalTexts::SID, QStringLiteral("ID")},
        {"Construction editor", &TGlobalTexts::SWidth, QStringLiteral("Width")},
        {"Construction editor", &TGlobalTexts::SNoEl, QStringLiteral("No. El.")},
        {"Construction editor", &TGlobalTexts::SExpFac, QStringLiteral("Exp. Fac.")},
        {"Construction editor", &TGlobalTexts::SFirstEl, QStringLiteral("First El.")},
        {"Construction editor", &TGlobalTexts::SLastEl, QStringLiteral("Last El.")},
        {"Construction editor", &TGlobalTexts::SType, QStringLiteral("Type")},
        {"Construction editor", &TGlobalTexts::SXMm, QStringLiteral("X [mm]")},
        {"Construction editor", &TGlobalTexts::SYMm, QStringLiteral("Y [mm]")},
        {"Construction editor", &TGlobalTexts::SWidthMm, QStringLiteral("Width [mm]")},
        {"Construction editor", &TGlobalTexts::SHeightMm, QStringLiteral("Height [mm]")},
        {"Construction editor", &TGlobalTexts::SInvalidValue, QStringLiteral("Invalid Value")},
        {"Construction editor", &TGlobalTexts::SUnexpectedResultsEditor, QStringLiteral("This might cause unexpected results!")},
        {"Construction editor", &TGlobalTexts::SUnassignedOutersurfaceXDirection, QStringLiteral("Unassigned outersurface in x-direction!")},
        {"Construction editor", &TGlobalTexts::SUnassignedOutersurfaceYDirection, QStringLiteral("Unassigned outersurface in y-direction!")},
        {"Main window and project", &TGlobalTexts::SProject, QStringLiteral("Project")},
        {"Main window and project", &TGlobalTexts::SOnlyOneInstanceRavo2DAllowed, QStringLiteral("Only one instance of Ravo2D is allowed.")},
        {"Main window and project", &TGlobalTexts::SOverwriteInputDat, QStringLiteral("Overwrite input.dat")},
        {"Main window and project", &TGlobalTexts::SPreserveInputDat, QStringLiteral("Preserve input.dat")},
        {"Main window and project", &TGlobalTexts::SError, QStringLiteral("Error")},
        {"Main window and project", &TGlobalTexts::SCopying, QStringLiteral("Copying...")},
        {"Main window and project", &TGlobalTexts::SSaving, QStringLiteral("Saving...")},
        {"Main window and project", &TGlobalTexts::SSavingProject, QStringLiteral("Saving project...")},
        {"Main window and project", &TGlobalTexts::SUpdatingChecksum, QStringLiteral("Updating Checksum...")},
        {"Main window and project", &TGlobalTexts::SCopyInputDataCacheDir, QStringLiteral("copy input data from %s to cache dir")},
        {"Main window and project", &TGlobalTexts::SCopyDataCacheDir, QStringLiteral("copy data from cache dir to %s")},
        {"Main window and project", &TGlobalTexts::SCreatingInputData, QStringLiteral("creating input data")},
        {"Main window and project", &TGlobalTexts::SDiskSpaceCleanUp, QStringLiteral("You will run out of disk space (%.*f %s free, approx. %.*f %s required).%sPlease clean up the disk containing the cache directory%sbefore you start the calculation.")},
        {"Main window and project", &TGlobalTexts::SDiskSpaceContinue, QStringLiteral("You will run out of disk space (%.*f %s free, %.*f %s required).%sContinue anyway?")},
        {"Main window and project", &TGlobalTexts::SNoGeometryDefined, QStringLiteral("No geometry defined")},
        {"Main window and project", &TGlobalTexts::SUnassigned, QStringLiteral("Unassigned")},
        {"Main window and project", &TGlobalTexts::SUnassignedMaterial, QStringLiteral("Unassigned material")},
        {"Main window and project", &TGlobalTexts::SUnassignedSurfaceCondition, QStringLiteral("Unassigned surface condition")},
        {"Main window and project", &TGlobalTexts::SUnassignedClimateSurfaceCondition, QStringLiteral("Unassigned climate in surface condition")},
        {"Main window and project", &TGlobalTexts::SSaveChanges, QStringLiteral("Save your changes?")},
        {"Main window and project", &TGlobalTexts::SCheckingChanges, QStringLiteral("Checking for changes...")},
        {"Main window and project", &TGlobalTexts::SInputChangedSaveWork, QStringLiteral("Your input has changed. Save your work?")},
        {"Main window and project", &TGlobalTexts::SInputMayChangedCheckChanges, QStringLiteral("Your input may have changed. Check for changes?")},
        {"Main window and project", &TGlobalTexts::STerminateRunningCalculationFirst, QStringLiteral("You have to terminate the running calculation first!")},
        {"Main window and project", &TGlobalTexts::SRunningV2deditSession, QStringLiteral("There is a running v2dedit session. Quit anyway?")},
        {"Main window and project", &TGlobalTexts::SSelectProjectPath, QStringLiteral("Select the project path:")},
        {"Main window and project", &TGlobalTexts::SSelectPathSaveProjectData, QStringLiteral("Select the path to save the project data to")},
        {"Main window and project", &TGlobalTexts::SCalculationFinished, QStringLiteral("Calculation finished.%sWould you like to open the convergence analyzer?")},
        {"Main window and project", &TGlobalTexts::SUntitled, QStringLiteral("untitled")},
        {"Main window and project", &TGlobalTexts::SSwitchModuleEditProperty, QStringLiteral("Switch module to edit that property?")},
        {"Main window and project", &TGlobalTexts::SUnexpectedResults, QStringLiteral("This might cause unexpected results!")},
        {"Main window and project", &TGlobalTexts::SKvzFilter, QStringLiteral("Ravo2D zipped tar files (*.kvz)|*.kvz")},
        {"Main window and project", &TGlobalTexts::SOpeningProject, QStringLiteral("Opening project...")},
        {"Main window and project", &TGlobalTexts::SErrorOpeningProject, QStringLiteral("Error in opening project.")},
        {"Main window and project", &TGlobalTexts::SErrorSavingProject, QStringLiteral("Error in saving project.")},
        {"Main window and project", &TGlobalTexts::SPackagingFiles, QStringLiteral("Packaging files...")},
        {"Main window and project", &TGlobalTexts::SProjectInfo, QStringLiteral("Project-Info")},
        {"Main window and project", &TGlobalTexts::SConstructionDefinition, QStringLiteral("Construction-Definition")},
        {"Main window and project", &TGlobalTexts::SConstruction, QStringLiteral("Construction")},
        {"Main window and project", &TGlobalTexts::SNumericData, QStringLiteral("Numeric-Data")},
        {"Main window and project", &TGlobalTexts::SCouldNotSaveResultFile, QStringLiteral("Could not save the result file.%sPlease stop the calculation and/or quit all programs (e.g. Ravo2DMotion, RavoGraph) accessing the result file.%sAlso check for disk space.")},
        {"Main window and project", &TGlobalTexts::SCouldNotSaveResultFileNamed, QStringLiteral("Could not save the result file (%s).")},
        {"Main window and project", &TGlobalTexts::SAssertionFailed, QStringLiteral("Assertion Failed")},
        {"Main window and project", &TGlobalTexts::SInputMightGetLost, QStringLiteral("Your input might get lost")},
        {"Main window and project", &TGlobalTexts::SExtractingFiles, QStringLiteral("Extracting files...")},
        {"Main window and project", &TGlobalTexts::SSaveToCacheDirectory, QStringLiteral("Do you think it´s a good idea to save your file to the cache directory?")},
        {"Main window and project", &TGlobalTexts::SProjectFileExists, QStringLiteral("Directory already contains a ravo project file.%sOverwrite?")},
        {"Main window and project", &TGlobalTexts::SDoWantSaveResultFile, QStringLiteral("Do you want to save the result file?")},
        {"Main window and project", &TGlobalTexts::SStringConversion, QStringLiteral("string conversion %s->%f")},
        {"Main window and project", &TGlobalTexts::SConvergenceCritMain, QStringLiteral("Convergence Crit.")},
        {"Main window and project", &TGlobalTexts::SMostlyConstantProperties, QStringLiteral("mostly constant properties")},
        {"Main window and project", &TGlobalTexts::SFunctionalRelations, QStringLiteral("functional relations")},
        {"Main window and project", &TGlobalTexts::SRadiationBalanceDisabled, QStringLiteral("Explicit radiation balance disabled but inclination is %s°.%sContinue anyway?")},
        {"Numerical parameters (names)", &TGlobalTexts::STimeStep, QStringLiteral("Time Step")},
        {"Numerical parameters (names)", &TGlobalTexts::SNumberTimeSteps, QStringLiteral("Number of Time Steps")},
        {"Numerical parameters (names)", &TGlobalTexts::SMaxit, QStringLiteral("Maxit")},
        {"Numerical parameters (names)", &TGlobalTexts::SConvergenceCrit, QStringLiteral("Convergence Crit.")},
        {"Numerical parameters (names)", &TGlobalTexts::SHeatEvap, QStringLiteral("Heat of Evap.")},
        {"Numerical parameters (names)", &TGlobalTexts::SHeatFusion, QStringLiteral("Heat of Fusion")},
        {"Numerical parameters (names)", &TGlobalTexts::SCapillaryConduction, QStringLiteral("Capillary Conduction")},
        {"Numerical parameters (names)", &TGlobalTexts::SRadialDiameterR0, QStringLiteral("Radial Diameter R0")},
        {"Numerical parameters (names)", &TGlobalTexts::SPrintResidualsIterationModulo, QStringLiteral("Print residuals at iteration modulo")},
        {"Numerical parameters (names)", &TGlobalTexts::SURFTransientDwDfi, QStringLiteral("URF transient dw/dfi")},
        {"Numerical parameters (names)", &TGlobalTexts::SMoistureCapacityOpenPoreVolume, QStringLiteral("Moisture capacity of open pore volume")},
        {"Numerical parameters (names)", &TGlobalTexts::SRationalInterpolationSorptionIsotherm, QStringLiteral("Rational interpolation in sorption isotherm")},
        {"Numerical parameters (names)", &TGlobalTexts::SApplyChangeInWeatherProp, QStringLiteral("ApplyChangeInWeatherProp")},
        {"Surface kinds", &TGlobalTexts::SAdiabaticSystemBorder, QStringLiteral("Adiabatic/System Border")},
        {"Surface kinds", &TGlobalTexts::SInnerSurface, QStringLiteral("Inner Surface")},
        {"Surface kinds", &TGlobalTexts::SOuterSurface, QStringLiteral("Outer Surface")},
        {"Notes", &TGlobalTexts::SNote, QStringLiteral("Note:")},
        {"Notes", &TGlobalTexts::SCounterradiationNote, QStringLiteral("Be sure to have appropriate values for the atmospheric counterradiation in the climate file you use before enabling the explicit radiation balance. Otherwise unrealistic temperatures may result at this surface.")},
        {"Notes", &TGlobalTexts::SOnlineHelpNote, QStringLiteral("For further information please refer to the online help.")},
        {"Notes", &TGlobalTexts::SReallyDeleteItem, QStringLiteral("Do you really want to delete \"%s\"?")},
    };
    // A reference to the static table, so a call costs no copy and loops may hold on to the
    // entries.
    return entries;
}

// Brings a new object into the full English state without calling the translator, so it can be
// built before any language file is loaded. TranslateStringTable relies on this when it needs
// fresh English arrays. The order inside counts: the plain texts come first, then the arrays, then
// the two texts composed of the plain ones.
TGlobalTexts::TGlobalTexts()
{
    // The bare name. The version number is added only by TranslateStringTable, so until that has
    // run, and again after a reset, a window title made from this text shows no version.
    SProgramName = QStringLiteral("Ravo2D");
    // Stands until TranslateStringTable takes the font name from the translator. It has no row in
    // the table, because it is a setting and not a text to translate.
    SFontName = QStringLiteral("Arial");
    // Writes through the pointer to member, so one loop serves all the rows and no member has to
    // be named here a second time.
    for (const TGlobalTextEntry &e : GlobalTextEntries())
        this->*e.Text = e.English;
    // The five lists go into their arrays by index, not by position. TranslateStringTable names
    // the same five arrays, so a further array has to be added in both functions; left out there,
    // it would stay in English.
    fill(QuantityNames, kQuantityNames);
    fill(QuantityShortNames, kQuantityShortNames);
    fill(FunctionNames, kFunctionNames);
    fill(FunctionCodes, kFunctionCodes);
    fill(ColumnHeaders, kColumnHeaders);
    // Must follow the loop over the table: it reads the three macro texts, and before the loop
    // these are still empty, which would leave bare "%" signs in the header.
    SScriptHeader = scriptHeader(SMacroRectangle, SMacroMm, SMacroCm);
    // Passing the unfinished object is sound at this point, because the function reads only the
    // three note texts and the loop above has set them.
    SRadiationNote = radiationNote(*this);
}

// Access to the one set of texts the program shares. The reference is not const, so any caller can
// change a text for everybody. The object itself stays the same for the whole run and only its
// contents are replaced, so a reference to a member remains valid and shows the new language,
// whereas a QString copied earlier keeps the old one.
TGlobalTexts &GT()
{
    // Created at the first call, so static objects in other source files can use the texts in
    // their own constructors, whatever the order of initialisation. The language makes this
    // creation safe between threads, but not later changes to the texts.
    static TGlobalTexts texts;
    return texts;
}

// Takes every text back to the state the constructor sets, including the font name and the program
// name without its version. The language the translator has loaded is not touched, so a following
// TranslateStringTable brings the translation back.
void ResetGlobalTexts()
{
    // Assigns to the existing object instead of replacing it, so references obtained from GT()
    // earlier stay valid.
    GT() = TGlobalTexts();
}

// Rewrites the shared texts in the translator's current language. Call it after a language file
// has been loaded; it can run any number of times, since each text starts again from its English
// form. Widgets that have already copied a text do not change by this call and must be given the
// new one. The composed texts come last, because they read what the loop has just translated.
void TranslateStringTable()
{
    TGlobalTexts &t = GT();
    // Starts from the literal and not from the present member; otherwise each call would append
    // the version once more. With major 2 and minor 5 and the name left unchanged by the
    // translator, the result is "Ravo2D 2.5". Only the name goes through the translator, the
    // numbers are appended afterwards.
    t.SProgramName = TranslateText(QStringLiteral("Ravo2D")) + u' ' + QString::number(ProgramVersionMajor()) + u'.' +
                     QString::number(ProgramVersionMinor());
    // The arrays are translated from their English texts, so that the table
    // can be translated again after another language file was loaded.
    const TGlobalTexts english;
    // Copying puts the English texts back over an earlier translation. Without these five lines a
    // change from one language to another would pass, say, an already translated "Temperature" to
    // the translator as if it were English.
    t.QuantityNames = english.QuantityNames;
    t.QuantityShortNames = english.QuantityShortNames;
    t.FunctionNames = english.FunctionNames;
    t.FunctionCodes = english.FunctionCodes;
    t.ColumnHeaders = english.ColumnHeaders;
    // Works in place on the copies made above, so each array must have been restored before its
    // call. Slots that are empty in English stay empty in every language.
    translate(t.QuantityNames);
    translate(t.QuantityShortNames);
    translate(t.FunctionNames);
    // The short codes go through the translator as well, so code that compares them with a fixed
    // "DWS" or "Lambda" could fail in another language; the index identifies the function
    // reliably.
    translate(t.FunctionCodes);
    translate(t.ColumnHeaders);
    // Reads the English text from the table and not the member, so no restoring is needed as it is
    // for the arrays. The translator receives the text alone, without group or member: "Ready"
    // stands in two rows, SReadyRun and SReady, and "untitled" in two more, and nothing in the
    // call tells such rows apart. Two members that need different translations therefore need
    // different English texts.
    for (const TGlobalTextEntry &e : GlobalTextEntries())
        t.*e.Text = TranslateText(e.English);
    // The font goes with the language, so it is asked from the translator directly instead of
    // being looked up as a text.
    t.SFontName = TranslatorFontName();
    // Only the three comments change with the language. The commands and the macro names r, mm and
    // cm are fixed in the function, so the header defines the same macros in every language. It
    // has to be rebuilt here, after the loop, as it would otherwise keep the comments of the
    // previous language.
    t.SScriptHeader = scriptHeader(t.SMacroRectangle, t.SMacroMm, t.SMacroCm);
    // Rebuilt for the same reason: the note holds copies of its three parts, so translating the
    // parts alone would not change it.
    t.SRadiationNote = radiationNote(t);
}

} // namespace ravo
