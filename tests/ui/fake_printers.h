#pragma once

// Printers of a desktop made up by the test: installed printers by name, a current one, a set-up
// dialog that gives the answer it is told to, and a log of what was done to them, in order.

#include <optional>
#include <set>
#include <vector>

#include <QStringList>

#include "ui/printer_setup.h"

namespace levyline::ui {

inline QString settingName(PrinterSetting setting) {
    switch (setting) {
        case PrinterSetting::ColourMode:
            return QStringLiteral("colour mode");
        case PrinterSetting::Copies:
            return QStringLiteral("copies");
        case PrinterSetting::PaperBin:
            return QStringLiteral("paper bin");
        case PrinterSetting::Duplex:
            return QStringLiteral("duplex");
        case PrinterSetting::Orientation:
            return QStringLiteral("orientation");
        case PrinterSetting::PaperSize:
            return QStringLiteral("paper size");
        case PrinterSetting::PrintQuality:
            return QStringLiteral("print quality");
        case PrinterSetting::Zoom:
            return QStringLiteral("zoom");
    }
    return {};
}

class FakePrinters final : public PrinterPlatform {
  public:
    QString currentPrinter() const override { return current; }
    QStringList installedPrinters() const override { return installed; }
    void makeCurrent(const QString& name) override {
        current = name;
        log << QStringLiteral("current ") + name;
    }
    bool apply(PrinterSetting setting, const PrinterSettings& settings) override {
        if (refused.contains(setting)) return false;
        log << settingName(setting) + QStringLiteral(" on ") + current;
        applied = settings;
        return true;
    }
    std::optional<SetupChoice> showSetupDialog(QWidget*, const SetupRequest& request) override {
        requests.push_back(request);
        log << QStringLiteral("dialog");
        return answer;
    }
    void processEvents() override { log << QStringLiteral("events"); }

    QString current;
    QStringList installed;
    std::set<PrinterSetting> refused;
    // What the user does in the set-up dialog: nothing for Cancel.
    std::optional<SetupChoice> answer;

    std::vector<SetupRequest> requests;
    std::optional<PrinterSettings> applied;
    QStringList log;
};

}  // namespace levyline::ui
