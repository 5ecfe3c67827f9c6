#include "ui/print_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "payslip/defaults.h"
#include "print/classic_layout.h"
#include "print/modern_layout.h"
#include "print/painter_page.h"
#include "print/snapshot.h"
#include "print/standard_layout.h"
#include "ui/printer_setup.h"

namespace levyline::ui {

namespace {

constexpr int kCopiesOffered = 100;

struct TypeButton {
    ReportType type;
    const char* objectName;
    const char* caption;
};
constexpr TypeButton kTypeButtons[kReportTypeCount] = {
    {ReportType::Modern, "optStyle_0", "Modern (Portrait)"},
    {ReportType::Classic, "optStyle_1", "Classic"},
    {ReportType::Standard, "optStyle_2", "Standard"},
};

QPushButton* button(const char* name, const char* caption, QWidget* parent) {
    auto* pushed = new QPushButton(QString::fromLatin1(caption), parent);
    pushed->setObjectName(QString::fromLatin1(name));
    // The dialog has no default button: Enter presses none.
    pushed->setAutoDefault(false);
    return pushed;
}

}  // namespace

ReportType savedReportType(const payslip::Settings& settings) {
    const QString saved = payslip::readSetting(settings, QStringLiteral("Payslip"));
    if (saved == u"0") return ReportType::Modern;
    if (saved == u"1") return ReportType::Classic;
    return ReportType::Standard;
}

print::Layout layoutOf(ReportType type) {
    switch (type) {
        case ReportType::Modern:
            return print::PrintModern;
        case ReportType::Classic:
            return print::PrintClassic;
        case ReportType::Standard:
            break;
    }
    return print::PrintStandard;
}

QString pdfFileName(const QString& payslipNumber, const QString& displayName) {
    if (payslipNumber.isEmpty()) return QStringLiteral("payslip.pdf");
    QString name = QStringLiteral("Payslip %1 %2").arg(payslipNumber, displayName.simplified());
    // A name may hold a character that no file name can.
    for (QChar& character : name) {
        if (QStringView(u"/\\:*?\"<>|").contains(character)) character = u'-';
    }
    return name.trimmed() + QStringLiteral(".pdf");
}

std::optional<QString> SaveFileDialog::choosePdfFile(QWidget* owner, const QString& suggestedName) {
    // The Documents folder, or the home folder on a desktop that has none.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QDir(folder).exists()) folder = QDir::homePath();
    const QString chosen = QFileDialog::getSaveFileName(owner, QStringLiteral("Print to File"),
                                                        QDir(folder).filePath(suggestedName),
                                                        QStringLiteral("PDF Files (*.pdf)"));
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}

PrintDialog::PrintDialog(const PrintDialogParts& parts, QWidget* parent)
    : DialogKeptFromEsc(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                    Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      parts_(parts) {
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Print"));

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    printerName_ = new QLabel(this);
    printerName_->setObjectName(QStringLiteral("lblPrinterName"));
    layout->addWidget(printerName_);

    auto* frame = new QGroupBox(QStringLiteral("Report Type"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* typeRow = new QHBoxLayout(frame);
    for (const TypeButton& spec : kTypeButtons) {
        auto* option = new QRadioButton(QString::fromLatin1(spec.caption), frame);
        option->setObjectName(QString::fromLatin1(spec.objectName));
        types_[static_cast<std::size_t>(spec.type)] = option;
        typeRow->addWidget(option);
    }
    layout->addWidget(frame);

    auto* copiesRow = new QHBoxLayout;
    auto* copiesLabel = new QLabel(QStringLiteral("Copies:"), this);
    copiesLabel->setObjectName(QStringLiteral("Label3"));
    copies_ = new QComboBox(this);
    copies_->setObjectName(QStringLiteral("cboCopys"));
    copies_->setEditable(true);
    copies_->setInsertPolicy(QComboBox::NoInsert);
    copiesRow->addWidget(copiesLabel);
    copiesRow->addWidget(copies_);
    copiesRow->addStretch();
    layout->addLayout(copiesRow);

    auto* separator = new QFrame(this);
    separator->setObjectName(QStringLiteral("Line1"));
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    layout->addWidget(separator);

    auto* buttons = new QHBoxLayout;
    QPushButton* setUp = button("cmdPrinterSetup", "Print Setup", this);
    QPushButton* printButton = button("cmdPrint", "Print", this);
    QPushButton* cancel = button("cmdCancel", "Cancel", this);
    buttons->addWidget(setUp);
    buttons->addStretch();
    buttons->addWidget(printButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(setUp, &QPushButton::clicked, this, &PrintDialog::setUpPrinter);
    connect(printButton, &QPushButton::clicked, this, &PrintDialog::print);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Loading: the saved layout, the printer, one copy, then the logo.
    types_[static_cast<std::size_t>(savedReportType(parts_.settings))]->setChecked(true);
    showPrinterName();
    for (int copies = 1; copies <= kCopiesOffered; ++copies) {
        copies_->addItem(QString::number(copies));
    }
    copies_->setCurrentIndex(0);
    const QString logoPath = payslip::readSetting(parts_.settings, QStringLiteral("LogoPath"));
    if (!logoPath.isEmpty()) {
        logo_ = print::loadLogo(logoPath);
        // The setting stays: the next opening tries the file again.
        if (!logo_) parts_.messages.show(QStringLiteral("File Not Found: ") + logoPath);
    }
}

void PrintDialog::showPrinterName() {
    const QString printer = parts_.setup.currentPrinter();
    printerName_->setText(printer.isEmpty() ? QStringLiteral("PDF file") : printer);
}

void PrintDialog::setUpPrinter() {
    parts_.setup.ShowPrinter(this);
    showPrinterName();
}

ReportType PrintDialog::chosenType() const {
    for (const TypeButton& spec : kTypeButtons) {
        if (types_[static_cast<std::size_t>(spec.type)]->isChecked()) return spec.type;
    }
    return ReportType::Standard;
}

void PrintDialog::print() {
    const print::Layout layout = layoutOf(chosenType());
    const print::PrintSnapshot snapshot =
        print::printSnapshot(parts_.payslip, parts_.settings, copies_->currentText(), logo_);
    if (parts_.setup.currentPrinter().isEmpty()) {
        printToFile(layout, snapshot);
    } else {
        print::PainterPage page(parts_.printer);
        print::printPayslip(page, layout, snapshot, parts_.messages);
    }
    // Printed or not, the dialog has done its work.
    accept();
}

// The file is written whole or not at all: a print that fails or a file that cannot be finished
// leaves no file behind.
void PrintDialog::printToFile(print::Layout layout, const print::PrintSnapshot& snapshot) {
    const std::optional<QString> path = parts_.files.choosePdfFile(this, parts_.pdfFileName);
    if (!path) return;
    QSaveFile file(*path);
    const auto tellFailure = [this, &file] {
        parts_.messages.show(file.errorString(), payslip::MessageIcon::Critical,
                             print::kPrintFailureTitle);
    };
    if (!file.open(QIODevice::WriteOnly)) {
        tellFailure();
        return;
    }
    bool printed = false;
    {
        QPdfWriter pdf(&file);
        // The paper of the printer set-up; the page's area is the whole sheet.
        pdf.setPageSize(parts_.printer.pageLayout().pageSize());
        pdf.setPageMargins(QMarginsF());
        print::PainterPage page(pdf);
        printed = print::printPayslip(page, layout, snapshot, parts_.messages);
    }
    if (!printed) {
        file.cancelWriting();
        return;
    }
    if (!file.commit()) tellFailure();
}

}  // namespace levyline::ui
