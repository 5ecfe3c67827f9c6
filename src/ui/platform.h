#pragma once

#include <QString>

#include "payslip/services.h"

class QWidget;

namespace levyline::ui {

// The program's title, "Levyline 2008": the caption of its message boxes. The main window's
// caption adds the maker and the version.
QString applicationTitle();

// The window caption: "Quillon:Levyline 2008 " and the version ("1.0.0").
QString windowCaption(const QString& version);

// The payslip's outside world on the desktop: message boxes, the clock, the clipboard and the
// window's event loop; the user's settings file is payslip::IniSettings.

// While one lives, the pointer over every window of the program shows that the program is busy:
// it waits for the database file while another program holds it. A message shown meanwhile
// waits for the user and has the normal pointer.
class BusyPointer {
  public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

class WindowMessages final : public payslip::Messages {
  public:
    explicit WindowMessages(QWidget* parent = nullptr) : parent_(parent) {}
    // The window the message boxes stand over.
    void setParent(QWidget* parent) { parent_ = parent; }
    void show(const QString& text, payslip::MessageIcon icon, const QString& title = {}) override;
    bool confirm(const QString& text) override;

  private:
    QWidget* parent_;
};

class SystemClock final : public payslip::Clock {
  public:
    QDateTime now() const override;
};

class SystemClipboard final : public payslip::Clipboard {
  public:
    void setText(const QString& text) override;
};

class WindowEvents final : public payslip::EventPump {
  public:
    void processEvents() override;
};

// The application name of the settings: the program file's name without its extension, then
// the major version.
QString settingsApplicationName(const QString& programFilePath, int majorVersion);

}  // namespace levyline::ui
