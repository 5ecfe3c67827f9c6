#include "ui/print_dialog.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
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
#include "payslip/file_target.h"
#include "print/layouts.h"
#include "print/painter_page.h"
#include "print/snapshot.h"
#include "ui/printer_setup.h"

namespace levyline::ui {

namespace {

constexpr int kCopiesOffered = 100;

QPushButton* button(const char* name, const char* caption, QWidget* parent) {
    auto* pushed = new QPushButton(QString::fromLatin1(caption), parent);
    pushed->setObjectName(QString::fromLatin1(name));
    // The dialog has no default button: Enter presses none.
    pushed->setAutoDefault(false);
    return pushed;
}

// Writes all of the bytes to the file. A write that a full disk cuts short gives no reason; the
// write of the rest that follows fails with the platform's.
bool writeWhole(QFileDevice& file, const QByteArray& bytes) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) return false;
        done += written;
    }
    return file.error() == QFileDevice::NoError;
}

// A PDF file's path as the user typed it, with ".pdf" added when it does not end so.
QString withPdfEnding(const QString& path) {
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) return path;
    return path + QStringLiteral(".pdf");
}

}  // namespace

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
    for (std::size_t index = 0; index < layouts_.size(); ++index) {
        const payslip::PayslipLayoutRow& row = payslip::kPayslipLayouts[index];
        auto* option = new QRadioButton(QString::fromUtf16(row.printCaption), frame);
        option->setObjectName(QStringLiteral("optStyle_") + QString::number(index));
        layouts_[index] = option;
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
    layouts_[payslip::indexOf(payslip::savedPayslipLayout(parts_.settings))]->setChecked(true);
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

payslip::PayslipLayout PrintDialog::chosenLayout() const {
    for (const payslip::PayslipLayoutRow& row : payslip::kPayslipLayouts) {
        if (layouts_[payslip::indexOf(row.layout)]->isChecked()) return row.layout;
    }
    return payslip::kDefaultPayslipLayout;
}

void PrintDialog::print() {
    const print::Layout layout = print::layoutOf(chosenLayout());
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

// The file the user chose, ending in ".pdf". The chooser asked before replacing the file it was
// given, but not one named only by the ending added here: that file is replaced only when the user
// agrees, and otherwise the file is chosen again, from the name with its ending. A name that is a
// folder is never offered for replacing: the user is told so and chooses again.
std::optional<QString> PrintDialog::choosePdfFile() {
    QString offered = parts_.pdfFileName;
    for (;;) {
        const std::optional<QString> chosen = parts_.files.choosePdfFile(this, offered);
        if (!chosen) return std::nullopt;
        const QString path = withPdfEnding(*chosen);
        if (QFileInfo(path).isDir()) {
            parts_.messages.show(QDir::toNativeSeparators(path) +
                                     QStringLiteral(" is a folder.\nChoose another name for the "
                                                    "file."),
                                 payslip::MessageIcon::Exclamation);
            offered = *chosen;
            continue;
        }
        if (path == *chosen || !QFileInfo::exists(path)) return path;
        if (parts_.messages.confirm(QDir::toNativeSeparators(path) +
                                    QStringLiteral(" already exists.\nDo you want to replace it?")))
            return path;
        offered = path;
    }
}

// The file is written whole or not at all: a print that fails or a file that cannot be finished
// leaves no file behind, and a file of that name stays as it was. Every failure names the file.
void PrintDialog::printToFile(print::Layout layout, const print::PrintSnapshot& snapshot) {
    // Copies that no layout can print fail before a file is asked for.
    if (const print::Result<int> copies = print::copiesToPrint(snapshot); !copies) {
        print::showPrintFailure(parts_.messages, copies.failure().description);
        return;
    }
    const std::optional<QString> path = choosePdfFile();
    if (!path) return;
    const auto tellFailure = [this, &path](const QString& why) {
        print::showPrintFailure(parts_.messages,
                                QDir::toNativeSeparators(*path) + QStringLiteral("\n\n") + why);
    };
    // The document is made whole before the file is touched.
    QByteArray document;
    print::Done printed;
    {
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        // The paper of the printer set-up; the page's area is the whole sheet.
        pdf.setPageSize(parts_.printer.pageLayout().pageSize());
        pdf.setPageMargins(QMarginsF());
        print::PainterPage page(pdf);
        printed = print::printDocument(page, layout, snapshot);
    }
    if (!printed) {
        tellFailure(printed.failure().description);
        return;
    }
    // Only a plain file (or none yet) at the end of the name's links is replaced; a device (a
    // null device) is written into in place, as the system writes into one; anything else is
    // refused, saying what it is.
    const std::optional<payslip::FileTarget> target = payslip::fileSystemOpens(*path);
    if (!target) {
        tellFailure(
            QStringLiteral("The name leads through links into a folder that is not there, "
                           "or round in a loop."));
        return;
    }
    if (target->kind == payslip::FileKind::CharacterDevice) {
        if (const std::optional<QString> why = payslip::writeIntoDevice(target->fileName, document))
            tellFailure(*why);
        return;
    }
    if (target->kind != payslip::FileKind::Absent && target->kind != payslip::FileKind::Plain) {
        tellFailure(QStringLiteral("The name ") + payslip::notAFile(*target) + u'.');
        return;
    }
    // Unbuffered, every write is the disk's answer: a save file that kept bytes back would
    // commit a file whose last bytes did not fit on the disk as if they had been written.
    QSaveFile file(target->fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        tellFailure(file.errorString());
        return;
    }
    if (!writeWhole(file, document)) {
        const QString why = file.errorString();
        file.cancelWriting();
        tellFailure(why);
        return;
    }
    if (!file.commit()) tellFailure(file.errorString());
}

}  // namespace levyline::ui
