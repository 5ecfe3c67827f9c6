#include "ui/printer_setup.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinterInfo>

namespace levyline::ui {

namespace {

// Puts one setting on a printer and reads it back: a printer that keeps another value refused
// it. Qt's printers print at full size only.
bool applyTo(QPrinter& printer, PrinterSetting setting, const PrinterSettings& settings) {
    switch (setting) {
        case PrinterSetting::ColourMode:
            printer.setColorMode(settings.colourMode);
            return printer.colorMode() == settings.colourMode;
        case PrinterSetting::Copies:
            printer.setCopyCount(settings.copies);
            return printer.copyCount() == settings.copies;
        case PrinterSetting::PaperBin:
            printer.setPaperSource(settings.paperBin);
            return printer.paperSource() == settings.paperBin;
        case PrinterSetting::Duplex:
            printer.setDuplex(settings.duplex);
            return printer.duplex() == settings.duplex;
        case PrinterSetting::Orientation:
            return printer.setPageOrientation(settings.orientation);
        case PrinterSetting::PaperSize:
            return printer.setPageSize(settings.paperSize);
        case PrinterSetting::PrintQuality:
            printer.setResolution(settings.printQuality);
            return printer.resolution() == settings.printQuality;
        case PrinterSetting::Zoom:
            return settings.zoom == kFullSize;
    }
    return false;
}

PrinterSettings settingsOf(const QPrinter& printer) {
    const QPageLayout page = printer.pageLayout();
    return {printer.colorMode(), printer.copyCount(), printer.paperSource(), printer.duplex(),
            page.orientation(),  page.pageSize(),     printer.resolution(),  kFullSize};
}

}  // namespace

bool PrinterSetup::ShowPrinter(QWidget* owner) {
    const QString current = platform_.currentPrinter();
    const std::optional<SetupChoice> chosen = platform_.showSetupDialog(owner, {current, carried_});
    if (!chosen) return false;
    carried_ = chosen->settings;

    // Printer names are compared without regard to case; where two installed printers match,
    // the later one stays current.
    if (chosen->printerName.compare(current, Qt::CaseInsensitive) != 0) {
        for (const QString& name : platform_.installedPrinters()) {
            if (name.compare(chosen->printerName, Qt::CaseInsensitive) == 0) {
                platform_.makeCurrent(name);
            }
        }
    }
    platform_.processEvents();
    // A setting the printer refuses is passed over; the others still go on.
    for (const PrinterSetting setting : kPrinterSettings)
        platform_.apply(setting, chosen->settings);
    return true;
}

QtPrinters::QtPrinters() : printer_(QPrinter::HighResolution) {}

QString QtPrinters::currentPrinter() const {
    // Without a printer installed Qt's printer writes PDF files: it names none.
    return printer_.outputFormat() == QPrinter::NativeFormat ? printer_.printerName() : QString();
}

QStringList QtPrinters::installedPrinters() const {
    return QPrinterInfo::availablePrinterNames();
}

void QtPrinters::makeCurrent(const QString& name) {
    printer_.setPrinterName(name);
}

bool QtPrinters::apply(PrinterSetting setting, const PrinterSettings& settings) {
    return applyTo(printer_, setting, settings);
}

std::optional<SetupChoice> QtPrinters::showSetupDialog(QWidget* owner,
                                                       const SetupRequest& request) {
    // The dialog works on a printer of its own, so that a Cancel leaves the current one as it
    // was.
    QPrinter chosen(QPrinter::HighResolution);
    if (!request.printerName.isEmpty()) chosen.setPrinterName(request.printerName);
    if (request.carried) {
        for (const PrinterSetting setting : kPrinterSettings) {
            applyTo(chosen, setting, *request.carried);
        }
    }
    QPrintDialog dialog(&chosen, owner);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    // The set-up only chooses: its confirming button prints nothing.
    if (const auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        for (QAbstractButton* button : buttons->buttons()) {
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                button->setText(QStringLiteral("OK"));
            }
        }
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return SetupChoice{chosen.printerName(), settingsOf(chosen)};
}

void QtPrinters::processEvents() {
    QCoreApplication::processEvents();
}

}  // namespace levyline::ui
