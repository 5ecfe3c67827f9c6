#pragma once

#include <array>
#include <optional>

#include <QDialog>
#include <QString>

#include "payslip/payslip.h"
#include "payslip/printed_layouts.h"
#include "payslip/services.h"
#include "print/layout.h"
#include "print/logo.h"
#include "ui/screen_parts.h"

class QComboBox;
class QLabel;
class QPrinter;
class QRadioButton;

namespace levyline::ui {

class PrinterSetup;

// The file a payslip printed without a printer is offered as: its stored number and the
// employee's name ("Payslip 3 Mr J Smith.pdf"), or "payslip.pdf" for a payslip that is not
// stored (no number).
QString pdfFileName(const QString& payslipNumber, const QString& displayName);

// Where there is no printer the payslip goes to a PDF file the user names.
class PdfFileChooser {
  public:
    virtual ~PdfFileChooser() = default;
    // The path chosen, starting from the suggested file name (or path); nothing when the user
    // cancels. The chooser asks before a file it returns is replaced.
    virtual std::optional<QString> choosePdfFile(QWidget* owner, const QString& suggestedName) = 0;
};

// The desktop's save dialog, in the user's documents folder (the home folder without one).
class SaveFileDialog final : public PdfFileChooser {
  public:
    std::optional<QString> choosePdfFile(QWidget* owner, const QString& suggestedName) override;
};

// What the print dialog prints and where.
struct PrintDialogParts {
    const payslip::Payslip& payslip;
    const payslip::Settings& settings;
    payslip::Messages& messages;
    PrinterSetup& setup;
    // The current printer, used while one is installed.
    QPrinter& printer;
    PdfFileChooser& files;
    // The file name offered for a PDF file.
    QString pdfFileName = QStringLiteral("payslip.pdf");
};

// The print dialog ("frmPrint"): the layout, the number of copies and the printer. Made afresh
// for every opening and shown modally; each opening starts from the saved layout, one copy and
// the saved logo. The layouts' buttons are those of `payslip::kPayslipLayouts`, in its order. Print
// prints the payslip once in the chosen layout and closes; Cancel and the close box close it;
// nothing is saved. Esc does not close it.
class PrintDialog final : public DialogKeptFromEsc {
  public:
    explicit PrintDialog(const PrintDialogParts& parts, QWidget* parent = nullptr);

  private:
    void showPrinterName();
    void setUpPrinter();
    void print();
    void printToFile(print::Layout layout, const print::PrintSnapshot& snapshot);
    std::optional<QString> choosePdfFile();
    payslip::PayslipLayout chosenLayout() const;

    const PrintDialogParts parts_;
    std::optional<print::Logo> logo_;

    QLabel* printerName_ = nullptr;
    std::array<QRadioButton*, payslip::kPayslipLayoutCount> layouts_{};
    QComboBox* copies_ = nullptr;
};

}  // namespace levyline::ui
