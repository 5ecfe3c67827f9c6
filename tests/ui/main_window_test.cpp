#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QClipboard>
#include <QColor>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/program.h"
#include "find_widget.h"
#include "payslip/ini_settings.h"
#include "payslip/payslip_record.h"
#include "payslip/summaries.h"
#include "store/code_table.h"
#include "store/database.h"
#include "support/payslip_fixture.h"
#include "support/qt_text.h"
#include "support/side_connection.h"
#include "ui/grid_models.h"
#include "ui/main_window.h"
#include "ui/platform.h"
#include "ui/tool_table.h"

namespace levyline::ui {
namespace {

// The warnings Qt logs while one lives.
class CaughtWarnings {
  public:
    CaughtWarnings() : previous_(qInstallMessageHandler(&CaughtWarnings::handle)) {
        current_ = this;
    }
    ~CaughtWarnings() {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    CaughtWarnings(const CaughtWarnings&) = delete;
    CaughtWarnings& operator=(const CaughtWarnings&) = delete;
    const QStringList& texts() const { return texts_; }

  private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (current_ && type == QtWarningMsg) current_->texts_ << text;
    }
    static inline CaughtWarnings* current_ = nullptr;
    QtMessageHandler previous_;
    QStringList texts_;
};

// The next message box that opens within five seconds: its title kept, then answered with
// `answer`.
void answerNextMessageBox(QMessageBox::StandardButton answer, QString& title) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    auto tries = std::make_shared<int>(500);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, answer, &title] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box) {
            title = box->windowTitle();
            box->button(answer)->click();
        }
        if (box || --*tries == 0) poll->deleteLater();
    });
    poll->start();
}

// The next modal window that opens within five seconds: its name and caption kept, then closed.
struct Opened {
    QString name;
    QString caption;
};
void closeNextModalWindow(Opened& opened) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    auto tries = std::make_shared<int>(500);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, &opened] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog) {
            opened = {dialog->objectName(), dialog->windowTitle()};
            dialog->reject();
        }
        if (dialog || --*tries == 0) poll->deleteLater();
    });
    poll->start();
}

// Deals with the modal windows that open, in order: each step is handed the active modal window
// and returns true once it has dealt with it (a step may wait for the window to be ready). A step
// presses buttons by queued clicks, so that the windows those open are seen by the next step.
// Gives up after five seconds; `finished` tells whether every step ran.
class ModalScript {
  public:
    using Step = std::function<bool(QWidget*)>;
    explicit ModalScript(std::vector<Step> steps) : steps_(std::move(steps)) {
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, [this] { step(); });
        poll_.start();
    }
    bool finished() const { return next_ == steps_.size(); }
    // A queued click of the named button of `window`.
    static void press(QWidget* window, const char* button) {
        auto* pressed = findNamed<QAbstractButton>(*window, button);
        QMetaObject::invokeMethod(pressed, &QAbstractButton::click, Qt::QueuedConnection);
    }

  private:
    void step() {
        QWidget* modal = QApplication::activeModalWidget();
        if (finished() || ++ticks_ > 500) return poll_.stop();
        if (!modal || modal == handled_) return;
        if (steps_[next_](modal)) {
            handled_ = modal;
            ++next_;
        }
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int ticks_ = 0;
    QPointer<QWidget> handled_;
    QTimer poll_;
};

// A message box answered OK once its text is as expected.
ModalScript::Step okTo(const QString& expected) {
    return [expected](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return false;
        EXPECT_EQ(box->text(), expected);
        QMetaObject::invokeMethod(box->button(QMessageBox::Ok), &QAbstractButton::click,
                                  Qt::QueuedConnection);
        return true;
    };
}

// A window on a fresh database and settings file of its own.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(store::Database::open(folder.filePath("Levyline.mdb"), true).ok);
        settings = payslip::IniSettings::atPath(folder.filePath("settings.ini"));
        codes = std::make_unique<store::CodeTable>(store::Database::connection());
        program = std::make_unique<app::Program>(*settings, *codes, store::Database::connection());
        window = &program->window();
        window->start();
        window->show();
    }
    void TearDown() override {
        program.reset();
        codes.reset();
        store::Database::close();
    }

    template <typename T>
    T* find(const char* name) {
        return findNamed<T>(*window, name);
    }
    void type(const char* name, const char* text) {
        auto* edit = find<QLineEdit>(name);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    void enterAmount(const char* grid, int row, int column, const char* text) {
        auto* view = find<QTableView>(grid);
        view->model()->setData(view->model()->index(row, column), QString::fromUtf8(text),
                               Qt::EditRole);
    }
    QString text(const char* name) { return find<QLineEdit>(name)->text(); }
    void activate() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // A left click on a grid cell, the window active so that the keys typed next follow it.
    void clickCell(QTableView* view, int row, int column) {
        activate();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, column)).center());
    }
    // Keys as the keyboard sends them: each to whatever has the focus when it is pressed, with
    // the window's events handled for `delay` milliseconds before each key when it is above 0.
    static void typeKeys(const char* text, int delay = 0) {
        for (const QChar key : QString::fromUtf8(text)) {
            if (delay > 0) QTest::qWait(delay);
            QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
        }
    }
    static void pressKey(Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents();  // the grid takes an edit in once the key is handled
    }
    // The file name that Print offers where no printer is installed; the file dialog is
    // cancelled. Nothing is printed on a desktop that has a printer.
    QString offeredPdfFile() {
        QString offered;
        if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
            ADD_FAILURE() << "a printer is installed: the payslip would be printed on it";
            return offered;
        }
        ModalScript printing({
            [](QWidget* modal) {
                if (modal->objectName() != u"frmPrint") return false;
                ModalScript::press(modal, "cmdPrint");
                return true;
            },
            [&offered](QWidget* modal) {
                auto* files = qobject_cast<QFileDialog*>(modal);
                if (!files) return false;
                offered = QFileInfo(files->selectedFiles().value(0)).fileName();
                QMetaObject::invokeMethod(files, &QDialog::reject, Qt::QueuedConnection);
                return true;
            },
        });
        find<QAction>("xPrint")->trigger();
        EXPECT_TRUE(printing.finished());
        return offered;
    }
    const payslip::GridRow& paymentRow(int row) const {
        return window->payslip().data().payments[static_cast<std::size_t>(row)];
    }

    QTemporaryDir folder;
    std::unique_ptr<payslip::IniSettings> settings;
    std::unique_ptr<store::CodeTable> codes;
    std::unique_ptr<app::Program> program;
    MainWindow* window = nullptr;
};

TEST_F(MainWindowTest, OpensOnANewPayslipWithTheDefaults) {
    EXPECT_EQ(find<QComboBox>("cboFrequency")->currentText(), "Monthly");
    EXPECT_EQ(find<QComboBox>("cboTaxYear")->currentText(), "08/09");
    EXPECT_EQ(text("txtCode"), "543L");
    EXPECT_EQ(text("txtBasis"), "");
    EXPECT_EQ(find<QComboBox>("cboNICode")->currentText(), "A ");
    EXPECT_EQ(text("txtMethod"), "Exact");
    EXPECT_EQ(find<QLabel>("StatusBar1_3")->text(), "dd/MM/yyyy");
    EXPECT_TRUE(window->windowTitle().startsWith("Quillon:Levyline 2008 "));
    EXPECT_FALSE(find<QPushButton>("cmdCalc")->isEnabled());  // no period yet
}

TEST_F(MainWindowTest, TypedPayslipIsCalculatedByTheCalcButton) {
    type("txtPeriod", "1");
    EXPECT_EQ(find<QLabel>("StatusBar1_1")->text(), "06/04/2008");
    // An amount in a row without a name is taxable and NI-able.
    enterAmount("TDBGridPayments", 0, 3, "2000.00");
    enterAmount("TDBGridPayments", 0, 0, "Salary");
    EXPECT_EQ(text("txtTotPayments"), "£2,000.00");
    auto* calc = find<QPushButton>("cmdCalc");
    ASSERT_TRUE(calc->isEnabled());
    QTest::mouseClick(calc, Qt::LeftButton);
    EXPECT_EQ(text("GridText_0"), "309.20");
    EXPECT_EQ(text("GridText_1"), "170.17");
    EXPECT_EQ(text("TotNetPay"), "£1,520.63");
    EXPECT_TRUE(find<QPushButton>("cmdNext")->isEnabled());
    EXPECT_TRUE(find<QAction>("xNext")->isEnabled());
}

// Whether a box of right-aligned text shows it from its first character, as painted: a text too
// wide for its box is cut at its left.
bool showsFromTheFirstCharacter(QLineEdit* box) {
    box->grab();  // the box lays its text out as it paints it
    // A few pixels in, past the frame and the margin.
    return box->cursorPositionAt(QPoint(6, box->height() / 2)) == 0;
}

// Total Payments of £1,000,000,000,000.00 showed "000,000,000,000.00", and a Loan of
// 9,999,999,999,999.99 showed Total Deductions as "999,999,999,999.99", a tenth of it; the PAYE
// Tax of pay of 999,999,999,999.99 showed ",999,999,241.73". The totals, net pay, PAYE Tax and
// National Ins. boxes show the whole of the largest figures the window takes.
TEST_F(MainWindowTest, ResultBoxesShowTheWholeFigureNotItsRightHandEnd) {
    app::showProgramWindow(*program);  // the window's size fixed, as the program fixes it
    type("txtPeriod", "1");
    QString title;
    answerNextMessageBox(QMessageBox::Ok, title);  // too large to work
    enterAmount("TDBGridPayments", 0, 3, "1000000000000");
    answerNextMessageBox(QMessageBox::Ok, title);
    enterAmount("TDBGridDeductions", 0, 3, "9999999999999.99");
    const struct {
        const char* box;
        const char* shown;
    } large[] = {
        {"txtTotPayments", "£1,000,000,000,000.00"},
        {"txtTotDeductions", "£9,999,999,999,999.99"},
    };
    for (const auto& c : large) {
        SCOPED_TRACE(c.box);
        EXPECT_EQ(text(c.box), QString::fromUtf8(c.shown));
        EXPECT_TRUE(showsFromTheFirstCharacter(find<QLineEdit>(c.box)));
    }

    // The largest pay worked, with a refund: net pay just under a million million.
    enterAmount("TDBGridPayments", 0, 3, "999999999999.99");
    enterAmount("TDBGridDeductions", 0, 3, "-400000000000");
    auto* calc = find<QPushButton>("cmdCalc");
    ASSERT_TRUE(calc->isEnabled());
    QTest::mouseClick(calc, Qt::LeftButton);
    const struct {
        const char* box;
        const char* shown;
    } worked[] = {
        {"txtTotPayments", "£999,999,999,999.99"},
        {"txtTotDeductions", "£9,999,999,525.60"},  // with the tax and NI
        {"TotNetPay", "£990,000,000,474.39"},
        {"GridText_0", "399,999,999,241.73"},  // PAYE Tax
        {"GridText_1", "10,000,000,283.87"},   // National Ins.
    };
    for (const auto& c : worked) {
        SCOPED_TRACE(c.box);
        EXPECT_EQ(text(c.box), QString::fromUtf8(c.shown));
        EXPECT_TRUE(showsFromTheFirstCharacter(find<QLineEdit>(c.box)))
            << text(c.box).toStdString();
    }
    // A grid's figure is as wide as its cell at most, in the font its cell is drawn in.
    auto fitsItsCell = [](QTableView* grid, int row, int column) {
        const QModelIndex cell = grid->model()->index(row, column);
        SCOPED_TRACE(cell.data().toString().toStdString());
        QStyleOptionViewItem option;
        option.initFrom(grid->viewport());
        option.widget = grid;
        option.rect = grid->visualRect(cell);
        EXPECT_LE(grid->itemDelegateForIndex(cell)->sizeHint(option, cell).width(),
                  grid->columnWidth(column));
    };
    // The figures carried forward (gross pay 999,999,999,999.99 showed "999,999,99…").
    auto* cumulatives = find<QTableView>("TDBGridCumulatives");
    ASSERT_TRUE(find<QRadioButton>("optBF_CF_1")->isChecked());
    for (int row = 0; row < 6; ++row) fitsItsCell(cumulatives, row, CumulativesModel::kFigure);

    // The widest total the grids take: every row of payments just under the most a row holds.
    answerNextMessageBox(QMessageBox::Ok, title);
    for (int row = 0; row < payslip::kPaymentRows; ++row)
        enterAmount("TDBGridPayments", row, 3, "-9999999999999");
    EXPECT_EQ(text("txtTotPayments"), "-£139,999,999,999,986.00");
    EXPECT_TRUE(showsFromTheFirstCharacter(find<QLineEdit>("txtTotPayments")));
    // The amounts of the rows, where a pension worked out by Calc is shown too
    // ("-9,999,999,999,…").
    fitsItsCell(find<QTableView>("TDBGridPayments"), 0, RowsModel::kAmount);
    enterAmount("TDBGridDeductions", 0, 3, "-9999999999999");
    fitsItsCell(find<QTableView>("TDBGridDeductions"), 0, RowsModel::kAmount);
}

// Whether a label of a figure shows the whole of its text, as painted: inside its frame, margin
// and the indent a framed label takes.
bool showsWholeText(QLabel* label) {
    label->grab();
    const int indent =
        label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(u'x') / 2 : 0;
    return label->fontMetrics().horizontalAdvance(label->text()) <=
           label->contentsRect().width() - 2 * label->margin() - indent;
}

// The tax on the largest total pay to date the P45 calculator takes.
TEST_F(MainWindowTest, P45ResultShowsTheWholeFigure) {
    app::showProgramWindow(*program);
    auto* tabs = find<QTabBar>("TabStrip");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    type("txtP45TaxMonth", "12");
    type("txtP45TotalPay", "999999999999.99");
    QTest::mouseClick(find<QPushButton>("cmdP45Calc"), Qt::LeftButton);
    auto* result = find<QLabel>("lblP45Result");
    EXPECT_EQ(result->text(), "£399,999,997,836.06");
    EXPECT_TRUE(showsWholeText(result)) << result->text().toStdString();
}

TEST_F(MainWindowTest, AmountTypedIntoTheGridOfANamelessRowIsTaxableAndNIable) {
    auto* view = find<QTableView>("TDBGridPayments");
    auto typeInto = [&](int column, const char* text) {
        const QModelIndex cell = view->model()->index(0, column);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        view->setCurrentIndex({});  // a click that makes a cell current opens its editor at once
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        if (auto* box = qobject_cast<QComboBox*>(editor)) editor = box->lineEdit();
        if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
        QTest::keyClicks(editor, QString::fromUtf8(text));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();  // the grid takes the edit in once Enter is handled
    };
    typeInto(3, "2000.00");
    EXPECT_TRUE(window->payslip().data().payments[0].flag1);
    typeInto(0, "Salary");
    EXPECT_EQ(window->payslip().data().payments[0].name, "Salary");
    EXPECT_TRUE(window->payslip().data().payments[0].flag1);
    EXPECT_TRUE(window->payslip().data().payments[0].flag2);

    // A stored code's name brings the code's flags.
    payslip::CodeDefinition expenses;
    expenses.title = "Expenses";
    expenses.type = payslip::CodeType::Payment;
    expenses.taxable = "N";
    expenses.niable = "N";
    ASSERT_TRUE(codes->store(expenses));
    typeInto(0, "Expenses");
    EXPECT_FALSE(window->payslip().data().payments[0].flag1);
    EXPECT_FALSE(window->payslip().data().payments[0].flag2);
}

TEST_F(MainWindowTest, TypingOverTheCurrentAmountKeepsEveryKeystroke) {
    auto* view = find<QTableView>("TDBGridPayments");
    const QModelIndex cell = view->model()->index(0, RowsModel::kAmount);
    const struct {
        const char* name;
        int keyDelay;  // milliseconds between keys, with the window's events handled meanwhile
    } paces[] = {{"keys all at once", 0}, {"keys at a typing pace", 150}};
    for (const auto& pace : paces) {
        SCOPED_TRACE(pace.name);
        activate();
        // The amount cell is the current cell, its figure highlighted and no editor open.
        view->setCurrentIndex(cell);
        pressKey(Qt::Key_Escape);
        enterAmount("TDBGridPayments", 0, RowsModel::kAmount, "200");
        ASSERT_EQ(view->currentIndex(), cell);

        clickCell(view, 0, RowsModel::kAmount);
        typeKeys("1500", pace.keyDelay);
        pressKey(Qt::Key_Return);
        EXPECT_EQ(paymentRow(0).amount, "1500");
        EXPECT_EQ(cell.data().toString(), "1,500.00");
    }
}

TEST_F(MainWindowTest, GridsShowEveryRowAndColumnWithoutScrolling) {
    for (const char* name : {"TDBGridPayments", "TDBGridDeductions", "TDBGridCumulatives"}) {
        SCOPED_TRACE(name);
        auto* view = find<QTableView>(name);
        const QAbstractItemModel* model = view->model();
        // The grid goes to each cell as it does to a current cell, and nothing moves.
        for (int r = 0; r < model->rowCount(); ++r) {
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex cell = model->index(r, c);
                view->scrollTo(cell);
                EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(cell)))
                    << "row " << r << " column " << c;
            }
        }
        EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
        EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    }
}

TEST_F(MainWindowTest, DeductionHeadingsAndFixedLinesStandOverTheGridsColumns) {
    auto* view = find<QTableView>("TDBGridDeductions");
    // The left and right edges of a widget, or of a run of the grid's columns, in the window.
    auto span = [this](const QWidget* widget, int left, int width) {
        const int x = widget->mapTo(window, QPoint(left, 0)).x();
        return std::pair{x, x + width};
    };
    auto columns = [&](int first, int last) {
        const int left = view->columnViewportPosition(first);
        const int right = view->columnViewportPosition(last) + view->columnWidth(last);
        return span(view->viewport(), left, right - left);
    };
    auto edges = [&](const QWidget* widget) { return span(widget, 0, widget->width()); };
    auto expectOver = [&](const QWidget* widget, std::pair<int, int> wanted) {
        const auto [left, right] = edges(widget);
        // The grid's frame may be counted with the columns at its edges.
        EXPECT_NEAR(left, wanted.first, view->frameWidth());
        EXPECT_NEAR(right, wanted.second, view->frameWidth());
    };
    const char* const headings[] = {" Title", " T", " N", "        £ Value"};
    for (int c = 0; c < RowsModel::kColumnCount; ++c) {
        SCOPED_TRACE(headings[c]);
        const QList<QLabel*> labels = window->findChildren<QLabel*>();
        const auto heading = std::find_if(labels.begin(), labels.end(), [&](const QLabel* label) {
            return label->text() == QString::fromUtf8(headings[c]);
        });
        ASSERT_NE(heading, labels.end());
        expectOver(*heading, columns(c, c));
    }
    for (const char* line : {"0", "1"}) {
        SCOPED_TRACE(line);
        expectOver(find<QLineEdit>((std::string("Text2_") + line).c_str()),
                   columns(RowsModel::kName, RowsModel::kFlag2));
        expectOver(find<QLineEdit>((std::string("GridText_") + line).c_str()),
                   columns(RowsModel::kAmount, RowsModel::kAmount));
    }
}

TEST_F(MainWindowTest, HeaderAndP45FieldsKeepTheirPlaceWhenOthersShowOrHide) {
    auto places = [this](std::initializer_list<const char*> names) {
        QApplication::processEvents();  // the layouts place what was shown or hidden
        std::vector<QRect> found;
        for (const char* name : names) {
            const auto* widget = find<QWidget>(name);
            found.push_back(QRect(widget->mapTo(window, QPoint()), widget->size()));
        }
        return found;
    };
    const auto header = {"cboFrequency", "cboTaxYear", "txtPeriod", "txtCode",  "txtBasis",
                         "cboNICode",    "txtDIR",     "txtWks",    "chkBasis", "txtMethod"};
    const std::vector<QRect> monthly = places(header);
    ASSERT_FALSE(find<QWidget>("cboADV")->isVisible());
    window->payslip().setText(payslip::Field::Frequency, "Weekly");
    ASSERT_TRUE(find<QWidget>("cboADV")->isVisible());
    EXPECT_EQ(places(header), monthly) << "ADV shown";
    window->payslip().setText(payslip::Field::Frequency, "Monthly");
    window->payslip().setText(payslip::Field::Period, "2");
    ASSERT_TRUE(find<QWidget>("txtPayDate")->isVisible());
    EXPECT_EQ(places(header), monthly) << "pay date shown";

    QTest::mouseClick(find<QWidget>("TabStrip"), Qt::LeftButton, {}, QPoint(20, 10));
    const auto p45 = {"cboP45TaxYear",  "txtP45TaxMonth", "txtP45TaxCode", "txtP45TotalPay",
                      "txtP45TotalTax", "cmdP45Calc",     "lblP45Result"};
    find<QRadioButton>("optFrequncy_1")->click();  // fortnightly
    type("txtP45TaxMonth", "2");
    const std::vector<QRect> fortnightly = places(p45);
    type("txtP45TaxMonth", "54");
    ASSERT_TRUE(find<QWidget>("lblInfo")->isVisible());
    EXPECT_EQ(places(p45), fortnightly) << "note on week 54 shown";
    find<QRadioButton>("optFrequncy_3")->click();  // monthly
    type("txtP45TaxMonth", "6");
    ASSERT_TRUE(find<QWidget>("txtP45PayDate")->isVisible());
    EXPECT_EQ(places(p45), fortnightly) << "pay date shown";
}

TEST_F(MainWindowTest, FixedSizeWindowHasNoSizeGrip) {
    EXPECT_FALSE(window->statusBar()->isSizeGripEnabled());
}

TEST_F(MainWindowTest, BroughtForwardFigureTypedWithThousandsSeparatorsKeptAsItsWholeFigure) {
    // "1,000" typed into the brought-forward grid is 1000 to every reader, not 1.
    auto* view = find<QTableView>("TDBGridCumulatives");
    view->model()->setData(view->model()->index(0, 1), QStringLiteral("1,000"), Qt::EditRole);
    EXPECT_EQ(window->payslip().data().cumulatives[0], "1000");
    EXPECT_EQ(view->model()->index(0, 1).data().toString(), "1,000.00");
}

// "12abc" in an amount cell, or a brought-forward figure of 1e15, showed an empty cell and Calc
// went ahead without it.
TEST_F(MainWindowTest, AmountThatCannotBeCountedShowsAsTypedOnYellowWithItsReason) {
    type("txtPeriod", "1");
    enterAmount("TDBGridPayments", 0, RowsModel::kAmount, "2000.00");
    auto* calc = find<QPushButton>("cmdCalc");
    ASSERT_TRUE(calc->isEnabled());
    const struct {
        const char* grid;
        int row;
        int column;
        const char* typed;
    } cells[] = {
        {"TDBGridPayments", 1, RowsModel::kAmount, "12abc"},
        {"TDBGridDeductions", 0, RowsModel::kAmount, "99999999999999"},
        {"TDBGridCumulatives", 1, CumulativesModel::kFigure, "1e15"},
    };
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.typed);
        auto* view = find<QTableView>(cell.grid);
        const QModelIndex index = view->model()->index(cell.row, cell.column);
        enterAmount(cell.grid, cell.row, cell.column, cell.typed);
        EXPECT_EQ(index.data().toString(), QString::fromUtf8(cell.typed));
        EXPECT_EQ(index.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 0));
        EXPECT_FALSE(index.data(Qt::ToolTipRole).toString().isEmpty());
        EXPECT_FALSE(calc->isEnabled());

        enterAmount(cell.grid, cell.row, cell.column, "");
        EXPECT_FALSE(index.data(Qt::BackgroundRole).value<QBrush>().color() == QColor(255, 255, 0));
        EXPECT_TRUE(index.data(Qt::ToolTipRole).toString().isEmpty());
        EXPECT_TRUE(calc->isEnabled());
    }
}

// A recalled payslip whose K not collected carried forward was set to no figure outside the
// program showed an empty cell on the colour of the rows never typed over, without a tip, and
// offered Next and Store. It shows as stored, on yellow with the reason, and Next, Store and Store
// as wait for Calc to work it out again.
TEST_F(MainWindowTest, RecalledCarriedForwardFigureThatIsNoneShowedEmptyUnmarkedWithNextOn) {
    type("txtPeriod", "1");
    enterAmount("TDBGridPayments", 0, RowsModel::kAmount, "2000.00");
    QTest::mouseClick(find<QPushButton>("cmdCalc"), Qt::LeftButton);
    payslip::Payslip& p = window->payslip();
    ASSERT_TRUE(p.data().PayslipCalculated);
    payslip::PayslipRecord record = payslip::snapshot(p, payslip::StoreKind::Store);
    record[payslip::PayslipColumn::K_Not_Coll] = u"12abc"_qs;
    p.recall(record);

    auto* view = find<QTableView>("TDBGridCumulatives");
    const QModelIndex cell = view->model()->index(payslip::kKNotCollRow, CumulativesModel::kFigure);
    EXPECT_EQ(cell.data().toString(), "12abc");
    EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 0));
    EXPECT_FALSE(cell.data(Qt::ToolTipRole).toString().isEmpty());
    EXPECT_FALSE(find<QPushButton>("cmdNext")->isEnabled());
    EXPECT_FALSE(find<QAction>("xNext")->isEnabled());
    EXPECT_FALSE(find<QAction>("xStore")->isEnabled());
    EXPECT_FALSE(find<QAction>("xStoreas")->isEnabled());

    QTest::mouseClick(find<QPushButton>("cmdCalc"), Qt::LeftButton);
    EXPECT_EQ(cell.data().toString(), "0.00");
    EXPECT_TRUE(find<QPushButton>("cmdNext")->isEnabled());
    EXPECT_TRUE(find<QAction>("xStore")->isEnabled());
}

TEST_F(MainWindowTest, InvalidFieldsTurnYellowAndKeepCalcOff) {
    type("txtPeriod", "13");
    EXPECT_TRUE(find<QLineEdit>("txtPeriod")->styleSheet().contains("255, 255, 0"));
    EXPECT_FALSE(find<QPushButton>("cmdCalc")->isEnabled());
    type("txtPeriod", "12");
    EXPECT_TRUE(find<QLineEdit>("txtPeriod")->styleSheet().isEmpty());
    EXPECT_TRUE(find<QPushButton>("cmdCalc")->isEnabled());
}

TEST_F(MainWindowTest, MarksTipsAndCalcFollowTheValidationAtOnce) {
    auto yellow = [this](const char* name) {
        return find<QLineEdit>(name)->styleSheet().contains("255, 255, 0");
    };
    auto* calc = find<QPushButton>("cmdCalc");
    auto* payDate = find<QLineEdit>("txtPayDate");
    type("txtPeriod", "1");
    enterAmount("TDBGridPayments", 0, RowsModel::kAmount, "2000.00");
    QTest::mouseClick(calc, Qt::LeftButton);
    ASSERT_TRUE(window->payslip().data().PayslipCalculated);

    // Month 2 needs a pay date of its own: Calc is off as soon as Next has moved on.
    QTest::mouseClick(find<QPushButton>("cmdNext"), Qt::LeftButton);
    ASSERT_EQ(text("txtPeriod"), "2");
    EXPECT_TRUE(payDate->isVisible());
    EXPECT_TRUE(yellow("txtPayDate"));
    EXPECT_FALSE(payDate->toolTip().isEmpty());
    EXPECT_EQ(payDate->toolTip(), window->payslip().data().payDateProblem);
    EXPECT_FALSE(calc->isEnabled());
    type("txtPayDate", "28/05/2008");
    EXPECT_FALSE(yellow("txtPayDate"));
    EXPECT_EQ(payDate->toolTip(), "");
    EXPECT_TRUE(calc->isEnabled());

    // A director appointed in the year needs the weeks as a director.
    QTest::mouseClick(find<QLineEdit>("txtDIR"), Qt::LeftButton);
    QTest::mouseClick(find<QLineEdit>("txtDIR"), Qt::LeftButton);
    ASSERT_EQ(text("txtDIR"), "P");
    EXPECT_TRUE(yellow("txtWks"));
    EXPECT_FALSE(calc->isEnabled());
    type("txtWks", "10");
    EXPECT_FALSE(yellow("txtWks"));
    EXPECT_TRUE(calc->isEnabled());
}

TEST_F(MainWindowTest, NewPayslipAsksUnderTheProgramsTitleAndStartsBothGridsOnTheAmount) {
    auto* payments = find<QTableView>("TDBGridPayments");
    auto* deductions = find<QTableView>("TDBGridDeductions");
    for (QTableView* view : {payments, deductions}) {
        EXPECT_EQ(view->currentIndex().column(), RowsModel::kAmount) << "at start-up";
    }
    activate();
    for (QTableView* view : {payments, deductions}) {
        view->setCurrentIndex(view->model()->index(2, RowsModel::kName));
        pressKey(Qt::Key_Escape);
    }
    QString title;
    answerNextMessageBox(QMessageBox::Ok, title);
    QTest::mouseClick(find<QPushButton>("cmdNew"), Qt::LeftButton);
    // The caption of the window keeps its version; its messages bear the program's title.
    EXPECT_EQ(title, "Levyline 2008");
    EXPECT_EQ(window->windowTitle(), windowCaption(QApplication::applicationVersion()));
    for (QTableView* view : {payments, deductions}) {
        SCOPED_TRACE(view->objectName().toStdString());
        EXPECT_EQ(view->currentIndex().column(), RowsModel::kAmount);
        // Made current by the new payslip, not by the user: no editor opens.
        EXPECT_FALSE(view->isAncestorOf(QApplication::focusWidget()));
    }
}

TEST_F(MainWindowTest, GridTipsWaitASecond) {
    for (const char* name : {"TDBGridPayments", "TDBGridDeductions"}) {
        SCOPED_TRACE(name);
        // Tips are asked for by the cells' area, where the pointer rests.
        QWidget* cells = find<QTableView>(name)->viewport();
        EXPECT_EQ(cells->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, cells), 1000);
    }
}

TEST_F(MainWindowTest, TabOrEnterInTheNameDropDownCommitsTheNameOnce) {
    payslip::CodeDefinition expenses;
    expenses.title = "Expenses";
    expenses.type = payslip::CodeType::Payment;
    ASSERT_TRUE(codes->store(expenses));
    const struct {
        const char* typed;
        const char* name;
    } cases[] = {{"Bonus", "Bonus"}, {"Expenses", "Expenses"}, {"Exp", "Expenses"}};
    int row = 0;
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (key == Qt::Key_Tab ? " and Tab" : " and Enter"));
            const CaughtWarnings warnings;
            clickCell(find<QTableView>("TDBGridPayments"), row, RowsModel::kName);
            typeKeys(c.typed);
            pressKey(key);
            QApplication::processEvents();  // a second commit would be a queued one
            EXPECT_EQ(paymentRow(row).name, c.name);
            // A second commit of the closed editor is refused by the grid with a warning.
            EXPECT_EQ(warnings.texts(), QStringList());
            ++row;
        }
    }
}

TEST_F(MainWindowTest, UnreadableCodesLeftTheNameDropDownSilentlyEmpty) {
    QSqlQuery(store::Database::connection()).exec(QStringLiteral("DROP TABLE SYS_Code"));
    auto* payments = find<QTableView>("TDBGridPayments");
    const payslip::GridRow before = paymentRow(1);
    activate();
    QString title;
    answerNextMessageBox(QMessageBox::Ok, title);
    QTest::mouseClick(payments->viewport(), Qt::LeftButton, {},
                      payments->visualRect(payments->model()->index(1, RowsModel::kName)).center());
    QApplication::processEvents();
    // The user is told, no drop-down opens, and the row stays as it was.
    EXPECT_EQ(title, "Levyline 2008");
    EXPECT_EQ(payments->findChild<QComboBox*>(), nullptr);
    EXPECT_EQ(paymentRow(1), before);
}

TEST_F(MainWindowTest, ReadOnlyHeaderFieldsAnswerClicks) {
    QTest::mouseClick(find<QLineEdit>("txtBasis"), Qt::LeftButton);
    EXPECT_EQ(text("txtBasis"), "M1");
    QTest::mouseClick(find<QLineEdit>("txtMethod"), Qt::LeftButton);
    EXPECT_EQ(text("txtMethod"), "Table");
    QTest::mouseClick(find<QLineEdit>("txtDIR"), Qt::LeftButton);
    EXPECT_EQ(text("txtDIR"), "A");
    EXPECT_TRUE(find<QPushButton>("chkBasis")->isEnabled());
}

TEST_F(MainWindowTest, TheP45TabShowsOnlyItsTools) {
    // The captions of a menu's tools that are shown, and of those that can be used.
    auto listed = [this](const char* menu, bool usable) {
        QStringList captions;
        for (const QAction* action : find<QMenu>(menu)->actions()) {
            if (action->isVisible() && (!usable || action->isEnabled())) captions << action->text();
        }
        return captions;
    };
    auto* tabs = find<QTabBar>("TabStrip");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(window->payslip().data().tab, payslip::Tab::P45Calculator);
    EXPECT_TRUE(find<QWidget>("picP45")->isVisible());
    EXPECT_FALSE(find<QWidget>("picPayslip")->isVisible());
    EXPECT_EQ(listed("xFile", false), (QStringList{"New", "Exit"}));
    EXPECT_EQ(listed("xEdit", false), (QStringList{"C&opy", "Options"}));
    EXPECT_EQ(listed("xView", false), QStringList{"P11 Values"});
    EXPECT_EQ(listed("xView", true), QStringList());
    EXPECT_EQ(listed("xHelp", false), (QStringList{"Help Content", "About Corvellan"}));

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_TRUE(find<QWidget>("picPayslip")->isVisible());
    EXPECT_EQ(listed("xFile", false), (QStringList{"Next", "Net 2 Gross", "Recall...", "Store",
                                                   "Store as", "Remove", "Print", "Exit"}));
    // Before a calculation there is nothing to store or print.
    EXPECT_EQ(listed("xFile", true), (QStringList{"Net 2 Gross", "Recall...", "Remove", "Exit"}));
    EXPECT_EQ(listed("xEdit", false),
              (QStringList{" Payslip Info...", "C&opy", "Options", "Definitions"}));
    EXPECT_EQ(listed("PopupBand3", true), (QStringList{"Payments", "Deductions"}));
    EXPECT_EQ(listed("xView", true), (QStringList{"P11 Values", "Payslip Values"}));
    // Check Payslips is hidden from the start, on both tabs.
    EXPECT_EQ(listed("xHelp", false), (QStringList{"Help Content", "About Corvellan"}));

    // A calculated payslip can be stored and printed, from its own tab only.
    type("txtPeriod", "1");
    enterAmount("TDBGridPayments", 0, 3, "2000.00");
    QTest::mouseClick(find<QPushButton>("cmdCalc"), Qt::LeftButton);
    EXPECT_EQ(listed("xFile", true), (QStringList{"Next", "Net 2 Gross", "Recall...", "Store",
                                                  "Store as", "Remove", "Print", "Exit"}));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(listed("xFile", true), (QStringList{"New", "Exit"}));
}

TEST_F(MainWindowTest, EachP45FrequencyButtonChoosesItsOwnFrequency) {
    auto* tabs = find<QTabBar>("TabStrip");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    // Nothing saved: the calculator opens on weekly.
    EXPECT_TRUE(find<QRadioButton>("optFrequncy_0")->isChecked());
    const struct {
        const char* button;
        const char* frequency;
    } cases[] = {
        {"optFrequncy_3", "Monthly"},
        {"optFrequncy_2", "Lunar"},
        {"optFrequncy_1", "Fortnightly"},
        {"optFrequncy_0", "Weekly"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto* button = find<QRadioButton>(c.button);
        button->click();
        EXPECT_TRUE(button->isChecked());
        find<QAction>("miCopy")->trigger();
        const QStringList lines = QApplication::clipboard()->text().split(qs("\r\n"));
        EXPECT_TRUE(lines.contains(qs("Frequency: ") + qs(c.frequency)))
            << lines.join(u'|').toStdString();
    }
}

TEST_F(MainWindowTest, EachToolOpensItsWindow) {
    type("txtPeriod", "1");
    const struct {
        const char* tool;
        const char* window;
        const char* caption;
    } cases[] = {
        {"xAbout", "frmAbout", "About Levyline 2008"},
        {"xP11", "frmP11", "P11 Values"},
        {"xPayslipValues", "frmPayslipValues", "Payslip Values"},
        {"xPayments", "frmMore", "Payments"},
        {"xDeductions", "frmMore", "Deductions"},
        {"xNet2Gross", "frmMore", "'Net to Gross' Calculator"},
        {"xPayslipInfo", "frmInfo", "Additional Payslip Infomation"},
        {"xRecall", "frmRecal", "Recall"},
        {"xRemove", "frmRecal", "Recall"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        Opened opened;
        closeNextModalWindow(opened);
        find<QAction>(c.tool)->trigger();
        EXPECT_EQ(opened.name, c.window);
        EXPECT_EQ(opened.caption, c.caption);
    }
    // The payslip screen's own button opens the calendar.
    Opened calendar;
    closeNextModalWindow(calendar);
    find<QPushButton>("cmdCalender")->click();
    EXPECT_EQ(calendar.name, "frmCalender");
    // And the employee's details.
    Opened details;
    closeNextModalWindow(details);
    find<QPushButton>("cmdInfo")->click();
    EXPECT_EQ(details.name, "frmInfo");
    // A calculated payslip can be printed.
    enterAmount("TDBGridPayments", 0, 3, "2000.00");
    QTest::mouseClick(find<QPushButton>("cmdCalc"), Qt::LeftButton);
    Opened print;
    closeNextModalWindow(print);
    find<QAction>("xPrint")->trigger();
    EXPECT_EQ(print.name, "frmPrint");
    EXPECT_EQ(print.caption, "Print");
}

// As a bookkeeper keeps a payslip: Calc, Store asks for the employee's details and stores, the
// stored payslip is then the one on screen, which Store rewrites and Print names; the screen is
// cleared, and the payslip recalled from the list shows the same figures and prints under its
// number.
TEST_F(MainWindowTest, AStoredPayslipIsRecalledFromTheListWithTheSameFigures) {
    type("txtPeriod", "1");
    enterAmount("TDBGridPayments", 0, 3, "2000.00");
    QTest::mouseClick(find<QPushButton>("cmdCalc"), Qt::LeftButton);
    ASSERT_EQ(text("TotNetPay"), "£1,520.63");
    ASSERT_TRUE(find<QAction>("xStore")->isEnabled());

    ModalScript storing({
        [](QWidget* modal) {
            if (modal->objectName() != u"frmInfo") return false;
            findNamed<QComboBox>(*modal, "cboTitle")->setEditText(u"Mr"_qs);
            const std::pair<const char*, const char*> boxes[] = {{"txtInitials", "J"},
                                                                 {"txtSurname", "Smith"},
                                                                 {"txtRef", "E1042"},
                                                                 {"txtNInUmber", "AB123456C"},
                                                                 {"txtPayDate", "30/04/2008"}};
            for (const auto& [box, typed] : boxes) {
                auto* line = findNamed<QLineEdit>(*modal, box);
                line->setFocus();
                QTest::keyClicks(line, QString::fromLatin1(typed));
            }
            ModalScript::press(modal, "OKButton");
            return true;
        },
        okTo(u"the current payslip has been\r\nstored as Payslip No: 1"_qs),
    });
    find<QAction>("xStore")->trigger();
    EXPECT_TRUE(storing.finished());
    EXPECT_EQ(find<QLabel>("StatusBar1_1")->text(), "30/04/2008");

    // Stored, the payslip on screen is the stored one, which the tab names and Print offers
    // under its number without reading the database, even while another program holds it.
    EXPECT_EQ(find<QTabBar>("TabStrip")->tabText(1), "Mr J Smith [1]");
    {
        const store::SideConnection otherProgram(folder.filePath("Levyline.mdb"));
        ASSERT_TRUE(otherProgram.exec("BEGIN EXCLUSIVE"));
        EXPECT_EQ(offeredPdfFile(), "Payslip 1 Mr J Smith.pdf");
        EXPECT_TRUE(otherProgram.exec("ROLLBACK"));
    }
    // A second Store rewrites it, quietly: one payslip of the period, not two.
    QStringList asked;
    {
        ModalScript anyWindow({[&asked](QWidget* modal) {
            asked << modal->windowTitle() + u": "_qs +
                         (qobject_cast<QMessageBox*>(modal)
                              ? qobject_cast<QMessageBox*>(modal)->text()
                              : modal->objectName());
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            return true;
        }});
        find<QAction>("xStore")->trigger();
    }
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u" | "_qs).toStdString();
    QSqlQuery stored(store::Database::connection());
    ASSERT_TRUE(stored.exec(u"SELECT COUNT(*), MAX(Payslip_Number) FROM tbl_Payslip"_qs));
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.value(0).toInt(), 1);
    EXPECT_EQ(stored.value(1).toInt(), 1);
    stored.finish();

    window->payslip().Reset(payslip::ResetKind::NewPayslip);
    ASSERT_EQ(text("TotNetPay"), "");

    ModalScript recalling({
        [](QWidget* modal) {
            if (modal->objectName() != u"frmRecal") return false;
            auto* list = findNamed<QTableView>(*modal, "TDBGrid1");
            list->selectRow(0);
            ModalScript::press(modal, "OKButton");
            return true;
        },
        okTo(u"Recalling this payslip will clear\r\nthe payslip on screen. Are\r\nyou sure "
             "you wish to do this?"_qs),
    });
    find<QAction>("xRecall")->trigger();
    EXPECT_TRUE(recalling.finished());
    EXPECT_EQ(text("GridText_0"), "309.20");
    EXPECT_EQ(text("GridText_1"), "170.17");
    EXPECT_EQ(text("txtTotPayments"), "£2,000.00");
    EXPECT_EQ(text("TotNetPay"), "£1,520.63");
    EXPECT_EQ(find<QTabBar>("TabStrip")->tabText(1), "Mr J Smith [1]");
    EXPECT_TRUE(find<QRadioButton>("optBF_CF_1")->isChecked());
    // Recalled, it is the payslip that Store rewrites.
    EXPECT_TRUE(find<QAction>("xStore")->isEnabled());
    // Printed where there is no printer, it is offered as a file under its number.
    EXPECT_EQ(offeredPdfFile(), "Payslip 1 Mr J Smith.pdf");
}

// After a store the tab names the stored payslip; after Next it went on naming it over a
// payslip not stored. After Next or New the tab names no stored payslip.
TEST_F(MainWindowTest, TheTabNamedTheStoredPayslipAfterNext) {
    const struct {
        const char* name;
        const char* button;
        std::vector<ModalScript::Step> answers;
    } cases[] = {
        {"Next", "cmdNext", {}},
        {"New", "cmdNew", {okTo(u"Are you sure you wish to\r\nclear the current payslip?"_qs)}},
    };
    auto* tabs = find<QTabBar>("TabStrip");
    int stored = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->payslip().setHeader(payslip::kEmployeeHeader);
        type("txtPeriod", "1");
        enterAmount("TDBGridPayments", 0, RowsModel::kAmount, "2000.00");
        QTest::mouseClick(find<QPushButton>("cmdCalc"), Qt::LeftButton);
        ++stored;
        ModalScript storing({okTo(u"the current payslip has been\r\nstored as Payslip No: "_qs +
                                  QString::number(stored))});
        find<QAction>("xStore")->trigger();
        ASSERT_TRUE(storing.finished());
        ASSERT_EQ(tabs->tabText(1), u"Mr J Smith ["_qs + QString::number(stored) + u']');

        ModalScript answering(c.answers);
        QTest::mouseClick(find<QPushButton>(c.button), Qt::LeftButton);
        EXPECT_TRUE(answering.finished());
        EXPECT_EQ(tabs->tabText(1), "Payslip");
    }
}

// With another program holding the database, Recall opened an empty list reading "No. of
// Payslips: 0", waited, took no notice of Cancel, then said the file was in use and stayed open
// on the empty list, as if every payslip were gone. Recall says the file is in use and shows no
// list, with the normal pointer back.
TEST_F(MainWindowTest, RecallWithTheDatabaseInUseOpenedAnEmptyList) {
    const store::SideConnection otherProgram(folder.filePath("Levyline.mdb"));
    ASSERT_TRUE(otherProgram.exec("BEGIN EXCLUSIVE"));
    QStringList opened;
    bool normalPointer = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            opened << box->text();
            normalPointer = QApplication::overrideCursor() == nullptr ||
                            QApplication::overrideCursor()->shape() == Qt::ArrowCursor;
            box->button(QMessageBox::Ok)->click();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            opened << dialog->objectName();
            dialog->reject();
        }
    });
    watch.start();
    find<QAction>("xRecall")->trigger();
    watch.stop();
    EXPECT_TRUE(otherProgram.exec("ROLLBACK"));
    // The message names the database file.
    ASSERT_EQ(opened.size(), 1) << opened.join(u" | "_qs).toStdString();
    EXPECT_TRUE(opened[0].startsWith(u"The payslips could not be listed: the database file \""_qs))
        << opened[0].toStdString();
    EXPECT_TRUE(opened[0].endsWith(
        u"Levyline.mdb\" is in use by another program. Close that program, then try again."_qs))
        << opened[0].toStdString();
    EXPECT_TRUE(normalPointer);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowTest, OptionsOpensOnceWithoutBlockingTheWindow) {
    find<QAction>("xOptions")->trigger();
    find<QAction>("xOptions")->trigger();
    const QList<QDialog*> options = window->findChildren<QDialog*>("frmOptions");
    ASSERT_EQ(options.size(), 1);
    EXPECT_TRUE(options.first()->isVisible());
    EXPECT_FALSE(options.first()->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The payslip window goes on taking edits while it is open.
    type("txtPeriod", "3");
    EXPECT_EQ(window->payslip().text(payslip::Field::Period), "3");
}

TEST_F(MainWindowTest, CopyPutsTheShownTabsSummaryOnTheClipboard) {
    type("txtPeriod", "1");
    enterAmount("TDBGridPayments", 0, RowsModel::kAmount, "2000.00");
    QTest::mouseClick(find<QPushButton>("cmdCalc"), Qt::LeftButton);
    find<QAction>("miCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), payslip::payslipSummary(window->payslip()));

    auto* tabs = find<QTabBar>("TabStrip");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    type("txtP45TaxMonth", "3");
    type("txtP45TotalPay", "6000");
    QTest::mouseClick(find<QPushButton>("cmdP45Calc"), Qt::LeftButton);
    find<QAction>("miCopy")->trigger();
    const QString p45 = QApplication::clipboard()->text();
    EXPECT_NE(p45, payslip::payslipSummary(window->payslip()));
    EXPECT_TRUE(p45.contains(find<QLabel>("lblP45Result")->text())) << p45.toStdString();
}

TEST_F(MainWindowTest, InsertKeyTurnsTheWindowsOverwriteStateOnAndOff) {
    auto* insert = find<QLabel>("StatusBar1_6");
    EXPECT_FALSE(insert->isEnabled());
    activate();
    QTest::keyClick(window, Qt::Key_Insert);
    EXPECT_EQ(insert->text(), "INS");
    EXPECT_TRUE(insert->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
    EXPECT_FALSE(insert->isEnabled());
    // Where no X server tells the lights, their panels say nothing.
    EXPECT_EQ(find<QLabel>("StatusBar1_4")->text(), "");
    EXPECT_EQ(find<QLabel>("StatusBar1_5")->text(), "");
}

TEST_F(MainWindowTest, NoToolButExitCanBeUsedDuringNetToGross) {
    type("txtPeriod", "1");
    QStringList usableDuringRun;
    bool calculatedDuringRun = false;
    QTimer::singleShot(0, window, [&] {
        // A Calc of the run has marked the payslip calculated, which offers Next, Store and
        // Print: the run keeps them off.
        calculatedDuringRun = window->payslip().data().PayslipCalculated;
        for (const QAction* action : window->findChildren<QAction*>()) {
            if (findTool(action->objectName()) && action->isEnabled())
                usableDuringRun << action->objectName();
        }
    });
    payslip::NetToGrossRequest request;
    request.netPay = "1500.00";
    ASSERT_TRUE(window->payslip().RunNetToGross(request));
    EXPECT_TRUE(calculatedDuringRun);
    EXPECT_EQ(usableDuringRun, QStringList{"xExit"});
    EXPECT_TRUE(find<QAction>("xNext")->isEnabled()) << "after the run";
    EXPECT_TRUE(find<QAction>("miCopy")->isEnabled()) << "after the run";
}

TEST_F(MainWindowTest, ClosingDuringNetToGrossStopsTheRunThenCloses) {
    type("txtPeriod", "1");
    bool toolsOffDuringRun = false;
    int passesWhenClosed = -1;
    QTimer::singleShot(0, window, [&] {
        toolsOffDuringRun =
            !find<QAction>("xNet2Gross")->isEnabled() && !find<QAction>("xNext")->isEnabled() &&
            !find<QPushButton>("cmdCalc")->isEnabled() && find<QWidget>("picProgress")->isVisible();
        passesWhenClosed = window->payslip().data().netToGrossPasses;
        window->close();
    });
    payslip::NetToGrossRequest request;
    request.netPay = "1500.00";
    ASSERT_TRUE(window->payslip().RunNetToGross(request));
    EXPECT_TRUE(toolsOffDuringRun);
    // The run ended with the pass during which the window was closed, and then the window went.
    EXPECT_EQ(window->payslip().data().netToGrossPasses, passesWhenClosed);
    EXPECT_TRUE(window->payslip().data().StopNetToGross);
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
}

TEST(Settings, SettingsRoundTripAndNameTheProgramAndItsMajorVersion) {
    QTemporaryDir folder;
    auto settings = payslip::IniSettings::atPath(folder.filePath("settings.ini"));
    EXPECT_EQ(settings->value("TaxCode", "543L"), "543L");
    settings->setValue("TaxCode", "600L");
    auto again = payslip::IniSettings::atPath(folder.filePath("settings.ini"));
    EXPECT_EQ(again->value("TaxCode", "543L"), "600L");
    EXPECT_EQ(settingsApplicationName("/usr/bin/Payroll.exe", 4), "Payroll4");
}

}  // namespace
}  // namespace levyline::ui
