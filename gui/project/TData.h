// The project of the main program: its information texts, the construction
// script and path, the computational parameters, the drawing settings of the
// construction view, the checksums of the kernel input and the main window's
// callbacks around a run.  "ravo2d.xml" in the cache folder is its file.
#pragma once

#include "DateTime.h"
#include "ICalcDialog.h"
#include "IConstructionDialog.h"
#include "IRavoDialog.h"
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
// 3 an outer surface whose climate file is missing; Name names the culprit,
// Detail (when known) the file at fault and why: a material file that is
// missing or could not be read, where a climate file was looked for.
struct TCompleteness {
    TCompleteness() = default;
    TCompleteness(int code, QString name, QString detail = {})
        : Code(code), Name(std::move(name)), Detail(std::move(detail))
    {
    }
    int Code = 0;
    QString Name;
    QString Detail;
};

using TProgressText = std::function<void(const QString &text)>;

// What the project dialog edits.  CaseName and Comment are only kept in the
// project file.
class IProjectInfo : public virtual IRavoModule {
public:
    static constexpr TGUID IID = TGUID::FromString("{3341FC98-5701-49F2-BBC2-2BE0A5A21018}");
    virtual QString GetProjectName() = 0;
    virtual QString GetNumber() = 0;
    virtual QString GetClient() = 0;
    virtual QString GetContact() = 0;
    virtual QString GetStreet() = 0;
    virtual QString GetCityZip() = 0;
    virtual QString GetPhone() = 0;
    virtual QString GetFax() = 0;
    virtual QString GetEMail() = 0;
    virtual QString GetResponsible() = 0;
    virtual QString GetRemarks() = 0;
    virtual TDateTime GetDate() = 0;
    virtual void SetProjectName(const QString &text) = 0;
    virtual void SetNumber(const QString &text) = 0;
    virtual void SetClient(const QString &text) = 0;
    virtual void SetContact(const QString &text) = 0;
    virtual void SetStreet(const QString &text) = 0;
    virtual void SetCityZip(const QString &text) = 0;
    virtual void SetPhone(const QString &text) = 0;
    virtual void SetFax(const QString &text) = 0;
    virtual void SetEMail(const QString &text) = 0;
    virtual void SetResponsible(const QString &text) = 0;
    virtual void SetRemarks(const QString &text) = 0;
    virtual void SetDate(TDateTime value) = 0;
};
RAVO_REGISTER_INTERFACE(IProjectInfo);

class TData : public TIObj,
              public virtual ICalcDialog,
              public virtual IConvergenceLimits,
              public virtual IConstructionDialog,
              public virtual IProjectInfo {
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

    // IConvergenceLimits: those of the computational parameters.
    QString GetConvergenceCrit() override { return Numerics ? Numerics->GetConvergenceCrit() : QString(); }
    QString GetMaxIt() override { return Numerics ? Numerics->GetMaxIt() : QString(); }

    // IConstructionDialog.
    TConstructionDocument *GetDocument() override;
    std::uint8_t GetPage() override { return ConstructionPage; }
    TConstruction_Path *GetPath() { return PathOf(); }
    TProgressText GetStatusPanel() { return StatusPanel; }
    // The construction script: the construction's own once the project has
    // one (the editor keeps it), else the project's.
    QString GetScript() const;
    INumericProperties *GetNumericProperties() override { return Numerics.get(); }
    float GetScale() override { return ConstructionData->Scale; }
    float GetOriginX() override { return ConstructionData->OriginX; }
    float GetOriginY() override { return ConstructionData->OriginY; }
    bool IsLoading() override { return Loading; }
    void SetPath(TConstructionDocument *document) { SetDocument(document); }
    void SetScript(const QString &script);
    void SetStatusPanel(TProgressText panel) { StatusPanel = std::move(panel); }
    void SetPage(std::uint8_t page) override { ConstructionPage = page; }
    void SetScale(float value) override { ConstructionData->Scale = value; }
    void SetOriginX(float value) override { ConstructionData->OriginX = value; }
    void SetOriginY(float value) override { ConstructionData->OriginY = value; }
    void SetLoading(bool value) override { Loading = value; }

    // IProjectInfo.
    QString GetProjectName() override { return ProjectName; }
    QString GetNumber() override { return Number; }
    QString GetClient() override { return Client; }
    QString GetContact() override { return Contact; }
    QString GetStreet() override { return Street; }
    QString GetCityZip() override { return CityZip; }
    QString GetPhone() override { return Phone; }
    QString GetFax() override { return Fax; }
    QString GetEMail() override { return EMail; }
    QString GetResponsible() override { return Responsible; }
    QString GetRemarks() override { return Remarks; }
    TDateTime GetDate() override { return Date; }
    void SetProjectName(const QString &text) override { ProjectName = text; }
    void SetNumber(const QString &text) override { Number = text; }
    void SetClient(const QString &text) override { Client = text; }
    void SetContact(const QString &text) override { Contact = text; }
    void SetStreet(const QString &text) override { Street = text; }
    void SetCityZip(const QString &text) override { CityZip = text; }
    void SetPhone(const QString &text) override { Phone = text; }
    void SetFax(const QString &text) override { Fax = text; }
    void SetEMail(const QString &text) override { EMail = text; }
    void SetResponsible(const QString &text) override { Responsible = text; }
    void SetRemarks(const QString &text) override { Remarks = text; }
    void SetDate(TDateTime value) override { Date = value; }

    // The construction the path belongs to: the construction module's (not
    // owned), or the project's own, made when a project file is read or the
    // document is asked for without one.  Its script is the project's script
    // from then on; a document made here starts with the project's script
    // (the document's own header, which explains its macros, when the
    // project still has the bare default header).
    void SetDocument(TConstructionDocument *document);
    TConstruction_Path *PathOf() const;

    TCompleteness CheckComplete() const;

    // Writes "ravo2d.xml" into the folder and, with the flag, "~Checksum".
    // The script is the editor's text: edits not yet run are run first.
    void SaveProjectFile(const QString &folder, bool withChecksum, const TProgressText &progress = {});
    // Reads "ravo2d.xml" of the folder: the information, the construction
    // (the script replaced, the path read and the script run) and the
    // computational parameters.  Raises what the filer raises; its messages
    // name the file as shownAs (the file of the project folder that the
    // cache holds a copy of), or as it is when shownAs is empty.
    void ReadProjectFile(const QString &folder, const QString &shownAs = {});

    std::unique_ptr<TCheckSumData> CheckSums;
    // The project folder the cache's files were copied from (with "/"),
    // empty for an untitled project: messages about the project's files
    // name them there, where the user mends them.  Not saved.
    QString ProjectFolder;
    QString ProjectName, CaseName;
    std::uint8_t ConstructionPage = 0;
    TProgressText StatusPanel;
    QString Contact, Phone, CityZip, Street, Client, Number, Remarks, EMail, Responsible;
    TDateTime Date = 0;
    QString Fax, Comment;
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
    // Where the project's files are named in messages: ProjectFolder, or the
    // cache folder for an untitled project.
    QString shownFolder() const;
    // The script while the project has no construction document.
    QString Script_;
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
