#pragma once

// Finds a window's control by its objectName; a control that is not there fails the test.

#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <QTest>
#include <QWidget>

namespace levyline::ui {

template <typename T>
T* findNamed(const QObject& parent, const QString& name) {
    T* found = parent.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

template <typename T>
T* findNamed(const QObject& parent, const char* name) {
    return findNamed<T>(parent, QString::fromUtf8(name));
}

// A double click as the desktop delivers it: a press and a release, then the second press as a
// double click and its release.
inline void doubleClick(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
    QTest::mouseDClick(widget, Qt::LeftButton);
    QTest::mouseRelease(widget, Qt::LeftButton);
}

}  // namespace levyline::ui
