// The translator a form carries: the form calls TranslateOwner at the end of
// its construction, so that the texts its constructor set are translated
// too, and the form's handlers run around the translation.
//
// The form's own creation handler (OwnerCreate, the texts and settings a
// form makes when it is created) runs before the translation, so that the
// texts it sets are translated as well; with
// TranslateAfterOwnerOnCreateConstruction it runs after it, and what it
// sets stays as it sets it.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace ravo {

class TRavoTranslator;

using TTranslateEvent = std::function<void(TRavoTranslator *Sender)>;

class TRavoTranslator : public QObject {
    Q_OBJECT

public:
    explicit TRavoTranslator(QWidget *owner);

    // A short text through the translation engine.
    QString Translate(const QString &text) const;
    // OnBeforeTranslate; OwnerCreate unless TranslateAfterOwnerOnCreateConstruction;
    // TranslateForm of the owner; OnTranslate; OwnerCreate with
    // TranslateAfterOwnerOnCreateConstruction; OnAfterTranslate.
    void TranslateOwner();

    TTranslateEvent OnTranslate;
    bool TranslateAfterOwnerOnCreateConstruction = false;
    TTranslateEvent OnAfterTranslate;
    TTranslateEvent OnBeforeTranslate;
    // The owner form's creation handler.
    std::function<void()> OwnerCreate;
};

} // namespace ravo
