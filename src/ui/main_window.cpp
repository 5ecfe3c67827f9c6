/*
 * Builds the payslip window and routes what happens in it. The constructor stacks the P45 screen,
 * the payslip screen and the Net to Gross panel under a two-tab strip, fills the menu bar from the
 * tool table and builds the status bar. Menu actions go by tool name through dispatchTool back
 * into the ToolActions overrides here, and most of those open a dialog made for that one use and
 * run modally. As a payslip observer the window keeps the tab, the screen shown, each tool's
 * visible and enabled state and the status date in step with the payslip. The keyboard panels are
 * read on a timer and after keys, through a filter on the whole application.
 */
#include "ui/main_window.h"

#include <algorithm>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "payslip/summaries.h"
#include "payslip/tax_calendar.h"
#include "store/code_table.h"
#include "store/payslip_book.h"
#include "store/payslip_store.h"
#include "store/recall_list.h"
#include "ui/about.h"
#include "ui/calendar_dialog.h"
#include "ui/code_dialog.h"
#include "ui/info_dialog.h"
#include "ui/keyboard_state.h"
#include "ui/net_to_gross_panel.h"
#include "ui/options_dialog.h"
#include "ui/p45_screen.h"
#include "ui/payslip_screen.h"
#include "ui/platform.h"
#include "ui/print_dialog.h"
#include "ui/printer_setup.h"
#include "ui/recall_dialog.h"
#include "ui/result_windows.h"

namespace levyline::ui {

using payslip::Field;
using payslip::Grid;
using payslip::Tab;

namespace {

// These match the order in which the constructor adds the tabs: P45 first, Payslip second. The tab
// lambda and showTab translate between them and Tab.
constexpr int kP45TabIndex = 0;
constexpr int kPayslipTabIndex = 1;
// The Caps Lock and Num Lock lights are read again this often, besides after every key.
constexpr int kKeyboardPollMilliseconds = 1000;

// A keyboard state panel: its text while the state is on, the same text greyed while it is off,
// nothing while the state cannot be known.
void showKeyState(QLabel* panel, const QString& text, std::optional<bool> on) {
    // nullopt gives empty text. value_or turns both unknown and off into a disabled, greyed label,
    // so only a known "on" shows the text enabled.
    panel->setText(on ? text : QString());
    panel->setEnabled(on.value_or(false));
}

}  // namespace

// printers is declared before setup so it is built first, because setup is made from it.
struct MainWindow::Printing {
    QtPrinters printers;
    PrinterSetup setup{printers};
    SaveFileDialog files;
};

MainWindow::MainWindow(const WindowParts& parts, QWidget* parent)
    : QMainWindow(parent),
      payslip_(parts.payslip),
      p45_(parts.p45),
      codes_(parts.codes),
      payslips_(parts.payslips),
      book_(parts.book),
      settings_(parts.settings),
      messages_(parts.messages),
      clock_(parts.clock) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(windowCaption(QApplication::applicationVersion()));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 0);
    tabs_ = new QTabBar(central);
    tabs_->setObjectName(QStringLiteral("TabStrip"));
    tabs_->addTab(QStringLiteral("'P45' Calculator"));
    tabs_->addTab(QStringLiteral("Payslip"));
    // This runs before currentChanged is connected, so the payslip is not told of the starting
    // tab.
    tabs_->setCurrentIndex(kPayslipTabIndex);
    layout->addWidget(tabs_);
    screens_ = new QStackedWidget(central);
    p45Screen_ = new P45Screen(p45_, screens_);
    payslipScreen_ = new PayslipScreen(payslip_, parts.rowPanel, screens_);
    progress_ = new NetToGrossPanel(payslip_, screens_);
    screens_->addWidget(p45Screen_);
    screens_->addWidget(payslipScreen_);
    screens_->addWidget(progress_);
    screens_->setCurrentWidget(payslipScreen_);
    layout->addWidget(screens_);
    setCentralWidget(central);
    buildMenus();
    buildStatusBar();

    // The payslip answers selectTab through tabChanged and showTab. showTab blocks the strip's
    // signals while it sets the index, so the two do not call each other in a loop.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) {
        payslip_.selectTab(tab == kP45TabIndex ? Tab::P45Calculator : Tab::Payslip);
    });
    connect(payslipScreen_, &PayslipScreen::rowOpened, this, &MainWindow::openRow);
    connect(payslipScreen_, &PayslipScreen::netToGrossRequested, this, [this] {
        // netToGross returns once its modal dialog closes, or at once when the payslip refuses to
        // open a run. Validation runs in both cases.
        netToGross();
        payslip_.ValidatePayslipInput();
    });
    connect(payslipScreen_, &PayslipScreen::calendarRequested, this, &MainWindow::openCalendar);
    connect(payslipScreen_, &PayslipScreen::infoRequested, this, &MainWindow::openPayslipInfo);

    // Registering last means a notification only arrives once every widget pointer it touches has
    // been set.
    payslip_.addObserver(this);
}

MainWindow::~MainWindow() {
    // Removing the filter and the observer first stops key events and payslip notifications from
    // reaching a window that is being torn down.
    qApp->removeEventFilter(this);
    payslip_.removeObserver(this);
    // The screens show the payslip and its panels: they go before the payslip does.
    delete takeCentralWidget();
}

void MainWindow::start() {
    payslip_.start();
    payslipScreen_->showAll();
    showTab();
    p45Screen_->showAll();
}

// --- Building the window -------------------------------------------------------------------------

void MainWindow::buildMenus() {
    // Each menu is filled from its band. fill passes itself in as self because a lambda cannot
    // name itself, and it recurses into a submenu's band where a tool opens one.
    for (const Menu& menu : menus()) {
        QMenu* shown = menuBar()->addMenu(QString::fromLatin1(menu.caption));
        shown->setObjectName(QString::fromLatin1(menu.name));
        // A submenu is made where the tool that opens it stands.
        auto fill = [this](QMenu* into, Band band, auto& self) -> void {
            std::vector<const Tool*> listed;
            for (const Tool& tool : tools()) {
                if (tool.band == band) listed.push_back(&tool);
            }
            // Tools are ordered by position within the band. For example, positions 3, 1 and 2 are
            // listed as 1, 2, 3.
            std::sort(listed.begin(), listed.end(),
                      [](const Tool* a, const Tool* b) { return a->position < b->position; });
            for (const Tool* tool : listed) {
                QAction* action = nullptr;
                if (tool->opens) {
                    QMenu* submenu = into->addMenu(QString::fromLatin1(tool->caption));
                    submenu->setObjectName(QStringLiteral("PopupBand3"));
                    self(submenu, *tool->opens, self);
                    action = submenu->menuAction();
                } else {
                    action = into->addAction(QString::fromLatin1(tool->caption));
                    const QString name = QString::fromLatin1(tool->name);
                    // The name is captured by value, so each action later dispatches the tool it
                    // was made for.
                    connect(action, &QAction::triggered, this, [this, name] { dispatch(name); });
                }
                action->setObjectName(QString::fromLatin1(tool->name));
                action->setStatusTip(QString::fromLatin1(tool->description));
                // Submenu actions are recorded too, so showToolStates can hide or disable a whole
                // submenu.
                tools_.emplace_back(tool, action);
            }
        };
        fill(shown, menu.band, fill);
    }
    // The states are applied once every menu exists, so no action starts out in Qt's default
    // state.
    showToolStates();
}

void MainWindow::buildStatusBar() {
    // The window has a fixed size: nothing to drag.
    statusBar()->setSizeGripEnabled(false);
    statusDate_ = new QLabel(QStringLiteral("Payslip Date:"), this);
    statusDate_->setObjectName(QStringLiteral("StatusBar1_1"));
    statusDate_->setMinimumWidth(160);
    statusBar()->addWidget(statusDate_);
    statusBar()->addWidget(new QLabel(QStringLiteral("Payskip Period"), this));
    auto* pattern = new QLabel(payslip::ShortDatePattern(QLocale()), this);
    pattern->setObjectName(QStringLiteral("StatusBar1_3"));
    statusBar()->addWidget(pattern);

    // The keyboard's states, at the bar's right.
    auto keyPanel = [this](const char* name, const QString& text) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QString::fromLatin1(name));
        panel->setAlignment(Qt::AlignCenter);
        // Sizing for the text plus a margin keeps the panel from shrinking when showKeyState
        // blanks it.
        panel->setMinimumWidth(fontMetrics().horizontalAdvance(text) + 12);
        statusBar()->addPermanentWidget(panel);
        return panel;
    };
    capsLock_ = keyPanel("StatusBar1_4", QStringLiteral("CAPS"));
    numLock_ = keyPanel("StatusBar1_5", QStringLiteral("NUM"));
    insert_ = keyPanel("StatusBar1_6", QStringLiteral("INS"));

    auto* insertKey = new QAction(this);
    // Insert is tracked only as the window's own overwrite flag and is never read from the
    // keyboard.
    insertKey->setShortcut(Qt::Key_Insert);
    connect(insertKey, &QAction::triggered, this, [this] {
        overwrite_ = !overwrite_;
        showKeyboardStates();
    });
    addAction(insertKey);
    // The lights change with keys pressed in any window, or in none of the program's.
    keyboardPoll_ = new QTimer(this);
    keyboardPoll_->setInterval(kKeyboardPollMilliseconds);
    connect(keyboardPoll_, &QTimer::timeout, this, &MainWindow::showKeyboardStates);
    keyboardPoll_->start();
    qApp->installEventFilter(this);
    // Shows the panels at once rather than waiting for the first tick or key.
    showKeyboardStates();
}

// --- Showing the payslip -------------------------------------------------------------------------

void MainWindow::fieldChanged(Field field) {
    // The status bar shows only the payslip date, so every other field is ignored here.
    if (field == Field::PayslipDate) statusDate_->setText(payslip_.text(field));
}

void MainWindow::controlsChanged() {
    // The strip is disabled during a Net to Gross run, so the user cannot switch screens while the
    // progress panel is up.
    tabs_->setEnabled(!payslip_.netToGrossRunning());
    tabs_->setTabText(kPayslipTabIndex, payslip_.data().payslipTabCaption);
    showToolStates();
}

void MainWindow::tabChanged(Tab) {
    showTab();
}

void MainWindow::showTab() {
    const bool payslipTab = payslip_.data().tab == Tab::Payslip;
    {
        // The blocker stops currentChanged from calling selectTab for a change the payslip already
        // made.
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(payslipTab ? kPayslipTabIndex : kP45TabIndex);
    }
    // During a run the progress panel keeps the stack. netToGrossProgress brings the payslip
    // screen back when the run ends.
    if (!payslip_.netToGrossRunning()) {
        screens_->setCurrentWidget(payslipTab ? static_cast<QWidget*>(payslipScreen_)
                                              : static_cast<QWidget*>(p45Screen_));
    }
    showToolStates();
}

void MainWindow::showToolStates() {
    const payslip::PayslipData& data = payslip_.data();
    const ToolContext context{data.tab, data.toolEnabled, payslip_.netToGrossRunning()};
    for (const auto& [tool, action] : tools_) {
        const ToolState state = toolState(*tool, context);
        action->setVisible(state.visible);
        action->setEnabled(state.enabled);
    }
}

void MainWindow::netToGrossProgress() {
    const payslip::PayslipData& data = payslip_.data();
    if (data.progressShown) {
        // The progress panel is left only if it is the screen shown, so the P45 screen is never
        // replaced by the payslip screen here.
        screens_->setCurrentWidget(progress_);
    } else if (screens_->currentWidget() == progress_) {
        screens_->setCurrentWidget(payslipScreen_);
    }
    controlsChanged();
    // The close is queued until this notification has returned. closeEvent then finds no run and
    // accepts.
    if (!data.progressShown && closeAfterRun_) QTimer::singleShot(0, this, &QWidget::close);
}

void MainWindow::showKeyboardStates() {
    // The flag is cleared before reading, so a key handled after this point schedules a fresh
    // read.
    keyboardShowPending_ = false;
    const KeyboardLocks locks = readKeyboardLocks();
    showKeyState(capsLock_, QStringLiteral("CAPS"), locks.caps);
    showKeyState(numLock_, QStringLiteral("NUM"), locks.num);
    // overwrite_ always holds a value, so INS is never blank, only greyed or shown.
    showKeyState(insert_, QStringLiteral("INS"), overwrite_);
}

// --- The tools -----------------------------------------------------------------------------------

void MainWindow::dispatch(const QString& tool) {
    // dispatchTool calls back into one of the ToolActions overrides below.
    dispatchTool(tool, *this);
}

void MainWindow::exitProgram() {
    close();
}

void MainWindow::editDeductionCodes() {
    openCodes(CodeDialogMode::DeductionCodes);
}

void MainWindow::editPaymentCodes() {
    openCodes(CodeDialogMode::PaymentCodes);
}

void MainWindow::openOptions() {
    OptionsDialog::open(this, settings_, messages_);
}

void MainWindow::openAbout() {
    AboutDialog about(this);
    about.exec();
}

void MainWindow::nextPeriod() {
    payslip_.NextPeriod();
}

void MainWindow::openHelp() {
    ShellOpen(helpPagePath());
}

void MainWindow::copy() {
    // Copy follows the tab shown: the payslip goes to its clipboard, while the P45 calculator
    // copies itself.
    if (payslip_.data().tab == Tab::Payslip) {
        payslip::CopyPayslip(payslip_, payslip_.clipboard());
    } else {
        p45_.CopyP45();
    }
}

void MainWindow::openP11() {
    P11Window window(payslip_, payslip_.clipboard(), this);
    window.exec();
}

void MainWindow::openPayslipValues() {
    PayslipValuesWindow window(payslip_, this);
    window.exec();
}

void MainWindow::netToGross() {
    // When the payslip refuses the run, no dialog opens.
    if (!payslip_.openNetToGross()) return;
    const auto dialog = codeDialog();
    dialog->Setup(CodeDialogMode::NetToGross);
    dialog->exec();
}

void MainWindow::storePayslip() {
    // A nonzero CurrentPayslipID means the payslip is already stored and is updated; zero stores
    // it as new. Both calls share storeRequests_ with the information dialog.
    const store::BookOutcome outcome = payslip_.data().CurrentPayslipID != 0
                                           ? book_.UpdatePayslip(storeRequests_)
                                           : book_.StorePayslip(storeRequests_);
    // The employee's details are missing: their dialog's OK carries out the request.
    if (outcome == store::BookOutcome::InformationNeeded) openPayslipInfo();
}

void MainWindow::storePayslipAs() {
    // The flag is set before the dialog opens, so the dialog's OK carries out the store.
    storeRequests_.StoreRequested = true;
    openPayslipInfo();
}

void MainWindow::openPayslipInfo() {
    InfoDialog dialog(payslip_, book_, storeRequests_, messages_, settings_, this);
    dialog.exec();
}

void MainWindow::openRecallList() {
    store::RecallList list(payslips_.database(), payslips_, book_, payslip_, messages_);
    // The list is read before it opens, newest first: with the file in use by another program
    // the user sees the wait, is told, and no list is shown, never an empty one.
    {
        // The busy pointer lives only in this block, so it is restored before the dialog opens or
        // the method returns.
        const BusyPointer busy;
        if (!list.loadNewestFirst()) return;
    }
    RecallDialog dialog(list, this);
    dialog.exec();
}

void MainWindow::checkPayslips() {
    book_.CheckPayslips();
}

void MainWindow::printPayslip() {
    // The printer and its set-up are made on the first print and reused afterwards, so set-up
    // choices last for the run.
    if (!printing_) printing_ = std::make_unique<Printing>();
    const payslip::PayslipData& data = payslip_.data();
    // A PDF file is offered under the number of the stored payslip on screen.
    PrintDialog dialog(
        {payslip_, settings_, messages_, printing_->setup, printing_->printers.printer(),
         printing_->files, pdfFileName(data.CurrentPayslipNumber, data.header.Display_Name)},
        this);
    dialog.exec();
}

void MainWindow::validatePayslip() {
    payslip_.ValidatePayslipInput();
}

// --- Dialogs -------------------------------------------------------------------------------------

// The grids' drop-downs read the code lists afresh each time they open, so a changed list shows
// at once; the grids are drawn again for the names they hold.
void MainWindow::ConnectPayments() {
    // The grid is redrawn so the names of any changed codes show at once.
    payslipScreen_->showGrid(Grid::Payments);
}

void MainWindow::ConnectDeductions() {
    payslipScreen_->showGrid(Grid::Deductions);
}

// A code dialog whose stored and removed codes show in the grids' drop-downs.
std::unique_ptr<CodeDialog> MainWindow::codeDialog() {
    auto dialog = std::make_unique<CodeDialog>(payslip_, codes_, messages_, this);
    // A payment change redraws the payments grid; any other type redraws the deductions grid.
    connect(dialog.get(), &CodeDialog::codesChanged, this, [this](payslip::CodeType type) {
        type == payslip::CodeType::Payment ? ConnectPayments() : ConnectDeductions();
    });
    return dialog;
}

void MainWindow::openCodes(CodeDialogMode mode) {
    const auto dialog = codeDialog();
    dialog->Setup(mode);
    dialog->exec();
}

void MainWindow::openRow(Grid grid, int row, bool custom) {
    // The payslip prepares the row first, and its answer fills the dialog before Setup picks the
    // insert mode.
    const payslip::CodeDialogRow shown = payslip_.openRowInCodeDialog(grid, row, custom);
    const auto dialog = codeDialog();
    dialog->Bookmark = row;
    dialog->setTitleText(shown.title);
    dialog->setTaxable(shown.taxable);
    dialog->setNIable(shown.niable);
    dialog->setPensionable(shown.pensionable);
    // Only deductions carry a pension scheme.
    if (grid == Grid::Deductions) dialog->setPensionScheme(shown.pensionScheme);
    dialog->Setup(grid == Grid::Payments ? CodeDialogMode::InsertPayment
                                         : CodeDialogMode::InsertDeduction);
    dialog->exec();
    // The grid is redrawn after the dialog closes, so what the dialog inserted shows.
    payslipScreen_->showGrid(grid);
}

void MainWindow::openCalendar() {
    CalendarDialog calendar(payslip_, clock_, this);
    calendar.exec();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A Net to Gross run is stopped first; the window closes when the run has ended.
    if (payslip_.netToGrossRunning()) {
        // Ignoring the event keeps the window open. netToGrossProgress closes it once the stopped
        // run reports its end.
        payslip_.stopNetToGross();
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    event->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // A key may have changed a light: read them once the key has been handled.
    const QEvent::Type type = event->type();
    // The pending flag merges keys into one read. For example, a press and its release that both
    // arrive before the queued read runs schedule only one read.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && !keyboardShowPending_) {
        keyboardShowPending_ = true;
        QTimer::singleShot(0, this, &MainWindow::showKeyboardStates);
    }
    // The filter only watches, never consumes, so every event still reaches its target.
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace levyline::ui
