// A path and a lexer that write down what the interpreter asks of them, and
// a canvas that writes down what it is asked to draw: the test doubles of
// the model tests and of psrun.
#pragma once

#include "TPSLexer.h"
#include "TPath.h"
#include "VCanvas.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace ravotest {

// "(x,y)" with the coordinates rounded to 1e-9 (no "-0").
QString pointText(const ravo::TFPoint &p);

// Records the path events as lines: "NewPath", "AddPoint (x,y)" (the point
// as stored, transformed), "ClosePath", "Fill", "Stroke", "SetFont",
// "Show <text>".  The new path that Fill, Stroke and Show start is part of
// their event, not one of its own.
class TRecordingPath : public ravo::TPath {
public:
    QStringList Events;
    // Called with each event as it happens, when set.
    std::function<void(const QString &)> OnEvent;

    void Record(const QString &event)
    {
        Events.append(event);
        if (OnEvent)
            OnEvent(event);
    }

    void AddPoint(const ravo::TFPoint &p) override;
    void ClosePath() override;
    void Fill() override;
    void NewPath() override;
    void SetFont() override;
    void Stroke() override;
    void Show() override;

private:
    bool quiet_ = false;
};

// Adds "Name <label>" to the path's events.
class TRecordingLexer : public ravo::TPSLexer {
public:
    explicit TRecordingLexer(TRecordingPath *path) : TPSLexer(path), path_(path) {}
    void Name() override;

private:
    TRecordingPath *path_;
};

// Records every device call with the state it was made with.
class TRecordingCanvas : public ravo::VCanvas {
public:
    QStringList Calls;

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const QString &text) override;
    void Polygon(const ravo::TPointArray &points) override;
    void Polyline(const ravo::TPointArray &points) override;
    void Rectangle(const ravo::TRect &r) override;
    void DrawFocusRect(const ravo::TRect &r) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
};

} // namespace ravotest
