#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QMainWindow>

#include "payslip/p45_calculator.h"
#include "payslip/payslip.h"
#include "payslip/row_panel.h"
#include "payslip/services.h"
#include "store/payslip_book.h"
#include "ui/code_dialog_model.h"
#include "ui/tool_table.h"

class QAction;
class QLabel;
class QStackedWidget;
class QTabBar;
class QTimer;

namespace levyline::store {
class CodeTable;
class PayslipStore;
}  // namespace levyline::store

namespace levyline::ui {

class CodeDialog;
class NetToGrossPanel;
class P45Screen;
class PayslipScreen;

// What the window shows and what its dialogs need, made by the program before the window.
struct WindowParts {
    payslip::Payslip& payslip;
    payslip::P45Calculator& p45;
    payslip::RowPanel& rowPanel;
    store::CodeTable& codes;
    // The stored payslips, and the payslip on screen's place among them.
    store::PayslipStore& payslips;
    store::PayslipBook& book;
    payslip::Settings& settings;
    payslip::Messages& messages;
    const payslip::Clock& clock;
};

// The payslip window: the tab strip over the P45 calculator and payslip screens, the Net to Gross
// panel, the menu bar that the tool table makes, and the status bar. The screens tell it what
// happened; it opens the dialogs.
class MainWindow final : public QMainWindow, private ToolActions, private payslip::PayslipObserver {
  public:
    explicit MainWindow(const WindowParts& parts, QWidget* parent = nullptr);
    ~MainWindow() override;

    payslip::Payslip& payslip() { return payslip_; }

    // The defaults, a new payslip and its validation, as the program starts.
    void start();
    // A menu tool by its name, then the header validation.
    void dispatch(const QString& tool);
    // The code dialog for a grid row, with the row's name.
    void openRow(payslip::Grid grid, int row, bool custom);
    // The code lists changed: the grids' drop-downs offer the new lists.
    void ConnectPayments();
    void ConnectDeductions();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // ToolActions
    void exitProgram() override;
    void editDeductionCodes() override;
    void editPaymentCodes() override;
    void openOptions() override;
    void openAbout() override;
    void nextPeriod() override;
    void openHelp() override;
    void copy() override;
    void openP11() override;
    void openPayslipValues() override;
    void netToGross() override;
    void storePayslip() override;
    void storePayslipAs() override;
    void openPayslipInfo() override;
    void openRecallList() override;
    void checkPayslips() override;
    void printPayslip() override;
    void validatePayslip() override;

    // PayslipObserver
    void fieldChanged(payslip::Field field) override;
    void controlsChanged() override;
    void tabChanged(payslip::Tab tab) override;
    void netToGrossProgress() override;

    void buildMenus();
    void buildStatusBar();
    void showTab();
    void showToolStates();
    void showKeyboardStates();
    std::unique_ptr<CodeDialog> codeDialog();
    void openCodes(CodeDialogMode mode);
    void openCalendar();

    payslip::Payslip& payslip_;
    payslip::P45Calculator& p45_;
    store::CodeTable& codes_;
    store::PayslipStore& payslips_;
    store::PayslipBook& book_;
    // A store or an update that waits for the information dialog, from one opening to the next.
    store::StoreRequests storeRequests_;
    payslip::Settings& settings_;
    payslip::Messages& messages_;
    const payslip::Clock& clock_;

    // The printer and its set-up, from the first print to the end of the run.
    struct Printing;
    std::unique_ptr<Printing> printing_;

    QTabBar* tabs_ = nullptr;
    QStackedWidget* screens_ = nullptr;
    P45Screen* p45Screen_ = nullptr;
    PayslipScreen* payslipScreen_ = nullptr;
    NetToGrossPanel* progress_ = nullptr;
    std::vector<std::pair<const Tool*, QAction*>> tools_;

    QLabel* statusDate_ = nullptr;
    QLabel* capsLock_ = nullptr;
    QLabel* numLock_ = nullptr;
    QLabel* insert_ = nullptr;
    QTimer* keyboardPoll_ = nullptr;
    // The window's own overwrite state, which the Insert key turns on and off.
    bool overwrite_ = false;
    bool keyboardShowPending_ = false;

    bool closeAfterRun_ = false;
};

}  // namespace levyline::ui
