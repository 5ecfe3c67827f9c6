#pragma once

#include <array>
#include <optional>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QString>
#include <QStringList>

class QWidget;

namespace levyline::ui {

// The settings a confirmed printer set-up puts on the current printer, in the order they are
// put there.
enum class PrinterSetting {
    ColourMode,
    Copies,
    PaperBin,
    Duplex,
    Orientation,
    PaperSize,
    PrintQuality,
    Zoom,
};
inline constexpr std::array kPrinterSettings = {
    PrinterSetting::ColourMode,   PrinterSetting::Copies,      PrinterSetting::PaperBin,
    PrinterSetting::Duplex,       PrinterSetting::Orientation, PrinterSetting::PaperSize,
    PrinterSetting::PrintQuality, PrinterSetting::Zoom,
};

// Printers print at full size: a zoom in percent.
inline constexpr int kFullSize = 100;

// What the user chose in the set-up dialog for those settings.
struct PrinterSettings {
    QPrinter::ColorMode colourMode = QPrinter::Color;
    int copies = 1;
    QPrinter::PaperSource paperBin = QPrinter::Auto;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QPageSize paperSize = QPageSize(QPageSize::A4);
    int printQuality = 0;  // dots per inch
    int zoom = kFullSize;
    bool operator==(const PrinterSettings&) const = default;
};

// What the set-up dialog starts from: the current printer, and the settings of the last set-up
// the user confirmed (none before the first).
struct SetupRequest {
    QString printerName;
    std::optional<PrinterSettings> carried;
};

// What a confirmed set-up dialog gives back: the printer chosen, by its name, and its settings.
struct SetupChoice {
    QString printerName;
    PrinterSettings settings;
};

// The printers of the desktop as the set-up needs them.
class PrinterPlatform {
  public:
    virtual ~PrinterPlatform() = default;
    // The printer the payslips print on; empty where no printer is installed.
    virtual QString currentPrinter() const = 0;
    // Every installed printer's name, in the desktop's order.
    virtual QStringList installedPrinters() const = 0;
    virtual void makeCurrent(const QString& name) = 0;
    // Puts one setting on the current printer; false when the printer refuses it.
    virtual bool apply(PrinterSetting setting, const PrinterSettings& settings) = 0;
    // The desktop's print set-up dialog over `owner`: the user's choice, or nothing for Cancel.
    virtual std::optional<SetupChoice> showSetupDialog(QWidget* owner,
                                                       const SetupRequest& request) = 0;
    // Lets the window's waiting events run.
    virtual void processEvents() = 0;
};

// The printer set-up of the print dialog's "Print Setup" button. A confirmed set-up makes the
// printer chosen current and puts its settings on it; the next set-up starts from those
// settings. Cancel changes nothing.
class PrinterSetup {
  public:
    explicit PrinterSetup(PrinterPlatform& platform) : platform_(platform) {}

    // Shows the set-up dialog over `owner`; true when the user confirmed it.
    bool ShowPrinter(QWidget* owner);
    QString currentPrinter() const { return platform_.currentPrinter(); }

  private:
    PrinterPlatform& platform_;
    std::optional<PrinterSettings> carried_;
};

// The desktop's printers through Qt: the payslips print on one printer kept for the program's
// run, and the set-up is Qt's print dialog.
class QtPrinters final : public PrinterPlatform {
  public:
    QtPrinters();
    // The current printer.
    QPrinter& printer() { return printer_; }

    QString currentPrinter() const override;
    QStringList installedPrinters() const override;
    void makeCurrent(const QString& name) override;
    bool apply(PrinterSetting setting, const PrinterSettings& settings) override;
    std::optional<SetupChoice> showSetupDialog(QWidget* owner,
                                               const SetupRequest& request) override;
    void processEvents() override;

  private:
    QPrinter printer_;
};

}  // namespace levyline::ui
