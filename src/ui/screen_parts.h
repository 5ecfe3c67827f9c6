#pragma once

// Small pieces the payslip window's screens share.

#include <QColor>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QSizePolicy>
#include <QString>
#include <QWidget>

namespace levyline::ui {

// Invalid input is shown on a yellow background; valid input in `validStyle`, by default the
// widget's own.
inline const QColor kInvalidInput(255, 255, 0);
inline void markInvalid(QWidget* widget, bool invalid, const QString& validStyle = {}) {
    widget->setStyleSheet(invalid ? QStringLiteral("background-color: rgb(255, 255, 0);")
                                  : validStyle);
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

// A dialog that Esc does not close: it has no cancel button for Esc to press; its own Cancel
// button or the close box closes it.
class DialogKeptFromEsc : public QDialog {
  public:
    using QDialog::QDialog;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            event->ignore();
            return;
        }
        QDialog::keyPressEvent(event);
    }
};

}  // namespace levyline::ui
