#include "ui/platform.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMessageBox>

namespace levyline::ui {

namespace {

QMessageBox::Icon boxIcon(payslip::MessageIcon icon) {
    switch (icon) {
        case payslip::MessageIcon::Information:
            return QMessageBox::Information;
        case payslip::MessageIcon::Exclamation:
            return QMessageBox::Warning;
        case payslip::MessageIcon::Critical:
            return QMessageBox::Critical;
        case payslip::MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// While one lives, a message box waiting for the user has the normal pointer, even while the
// program is busy.
class NormalPointer {
  public:
    NormalPointer() : busy_(QApplication::overrideCursor() != nullptr) {
        if (busy_) QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalPointer() {
        if (busy_) QApplication::restoreOverrideCursor();
    }
    NormalPointer(const NormalPointer&) = delete;
    NormalPointer& operator=(const NormalPointer&) = delete;

  private:
    bool busy_;
};

}  // namespace

BusyPointer::BusyPointer() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The screen is brought up to date before the wait, which draws nothing: a menu just chosen
    // from is cleared away, a window just shown is drawn.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

BusyPointer::~BusyPointer() {
    QApplication::restoreOverrideCursor();
}

QString applicationTitle() {
    return QStringLiteral("Levyline 2008");
}

QString windowCaption(const QString& version) {
    return QStringLiteral("Quillon:Levyline 2008 ") + version;
}

void WindowMessages::show(const QString& text, payslip::MessageIcon icon, const QString& title) {
    const NormalPointer pointer;
    QMessageBox box(boxIcon(icon), title.isEmpty() ? applicationTitle() : title, text,
                    QMessageBox::Ok, parent_);
    box.exec();
}

bool WindowMessages::confirm(const QString& text) {
    const NormalPointer pointer;
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text,
                    QMessageBox::Ok | QMessageBox::Cancel, parent_);
    return box.exec() == QMessageBox::Ok;
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

void SystemClipboard::setText(const QString& text) {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void WindowEvents::processEvents() {
    QApplication::processEvents();
}

QString settingsApplicationName(const QString& programFilePath, int majorVersion) {
    return QFileInfo(programFilePath).completeBaseName() + QString::number(majorVersion);
}

}  // namespace levyline::ui
