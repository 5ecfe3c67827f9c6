#pragma once

// Small pieces the payslip window's screens share.

#include <QLabel>
#include <QSizePolicy>
#include <QString>
#include <QWidget>

namespace levyline::ui {

// Invalid input is shown on a yellow background.
inline void markInvalid(QWidget* widget, bool invalid) {
    widget->setStyleSheet(invalid ? QStringLiteral("background-color: rgb(255, 255, 0);")
                                  : QString());
}

inline QLabel* caption(const QString& text, QWidget* parent, const char* name = nullptr) {
    auto* label = new QLabel(text, parent);
    if (name) label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The control, given the objectName it is known by.
template <typename Widget>
Widget* named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// A hidden control keeps its place, so that the controls beside it stay where they are.
inline void keepPlaceWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

}  // namespace levyline::ui
