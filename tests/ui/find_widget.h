#pragma once

// Finds a window's control by its objectName; a control that is not there fails the test.

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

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

}  // namespace levyline::ui
