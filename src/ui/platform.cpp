#include "ui/platform.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMessageBox>

namespace levyline::ui {

namespace {

const QString kSection = QStringLiteral("Defalts");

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

}  // namespace

QString applicationTitle() {
    return QStringLiteral("Levyline 2008");
}

QString windowCaption(const QString& version) {
    return QStringLiteral("Quillon:Levyline 2008 ") + version;
}

void WindowMessages::show(const QString& text, payslip::MessageIcon icon, const QString& title) {
    QMessageBox box(boxIcon(icon), title.isEmpty() ? applicationTitle() : title, text,
                    QMessageBox::Ok, parent_);
    box.exec();
}

bool WindowMessages::confirm(const QString& text) {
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

IniSettings::IniSettings(const QString& applicationName)
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            applicationName, applicationName)) {}

IniSettings::IniSettings(std::unique_ptr<QSettings> settings) : settings_(std::move(settings)) {}

std::unique_ptr<IniSettings> IniSettings::atPath(const QString& fileName) {
    return std::unique_ptr<IniSettings>(
        new IniSettings(std::make_unique<QSettings>(fileName, QSettings::IniFormat)));
}

QString IniSettings::value(const QString& key, const QString& fallback) const {
    const QVariant stored = settings_->value(kSection + u'/' + key);
    // A value that is not a text (a list written by hand into the file) counts as absent.
    if (!stored.isValid() || stored.typeId() != QMetaType::QString) return fallback;
    return stored.toString();
}

void IniSettings::setValue(const QString& key, const QString& text) {
    settings_->setValue(kSection + u'/' + key, text);
    settings_->sync();
}

QString settingsApplicationName(const QString& programFilePath, int majorVersion) {
    return QFileInfo(programFilePath).completeBaseName() + QString::number(majorVersion);
}

}  // namespace levyline::ui
