// The global texts: messages, questions, captions built at run time, column
// headers, names of quantities and parameters, file filters.  Each is a
// process-wide text that holds its English text until TranslateStringTable
// runs at start (right after the language file is loaded), and its
// translation from then on.  Code uses these texts, never the literals, so
// that it shows the language chosen at start.
//
// The English texts are the keys of the language files: they stay exactly as
// they are, spelling included.
#pragma once

#include <QString>

#include <array>
#include <vector>

namespace ravo {

constexpr int kQuantityNameCount = 38;
constexpr int kFunctionNameCount = 12;
constexpr int kFunctionCodeCount = 8;
constexpr int kColumnHeaderCount = 11;

struct TGlobalTexts {
    TGlobalTexts();

    // "Ravo2D", after start its translation, a blank and major.minor.
    QString SProgramName;
    // "Arial", after start the translator's font name.
    QString SFontName;
    // The text that starts a new construction description (lines separated
    // by a single CR, no line feed).
    QString SScriptHeader;
    // The note on the explicit radiation balance.
    QString SRadiationNote;

    // Indexed by fixed numbers; entries without a text are empty.
    std::array<QString, kQuantityNameCount> QuantityNames;
    std::array<QString, kQuantityNameCount> QuantityShortNames;
    std::array<QString, kFunctionNameCount> FunctionNames;
    std::array<QString, kFunctionCodeCount> FunctionCodes;
    std::array<QString, kColumnHeaderCount> ColumnHeaders;

    // Database
    QString SCouldNotAccessDatabase;
    QString SCouldNotFindDatabase;
    QString SDatabaseUpdateRequired;
    // General words
    QString SNo;
    QString SApproximate;
    QString SGenerate;
    QString SNone;
    // Calculation run and progress
    QString STimeLeftApprox;
    QString SElapsedTime;
    QString SSeconds;
    QString SMinutes;
    QString SHours;
    QString SDays;
    QString SAbortCalculation;
    QString SStartButton;
    QString SResumeButton;
    QString SDiskSpaceBeforeStart;
    QString SEstimatedSizeResultFile;
    QString SSizeResultFile;
    QString STextFilesFilter;
    QString SRunning;
    QString SPaused;
    QString SReadyRun;
    // Grid and layers
    QString SLayerThicknessZero;
    QString STooFewElements;
    QString SBracketingFailed;
    QString SUntitledFunction;
    QString SFunction;
    QString SXDirection;
    QString SYDirection;
    QString STheta;
    QString SPhi;
    // Numerical parameters (labels)
    QString SNTimeStepLabel;
    QString SMaxitLabel;
    QString STimeStepLabel;
    QString SConvergenceCriterionLabel;
    QString SExtendedParameterLabel;
    // Input checks before a calculation
    QString SAssociatedBoundaryUndefined;
    QString SBoundaryClimateNotSufficient;
    QString SNoAssociatedBoundary;
    QString SSourceName;
    QString SAssociatedBoundaryNotSufficient;
    QString SInvalidAirChangeRate;
    QString SNumericalInputIntegerError;
    QString SNumericalInputFloatError;
    QString SInitialConditionFloatError;
    QString SUnassignedMaterialIn;
    QString SInitialConditionFileNotFound;
    QString SHeattransferCoefficient;
    QString SSdValue;
    QString SShortWaveRadiationAbsorbtivity;
    QString SBoundaryValueFloatError;
    QString SMaterialFloatError;
    QString SInvalidConstruction;
    QString SSourceFileNotFound;
    QString SInvalidSourceConstant;
    QString SOutOfRange;
    // Configuration and files
    QString SClimateDataMissing;
    QString SCanNotSwitchCacheDirectory;
    QString SCouldNotMoveFile;
    QString SCouldNotCopyFile;
    // Text import
    QString SFileContainsNoRecognisableData;
    QString SUnrecognisibleDatastructure;
    QString SDifferentColcount;
    QString SUndefinedSeparator;
    QString SReadErrorLineCol;
    QString SLineNumber;
    QString SColNumber;
    // Child processes
    QString SCouldNotCreatePipe;
    QString SStandardInput;
    QString SStandardOutput;
    // Sources, rain and air exchange
    QString SNoteFormat;
    QString SRainLoadR1R2;
    QString SRainLoadFEFD;
    QString SRainExposureFactorFE;
    QString SRainDepositionFactorFD;
    QString SR1;
    QString SR2;
    QString SAirChangeFile;
    QString STransientHeatSourceFile;
    QString SFractionIncidentSolarRadiation;
    QString STransientMoistureSourceFile;
    QString SFractionDrivingRain;
    QString SAirChanges;
    QString SFraction;
    QString SHeatSourceUnit;
    QString SMoistureSourceUnit;
    QString STimeHours;
    QString SAssociatedBoundary;
    QString SConstant;
    QString SRavo1DFraction;
    QString STransientFile;
    QString SNoFileSelected;
    QString SCouldNotFindFile;
    QString SFileMustContain2Columns;
    QString SInvalidNumericInputRowCol;
    QString SHeatSource;
    QString SMoistureSource;
    QString SAirExchangeSource;
    // Settings dialog
    QString SSelectCacheDirectory;
    QString SDirectoryCompletelyManagedRavo2D;
    QString SCanOnlySelectEmptyDirectories;
    QString SDeleteALLContents;
    QString SSelectHomeDirectory;
    QString SDirectoryHomeDirectoryRavo2DProjects;
    QString SSelectedDirectoryReadonly;
    QString SMustNotUseSystemDirectory;
    QString SDirectoryNotCreatable;
    // Lists and references
    QString SItem;
    QString SKeepPreviousName;
    QString SThereNoItemSelectedAssign;
    QString SDoReallyWantDeleteReference;
    QString SRemovalOfReferencedItem;
    // Construction language
    QString SStackUnderflow;
    QString STypeMismatch;
    QString SCommandNotSuppurted;
    QString SUseInstead;
    QString SCommandNotDefined;
    QString SDefinitionsNestedTooDeep;
    QString STooManyWordsExecuted;
    // Archives and persistence
    QString SSelectedModeNotSupportedZip;
    QString STypeElementNotSupportedXML;
    // Climate export
    QString SSupersaturated;
    QString SFromFile;
    QString SClimateInitError;
    QString SUnassignedClimate;
    QString SErrorConvertingClimate;
    QString SClimateSurface;
    // Convergence analysis
    QString SNoResultsAnalyze;
    QString SRainIterationRoot;
    QString SATSC;
    QString SIterationInterrupted;
    QString SCurrentTimeStep;
    QString SConvergenceFailed;
    QString SMoveNextFailure;
    QString SStageStepTime;
    QString SIterationsPerformed;
    QString SLastResidual;
    QString SRainResidual;
    QString SRainIterationNumber;
    QString SIterationsTotal;
    QString SNotSuccessful;
    QString SATSCActivated;
    QString SRainIterations;
    QString STimes;
    QString SThereofTimesSuccessful;
    QString SStageStep;
    // Construction files and geometry
    QString SNeedSpecifyFileName;
    QString SPostScriptFilter;
    QString SNotCreatedByRavo2D;
    QString SImportFile;
    QString SRlineProduct;
    QString SAngleMultiple90;
    QString SPolygonsMustNotOverlap;
    QString SSourcesMustNotOverlap;
    QString SCanNotCloseCurrentPath;
    QString SOnlyRectangularGrids;
    QString SMacroRectangle;
    QString SMacroMm;
    QString SMacroCm;
    // Construction editor
    QString SReady;
    QString SName;
    QString SXMaterial;
    QString SEdit;
    QString SYMaterial;
    QString SIdentifier;
    QString SCoordinates;
    QString SID;
    QString SWidth;
    QString SNoEl;
    QString SExpFac;
    QString SFirstEl;
    QString SLastEl;
    QString SType;
    QString SXMm;
    QString SYMm;
    QString SWidthMm;
    QString SHeightMm;
    QString SInvalidValue;
    QString SUnexpectedResultsEditor;
    QString SUnassignedOutersurfaceXDirection;
    QString SUnassignedOutersurfaceYDirection;
    // Main window and project
    QString SProject;
    QString SOnlyOneInstanceRavo2DAllowed;
    QString SOverwriteInputDat;
    QString SPreserveInputDat;
    QString SError;
    QString SCopying;
    QString SSaving;
    QString SSavingProject;
    QString SUpdatingChecksum;
    QString SCopyInputDataCacheDir;
    QString SCopyDataCacheDir;
    QString SCreatingInputData;
    QString SDiskSpaceCleanUp;
    QString SDiskSpaceContinue;
    QString SNoGeometryDefined;
    QString SUnassigned;
    QString SUnassignedMaterial;
    QString SUnassignedSurfaceCondition;
    QString SUnassignedClimateSurfaceCondition;
    QString SSaveChanges;
    QString SCheckingChanges;
    QString SInputChangedSaveWork;
    QString SInputMayChangedCheckChanges;
    QString STerminateRunningCalculationFirst;
    QString SRunningV2deditSession;
    QString SSelectProjectPath;
    QString SSelectPathSaveProjectData;
    QString SCalculationFinished;
    QString SUntitled;
    QString SSwitchModuleEditProperty;
    QString SUnexpectedResults;
    QString SKvzFilter;
    QString SOpeningProject;
    QString SErrorOpeningProject;
    QString SErrorSavingProject;
    QString SPackagingFiles;
    QString SProjectInfo;
    QString SConstructionDefinition;
    QString SConstruction;
    QString SNumericData;
    QString SCouldNotSaveResultFile;
    QString SCouldNotSaveResultFileNamed;
    QString SAssertionFailed;
    QString SInputMightGetLost;
    QString SExtractingFiles;
    QString SSaveToCacheDirectory;
    QString SProjectFileExists;
    QString SDoWantSaveResultFile;
    QString SStringConversion;
    QString SConvergenceCritMain;
    QString SMostlyConstantProperties;
    QString SFunctionalRelations;
    QString SRadiationBalanceDisabled;
    // Numerical parameters (names)
    QString STimeStep;
    QString SNumberTimeSteps;
    QString SMaxit;
    QString SConvergenceCrit;
    QString SHeatEvap;
    QString SHeatFusion;
    QString SCapillaryConduction;
    QString SRadialDiameterR0;
    QString SPrintResidualsIterationModulo;
    QString SURFTransientDwDfi;
    QString SMoistureCapacityOpenPoreVolume;
    QString SRationalInterpolationSorptionIsotherm;
    QString SApplyChangeInWeatherProp;
    // Surface kinds
    QString SAdiabaticSystemBorder;
    QString SInnerSurface;
    QString SOuterSurface;
    // Notes
    QString SNote;
    QString SCounterradiationNote;
    QString SOnlineHelpNote;
    QString SReallyDeleteItem;
};

// The process-wide texts.
TGlobalTexts &GT();

// One entry of the table: its group, its variable and its English text.
struct TGlobalTextEntry {
    const char *Group;
    QString TGlobalTexts::*Text;
    QString English;
};
const std::vector<TGlobalTextEntry> &GlobalTextEntries();

// Translates every text in place (run once at start, after the language file
// is loaded) and builds the composite texts.
void TranslateStringTable();
// Back to the English texts (for a new start of the table, as in tests).
void ResetGlobalTexts();

} // namespace ravo
