// What the tests of a program's windows share: the walk over the windows the
// program registers, and the units of the unit table as the windows show
// them.
#pragma once

#include "Quantities.h"
#include "UnitSpellings.h"
#include "UnitTexts.h"
#include "WindowRegistry.h"

#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace programwindows {

// Makes every registered window but `skip`, for the owner that ownerOf gives
// for the owner class its entry names, shows it at its start size and hands
// it to visit with its class name; returns the class names shown.  An entry
// without an owner, or that makes nothing, fails the test.
inline QStringList WalkRegistered(const ravo::TRegisteredWindow *skip,
                                  const std::function<QWidget *(const QString &ownerClass)> &ownerOf,
                                  const std::function<void(QWidget *window, const QString &name)> &visit)
{
    QStringList shown;
    for (const ravo::TRegisteredWindow &entry : ravo::RegisteredWindows()) {
        if (&entry == skip)
            continue;
        SCOPED_TRACE(entry.ClassName.toStdString());
        QWidget *owner = ownerOf(entry.OwnerClass);
        EXPECT_NE(owner, nullptr) << "no owner of the class " << entry.OwnerClass.toStdString();
        std::unique_ptr<QWidget> window = owner ? entry.Make(owner) : nullptr;
        EXPECT_NE(window, nullptr);
        if (!window)
            continue;
        window->setWindowModality(Qt::NonModal);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QTest::qWait(20);
        visit(window.get(), entry.ClassName);
        window->hide();
        shown << entry.ClassName;
    }
    return shown;
}

// The registered window of the class, or none.
inline const ravo::TRegisteredWindow *Registered(const QString &className)
{
    for (const ravo::TRegisteredWindow &w : ravo::RegisteredWindows())
        if (w.ClassName == className)
            return &w;
    return nullptr;
}

// The SI units of the unit table as the windows show them, by what they
// measure.
inline std::map<std::string, QString> UnitTable()
{
    std::map<std::string, QString> table;
    for (const QString &line : ravo::BuiltInUnitLines()) {
        const QString key = line.section(u'=', 0, 0);
        if (key.startsWith(QLatin1String("IP_")) || key == QLatin1String("MICRO"))
            continue;
        if (const auto signature = unitspelling::Signature(ravo::UnitLabel(key)))
            table.emplace(*signature, ravo::UnitLabel(key));
    }
    return table;
}

} // namespace programwindows
