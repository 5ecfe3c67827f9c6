// The print dialog: what each opening starts from (the saved layout, one copy, the logo), the
// printer's name before and after a set-up, and Print: a PDF file with a page per copy where no
// printer is installed, its name ending in ".pdf", nothing left behind and an existing file left
// as it was by a cancelled or failed print (a full disk too), and the dialog closed either way.

#include "ui/print_dialog.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <map>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "fake_printers.h"
#include "find_widget.h"
#include "support/device_nodes.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/payslip_fixture.h"
#include "support/qt_text.h"
#include "ui/printer_setup.h"

namespace levyline::ui {
namespace {

using payslip::Field;
using payslip::MessageIcon;

using payslip::ShownMessage;
using payslip::TitledMessages;

// The file the user would choose, or Cancel; keeps the name it was offered. The answers are
// given in turn, then `answer` every time.
class FakeChooser final : public PdfFileChooser {
  public:
    std::optional<QString> choosePdfFile(QWidget*, const QString& suggestedName) override {
        offered << suggestedName;
        if (answers.empty()) return answer;
        std::optional<QString> next = answers.front();
        answers.pop_front();
        return next;
    }
    std::optional<QString> answer;
    std::deque<std::optional<QString>> answers;
    QStringList offered;
};

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}
QString platformError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// What poppler's tools say of a PDF file.
QString poppler(const char* tool, const QStringList& arguments) {
    QProcess process;
    process.start(QString::fromLatin1(tool), arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << tool;
    return QString::fromUtf8(process.readAllStandardOutput());
}
QString pdfInfo(const QString& path, const char* key) {
    const QRegularExpression line(QString::fromLatin1(key) + qs(":\\s*(.*)$"),
                                  QRegularExpression::MultilineOption);
    return line.match(poppler("pdfinfo", {path})).captured(1).trimmed();
}
// The pictures of the file (the stationery is drawn, the logo is a picture).
int pictureCount(const QString& path) {
    const QStringList lines = poppler("pdfimages", {qs("-list"), path}).split(u'\n');
    int pictures = 0;
    for (const QString& line : lines.mid(2)) {
        if (!line.trimmed().isEmpty()) ++pictures;
    }
    return pictures;
}

class PrintDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        payslip::Payslip& p = h.payslip;
        p.start();
        p.setHeader(payslip::kEmployeeHeader);
        p.setText(Field::Period, qs("1"));
        p.editAmount(payslip::Grid::Payments, 0, qs("2000"));
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        printers.installed = {qs("Office Laser"), qs("Plotter")};
    }

    std::unique_ptr<PrintDialog> open() {
        auto dialog = std::make_unique<PrintDialog>(
            PrintDialogParts{h.payslip, h.settings, messages, setup, printer, files,
                             qs("Payslip 3 Mr J Smith.pdf")});
        dialog->show();
        return dialog;
    }
    static QString checkedType(const PrintDialog& dialog) {
        for (const QRadioButton* option : dialog.findChildren<QRadioButton*>()) {
            if (option->isChecked()) return option->objectName();
        }
        return {};
    }
    static void click(const PrintDialog& dialog, const char* button) {
        findNamed<QPushButton>(dialog, button)->click();
    }
    static void setCopies(const PrintDialog& dialog, const char* copies) {
        findNamed<QComboBox>(dialog, "cboCopys")->setEditText(qs(copies));
    }
    QString pdfPath() const { return folder.filePath(qs("payslip.pdf")); }
    QStringList folderEntries() const {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    void emptyFolder() const {
        for (const QString& entry : folderEntries()) QFile::remove(folder.filePath(entry));
    }
    // A file print's failure names the file, then says why.
    static QString fileFailure(const QString& path, const QString& why) {
        return QDir::toNativeSeparators(path) + qs("\n\n") + why;
    }
    // A logo picture of 200 by 100 pixels.
    QString writeLogo() const {
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        const QString path = folder.filePath(qs("logo.png"));
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    QTemporaryDir folder;
    payslip::PayslipHarness h;
    TitledMessages messages;
    FakePrinters printers;
    PrinterSetup setup{printers};
    QPrinter printer;
    FakeChooser files;
};

TEST_F(PrintDialogTest, OpensOnTheSavedLayout) {
    const struct {
        const char* saved;  // nothing: no setting
        const char* option;
    } cases[] = {
        {nullptr, "optStyle_2"}, {"", "optStyle_2"},  {"0", "optStyle_0"},  {"1", "optStyle_1"},
        {"2", "optStyle_2"},     {"5", "optStyle_2"}, {"-1", "optStyle_2"}, {"x", "optStyle_2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved ? c.saved : "no setting");
        h.settings.values.erase(qs("Payslip"));
        if (c.saved) h.settings.values[qs("Payslip")] = qs(c.saved);
        const auto dialog = open();
        EXPECT_EQ(checkedType(*dialog), qs(c.option));
    }
}

TEST_F(PrintDialogTest, OpensWithItsControlsAndOneCopyOfAHundred) {
    const auto dialog = open();
    EXPECT_EQ(dialog->objectName(), qs("frmPrint"));
    EXPECT_EQ(dialog->windowTitle(), qs("Print"));
    const std::pair<const char*, const char*> captions[] = {
        {"optStyle_0", "Modern (Portrait)"}, {"optStyle_1", "Classic"}, {"optStyle_2", "Standard"},
        {"cmdPrinterSetup", "Print Setup"},  {"cmdPrint", "Print"},     {"cmdCancel", "Cancel"},
    };
    for (const auto& [name, caption] : captions) {
        SCOPED_TRACE(name);
        EXPECT_EQ(findNamed<QAbstractButton>(*dialog, name)->text(), qs(caption));
    }
    EXPECT_EQ(findNamed<QLabel>(*dialog, "Label3")->text(), qs("Copies:"));
    for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault() || button->autoDefault())
            << button->objectName().toStdString();
    }

    auto* copies = findNamed<QComboBox>(*dialog, "cboCopys");
    EXPECT_TRUE(copies->isEditable());
    ASSERT_EQ(copies->count(), 100);
    for (int item = 0; item < copies->count(); ++item) {
        EXPECT_EQ(copies->itemText(item), QString::number(item + 1));
    }
    EXPECT_EQ(copies->currentText(), qs("1"));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PrintDialogTest, ShowsThePrinterOrAPdfFileAndThePrinterAgainAfterASetUp) {
    const struct {
        const char* name;
        const char* current;
        std::optional<SetupChoice> answer;
        const char* before;
        const char* after;
    } cases[] = {
        {"no printer installed", "", std::nullopt, "PDF file", "PDF file"},
        {"set-up cancelled", "Office Laser", std::nullopt, "Office Laser", "Office Laser"},
        {"another printer chosen", "Office Laser", SetupChoice{qs("plotter"), {}}, "Office Laser",
         "Plotter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        printers.current = qs(c.current);
        printers.answer = c.answer;
        h.settings.values[qs("Payslip")] = qs("1");
        const auto dialog = open();
        setCopies(*dialog, "4");
        EXPECT_EQ(findNamed<QLabel>(*dialog, "lblPrinterName")->text(), qs(c.before));
        click(*dialog, "cmdPrinterSetup");
        EXPECT_EQ(findNamed<QLabel>(*dialog, "lblPrinterName")->text(), qs(c.after));
        // The set-up leaves the layout and the copies as they were, and the dialog open.
        EXPECT_EQ(checkedType(*dialog), qs("optStyle_1"));
        EXPECT_EQ(findNamed<QComboBox>(*dialog, "cboCopys")->currentText(), qs("4"));
        EXPECT_TRUE(dialog->isVisible());
    }
}

// Without a printer, Print asks for a file and writes the payslip there in the chosen layout;
// the dialog closes and saves nothing.
TEST_F(PrintDialogTest, PrintWithoutAPrinterWritesTheChosenLayoutToTheFileChosen) {
    const struct {
        const char* option;
        const char* pageSize;
        const char* formText;  // a text only that layout's form carries
    } cases[] = {
        {"optStyle_0", "595 x 842 pts (A4)", "PRIVATE AND CONFIDENTIAL"},
        {"optStyle_1", "842 x 595 pts (A4)", "PRV.EMPLOYMENT"},
        {"optStyle_2", "595 x 842 pts (A4)", "Pay Statement"},
    };
    const std::map<QString, QString> saved = h.settings.values;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        QFile::remove(pdfPath());
        files.answer = pdfPath();
        const auto dialog = open();
        findNamed<QRadioButton>(*dialog, c.option)->click();
        click(*dialog, "cmdPrint");

        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(files.offered.last(), qs("Payslip 3 Mr J Smith.pdf"));
        ASSERT_EQ(folderEntries(), QStringList{qs("payslip.pdf")});
        EXPECT_EQ(pdfInfo(pdfPath(), "Pages"), qs("1"));
        EXPECT_EQ(pdfInfo(pdfPath(), "Page size"), qs(c.pageSize));
        EXPECT_TRUE(poppler("pdftotext", {pdfPath(), qs("-")}).contains(qs(c.formText)));
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(h.settings.values, saved);
    }
}

// A PDF file cannot make copies as a printer does: each copy is a page of the file.
TEST_F(PrintDialogTest, EachCopyIsAPageOfThePdfFile) {
    const struct {
        const char* option;
        const char* copies;
        const char* pages;
    } cases[] = {
        {"optStyle_0", "2", "2"},
        {"optStyle_1", "3", "3"},
        {"optStyle_2", "100", "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        QFile::remove(pdfPath());
        files.answer = pdfPath();
        const auto dialog = open();
        findNamed<QRadioButton>(*dialog, c.option)->click();
        setCopies(*dialog, c.copies);
        click(*dialog, "cmdPrint");
        EXPECT_EQ(pdfInfo(pdfPath(), "Pages"), qs(c.pages));
    }
}

TEST_F(PrintDialogTest, ACancelledFileChoiceWritesNothing) {
    files.answer = std::nullopt;
    const auto dialog = open();
    click(*dialog, "cmdPrint");
    EXPECT_EQ(files.offered.size(), 1);
    EXPECT_TRUE(folderEntries().isEmpty());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(dialog->isVisible());
}

// Copies that no layout can print fail before a file is asked for, as a print failure.
TEST_F(PrintDialogTest, CopiesThatCannotBePrintedFailBeforeAFileIsAskedFor) {
    const struct {
        const char* copies;
        const char* failure;
    } cases[] = {
        {"abc", "Type mismatch"},
        {"0", "Invalid property value"},
        {"40000", "Overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copies);
        messages.shown.clear();
        files.offered.clear();
        files.answer = pdfPath();
        const auto dialog = open();
        setCopies(*dialog, c.copies);
        click(*dialog, "cmdPrint");
        EXPECT_TRUE(files.offered.isEmpty());
        EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(u' ').toStdString();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, qs(c.failure));
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Critical);
        EXPECT_EQ(messages.shown[0].title, qs("Quillon:Levyline"));
        EXPECT_FALSE(dialog->isVisible());
    }
}

// A name typed without ".pdf" gets it; one that ends so, in any case, is kept.
TEST_F(PrintDialogTest, APdfNameTypedWithoutItsEndingGetsIt) {
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {
        {"payslip", "payslip.pdf"},         {"Payslip 3 Mr J. Smith", "Payslip 3 Mr J. Smith.pdf"},
        {"payslip.txt", "payslip.txt.pdf"}, {"payslip.PDF", "payslip.PDF"},
        {"payslip.pdf", "payslip.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        emptyFolder();
        files.answer = folder.filePath(qs(c.typed));
        const auto dialog = open();
        click(*dialog, "cmdPrint");
        ASSERT_EQ(folderEntries(), QStringList{qs(c.written)});
        EXPECT_EQ(pdfInfo(folder.filePath(qs(c.written)), "Pages"), qs("1"));
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_TRUE(messages.asked.isEmpty());
    }
}

// The file chooser asks before replacing the file it was given, not one named only by the ending
// added afterwards: that file is replaced only when the user agrees, else the file is chosen again
// from the name with its ending.
TEST_F(PrintDialogTest, AFileNamedByItsAddedEndingIsReplacedOnlyWhenTheUserAgrees) {
    const QByteArray lastMonth("last month's payslip");
    const QString asked =
        QDir::toNativeSeparators(pdfPath()) + qs(" already exists.\nDo you want to replace it?");
    for (const bool agreed : {true, false}) {
        SCOPED_TRACE(agreed ? "OK" : "Cancel");
        emptyFolder();
        writeFile(pdfPath(), lastMonth);
        messages.asked.clear();
        messages.answer = agreed;
        files.offered.clear();
        // Asked again, the user cancels.
        files.answers = {folder.filePath(qs("payslip")), std::nullopt};
        const auto dialog = open();
        click(*dialog, "cmdPrint");
        EXPECT_EQ(messages.asked, QStringList{asked});
        EXPECT_EQ(folderEntries(), QStringList{qs("payslip.pdf")});
        if (agreed) {
            EXPECT_EQ(pdfInfo(pdfPath(), "Pages"), qs("1"));
            EXPECT_EQ(files.offered, QStringList{qs("Payslip 3 Mr J Smith.pdf")});
        } else {
            EXPECT_EQ(bytesOf(pdfPath()), lastMonth);
            EXPECT_EQ(files.offered, (QStringList{qs("Payslip 3 Mr J Smith.pdf"), pdfPath()}));
        }
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_FALSE(dialog->isVisible());
    }
}

// A folder of the PDF's name was offered for replacing, then failed ("Filename refers to a
// directory"). The user is told at once that the name is a folder and chooses again; the folder
// stays as it was.
TEST_F(PrintDialogTest, AFolderOfThePdfsNameIsSaidToBeAFolderNotOfferedForReplacing) {
    const QString folderPath = folder.filePath(qs("adir.pdf"));
    ASSERT_TRUE(QDir().mkpath(folderPath));
    const QString told = QDir::toNativeSeparators(folderPath) +
                         qs(" is a folder.\nChoose another name for the file.");
    for (const char* typed : {"adir", "adir.pdf"}) {
        SCOPED_TRACE(typed);
        messages.shown.clear();
        messages.asked.clear();
        files.offered.clear();
        // Told, the user chooses again and cancels.
        files.answers = {folder.filePath(qs(typed)), std::nullopt};
        const auto dialog = open();
        click(*dialog, "cmdPrint");
        EXPECT_TRUE(messages.asked.isEmpty()) << messages.asked.join(u" | "_qs).toStdString();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, told);
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(files.offered,
                  (QStringList{qs("Payslip 3 Mr J Smith.pdf"), folder.filePath(qs(typed))}));
        EXPECT_TRUE(QFileInfo(folderPath).isDir());
        EXPECT_TRUE(QDir(folderPath).isEmpty());
        EXPECT_TRUE(folderEntries().isEmpty());
        EXPECT_FALSE(dialog->isVisible());
    }
}

// A file that cannot be written whole (the disk full) is not saved, an existing one stays as it
// was, and the failure names the file and says why; the dialog closes as after any print failure.
// The disk is full from the start, or has room for all of the file but its last byte, which is
// written only as the file is closed.
TEST_F(PrintDialogTest, APdfThatCannotBeWrittenIsNotSavedAndItsFailureNamesTheFile) {
    files.answer = pdfPath();
    open()->findChild<QPushButton*>(qs("cmdPrint"))->click();
    const auto whole = static_cast<rlim_t>(QFileInfo(pdfPath()).size());
    ASSERT_GT(whole, 4096u);

    const QByteArray lastMonth("last month's payslip");
    const struct {
        const char* name;
        QString path;
        std::optional<rlim_t> room;  // nothing: as much as the disk has
        bool existing;
        int error;
    } cases[] = {
        {"a new file, the disk full", pdfPath(), 0, false, EFBIG},
        {"an existing file, the disk full", pdfPath(), 0, true, EFBIG},
        {"a new file, no room for its last byte", pdfPath(), whole - 1, false, EFBIG},
        {"an existing file, no room for its last byte", pdfPath(), whole - 1, true, EFBIG},
        {"a new file, room for a part", pdfPath(), 4096, false, EFBIG},
        {"a folder that is not there", folder.filePath(qs("gone/payslip.pdf")), std::nullopt, false,
         ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        emptyFolder();
        if (c.existing) writeFile(c.path, lastMonth);
        messages.shown.clear();
        files.answer = c.path;
        const auto dialog = open();
        {
            std::optional<FileSizeLimit> limit;
            if (c.room) limit.emplace(*c.room);
            click(*dialog, "cmdPrint");
        }
        EXPECT_FALSE(dialog->isVisible());
        if (c.existing) {
            EXPECT_EQ(folderEntries(), QStringList{qs("payslip.pdf")});
            EXPECT_EQ(bytesOf(c.path), lastMonth);
        } else {
            EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(u' ').toStdString();
        }
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, fileFailure(c.path, platformError(c.error)));
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Critical);
        EXPECT_EQ(messages.shown[0].title, qs("Quillon:Levyline"));
    }
}

// Only a plain file at the end of the chosen name's links is replaced. A device is written into as
// the system writes into one, and stays: a null device swallows the payslip, a full one fails
// with the system's reason. Anything else is refused, saying what it is, and left as it was. The
// file was written beside the device, pipe or socket and renamed over it, leaving a plain file.
TEST_F(PrintDialogTest, APdfNameThatIsNoPlainFileIsWrittenIntoOrRefusedNeverReplaced) {
    const bool root = geteuid() == 0;
    const QString node = folder.filePath(qs("node"));
    const QString link = pdfPath();
    const auto linked = [&node, &link](const std::function<bool(const QString&)>& make) {
        return make(node) && QFile::link(node, link);
    };
    const auto leadsTo = [&node](const char* what) {
        return qs("The name leads to \"%1\", which is %2, not a file.")
            .arg(QDir::toNativeSeparators(node), qs(what));
    };
    const auto nullDevice = [](const QString& at) { return makeDevice(at, kNullDevice); };
    const auto fullDevice = [](const QString& at) { return makeDevice(at, kFullDevice); };
    const auto plainFile = [](const QString& at) {
        QFile file(at);
        return file.open(QIODevice::WriteOnly) && file.write("last month") == 10;
    };
    const struct {
        const char* name;
        bool needsRoot;
        std::function<bool()> make;
        QString written;             // the node, as what it was
        std::optional<QString> why;  // nothing: printed
    } cases[] = {
        {"a null device of the file's name", true, [&] { return nullDevice(link); }, link, {}},
        {"a link to a null device", true, [&] { return linked(nullDevice); }, node, {}},
        {"a link to a full device", true, [&] { return linked(fullDevice); }, node,
         platformError(ENOSPC)},
        {"a named pipe of the file's name", false, [&] { return makeFifo(link); }, link,
         qs("The name is a named pipe, not a file.")},
        {"a link to a socket", false, [&] { return linked(makeSocket); }, node,
         leadsTo("a socket")},
        {"a link to a disk device", true,
         [&] { return linked([](const QString& at) { return makeDevice(at, kLoopDisk); }); }, node,
         leadsTo("a disk device")},
        {"a link that goes round in a loop", false,
         [&] { return QFile::link(link, node) && QFile::link(node, link); }, node,
         qs("The name leads through links into a folder that is not there, or round in a "
            "loop.")},
        {"a link to a plain file", false, [&] { return linked(plainFile); }, node, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root) continue;  // only root may make a device node
        QFile::remove(node);
        QFile::remove(link);
        ASSERT_TRUE(c.make());
        const bool throughLink = QFileInfo(link).isSymLink();
        const mode_t kind = nodeType(c.written);
        messages.shown.clear();
        files.answer = link;
        click(*open(), "cmdPrint");

        QStringList shown;
        for (const ShownMessage& message : messages.shown) shown << message.text;
        EXPECT_EQ(shown, c.why ? QStringList{fileFailure(link, *c.why)} : QStringList());
        EXPECT_EQ(nodeType(c.written), kind);
        EXPECT_EQ(QFileInfo(link).isSymLink(), throughLink);
        EXPECT_EQ(
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            throughLink ? QStringList({qs("node"), qs("payslip.pdf")})
                        : QStringList{qs("payslip.pdf")});
    }
    EXPECT_EQ(pdfInfo(node, "Pages"), qs("1"));
}

// With a printer current the payslip goes to it: no file is asked for. (The printer here writes
// its pages to a file of the test's.)
TEST_F(PrintDialogTest, PrintGoesToTheCurrentPrinterWithoutAskingForAFile) {
    printers.current = qs("Office Laser");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(qs("printer.pdf")));
    const auto dialog = open();
    click(*dialog, "cmdPrint");
    EXPECT_TRUE(files.offered.isEmpty());
    EXPECT_EQ(folderEntries(), QStringList{qs("printer.pdf")});
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(dialog->isVisible());
}

// A logo that cannot be loaded is named in a plain message at every opening and the payslip
// prints without it; no logo set prints none and says nothing.
TEST_F(PrintDialogTest, ALogoThatCannotBeLoadedIsNamedAndLeftOff) {
    const QString missing = folder.filePath(qs("gone.bmp"));
    const QString logo = writeLogo();
    const struct {
        const char* name;
        QString path;
        QStringList messages;
        int pictures;
    } cases[] = {
        {"no logo", QString(), {}, 0},
        {"a missing file", missing, {qs("File Not Found: ") + missing}, 0},
        {"a picture", logo, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.settings.values[qs("LogoPath")] = c.path;
        h.settings.values[qs("Payslip")] = qs("0");
        QFile::remove(pdfPath());
        files.answer = pdfPath();
        for (int opening = 0; opening < 2; ++opening) {
            messages.shown.clear();
            const auto dialog = open();
            QStringList shown;
            for (const ShownMessage& message : messages.shown) {
                EXPECT_EQ(message.icon, MessageIcon::None);
                EXPECT_EQ(message.title, QString());
                shown << message.text;
            }
            EXPECT_EQ(shown, c.messages) << "opening " << opening;
            if (opening == 1) click(*dialog, "cmdPrint");
        }
        EXPECT_EQ(pictureCount(pdfPath()), c.pictures);
        EXPECT_EQ(h.settings.values[qs("LogoPath")], c.path);
    }
}

}  // namespace
}  // namespace levyline::ui
