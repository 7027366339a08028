// The project of the main program: its information texts, the construction
// script and path, the computational parameters, the drawing settings of the
// construction view, the checksums of the kernel input and the main window's
// callbacks around a run.  "ravo2d.xml" in the cache folder is its file.
#pragma once

#include "ICalcDialog.h"
#include "NumericProperty.h"
#include "TIObj.h"

#include <QString>

#include <functional>
#include <memory>

namespace ravo {

class TCheckSumData;
class TConstructionDocument;
class TConstruction_Path;

// The view scale and origin of the construction editor.
class TConstructionData : public TIObj {
public:
    TConstructionData();
    float Scale = 1.0f;
    float OriginX = 10.0f;
    float OriginY = 10.0f;
};

// What CheckComplete found: code 0 complete, -1 no construction, 1 a
// polygon without an assigned material, 2 an edge without an outer surface,
// 3 an outer surface whose climate file is missing; Name names the culprit.
struct TCompleteness {
    int Code = 0;
    QString Name;
};

using TProgressText = std::function<void(const QString &text)>;

class TData : public TIObj, public virtual ICalcDialog {
public:
    TData();
    ~TData() override;

    // ICalcDialog: the callbacks set by the main window and the run window.
    std::int32_t GetLink() override { return TIObj::GetLink(); }
    void AssignFrom(IInterface *source) override { TIObj::AssignFrom(source); }
    TCalcDoneEvent GetOnCalcDone() override { return OnCalcDone; }
    TCalcNotifyEvent GetOnCalcStarted() override { return OnCalcStarted; }
    TCalcNotifyEvent GetOnCalcStopped() override { return OnCalcStopped; }
    TCalcNotifyEvent GetOnEditStarted() override { return OnEditStarted; }
    TEditEndedEvent GetOnEditEnded() override { return OnEditEnded; }
    TWriteInputEvent GetWriteInput() override { return WriteInput; }
    void SetOnStopEditor(TStopEditorEvent event) override { OnStopEditor = std::move(event); }

    // The construction the path belongs to: the construction module's (not
    // owned), or the one made when a project file is read without it.
    TConstructionDocument *GetDocument() const { return Document; }
    void SetDocument(TConstructionDocument *document);
    TConstruction_Path *GetPath() const;

    TCompleteness CheckComplete() const;

    // Writes "ravo2d.xml" into the folder and, with the flag, "~Checksum".
    void SaveProjectFile(const QString &folder, bool withChecksum, const TProgressText &progress = {});
    // Reads "ravo2d.xml" of the folder: the information, the construction
    // (the script replaced, the path read and the script run) and the
    // computational parameters.  Raises what the filer raises.
    void ReadProjectFile(const QString &folder);

    std::unique_ptr<TCheckSumData> CheckSums;
    QString ProjectName, CaseName;
    std::uint8_t ConstructionPage = 0;
    QString Contact, Phone, CityZip, Street, Client, Number, Remarks, EMail, Responsible;
    TDateTime Date = 0;
    QString Fax, Comment;
    QString Script;
    std::int64_t ScriptLength = 0;
    IPtr<TNumericProperty> Numerics;
    IPtr<TConstructionData> ConstructionData;
    TCalcDoneEvent OnCalcDone;
    TCalcNotifyEvent OnCalcStarted, OnCalcStopped, OnEditStarted;
    TEditEndedEvent OnEditEnded;
    TWriteInputEvent WriteInput;
    TStopEditorEvent OnStopEditor;
    bool Loading = false;

private:
    TConstructionDocument *Document = nullptr;
    std::unique_ptr<TConstructionDocument> OwnDocument;
};

// The script a new project starts with: the rectangle macro "r" (width
// height left bottom) and the units mm and cm, lines ended by CR.
QString DefaultScriptHeader();

// The project file's name in a project or cache folder.
inline QString ProjectFileName() { return QStringLiteral("ravo2d.xml"); }

// Gives the "X-Direction" and "Y-Direction" of the first
// Construction/Path/Grid below the root of the folder's "ravo2d.xml" the
// attribute Version="2.0"; the file is written again also when nothing was
// found.  Nothing happens without the file.
void UpgradeGridVersion(const QString &folder);

} // namespace ravo
