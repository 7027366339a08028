// The translator a form carries: the form calls TranslateOwner at the end of
// its construction, so that the texts its constructor set are translated
// too, and the form's handlers run around the translation.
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
    // OnBeforeTranslate, TranslateForm of the owner, OnTranslate,
    // OnAfterTranslate.
    void TranslateOwner();

    TTranslateEvent OnBeforeTranslate;
    TTranslateEvent OnTranslate;
    TTranslateEvent OnAfterTranslate;
};

} // namespace ravo
