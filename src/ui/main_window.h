#pragma once

#include <array>
#include <memory>

#include <QMainWindow>

#include "payslip/p45_calculator.h"
#include "payslip/payslip.h"
#include "ui/code_dialog_model.h"
#include "ui/platform.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QStyle;
class QTabBar;
class QTableView;
class QWidget;

namespace levyline::store {
class CodeTable;
}

namespace levyline::payslip {
class RowPanel;
}

namespace levyline::ui {

class CodeDialog;
class CumulativesModel;
class RowOptionsPanel;
class RowsModel;

// What the window is given at start-up.
struct WindowSetup {
    payslip::Settings& settings;
    store::CodeTable& codes;
    // The engines; the program's own when null.
    payslip::EngineFactory* engines = nullptr;
};

// The payslip window: the P45 calculator and the payslip on two tabs, the menu bar, the status
// bar and the Net to Gross progress panel. It shows the payslip model and hands it the user's
// edits; the handling itself lives in the model.
class MainWindow final : public QMainWindow,
                         private payslip::PayslipObserver,
                         private payslip::P45Observer {
  public:
    explicit MainWindow(const WindowSetup& setup, QWidget* parent = nullptr);
    ~MainWindow() override;

    payslip::Payslip& payslip() { return *payslip_; }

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
    // PayslipObserver
    void fieldChanged(payslip::Field field) override;
    void gridChanged(payslip::Grid grid) override;
    void controlsChanged() override;
    void tabChanged(payslip::Tab tab) override;
    void netToGrossProgress() override;
    // P45Observer
    void changed() override;
    void payslipCleared() override;
    std::unique_ptr<CodeDialog> codeDialog();

    void buildMenus();
    QWidget* buildPayslipScreen();
    QWidget* buildHeader();
    QWidget* buildGrids();
    QTableView* rowsGrid(RowsModel* model, const char* name, QWidget* parent, bool headings);
    QWidget* buildP45Screen();
    QWidget* buildProgress();
    void buildStatusBar();

    void showField(payslip::Field field);
    void showAllFields();
    void showP45();
    void showTab();
    void showMarkers();
    void calculate();
    void openCodes(CodeDialogMode mode);
    void openOptions(int row);
    void netToGross();

    WindowMessages messages_;
    std::unique_ptr<payslip::EngineFactory> ownEngines_;
    SystemClock clock_;
    SystemClipboard clipboard_;
    WindowEvents events_;
    payslip::Settings& settings_;
    store::CodeTable& codes_;
    std::unique_ptr<payslip::Payslip> payslip_;
    std::unique_ptr<payslip::P45Calculator> p45_;
    std::unique_ptr<payslip::RowPanel> rowPanel_;

    QTabBar* tabs_ = nullptr;
    QStackedWidget* screens_ = nullptr;
    QWidget* picP45_ = nullptr;
    QWidget* picPayslip_ = nullptr;
    QWidget* picProgress_ = nullptr;

    std::array<QWidget*, payslip::kFieldCount> fields_{};
    QLabel* payDateLabel_ = nullptr;
    QLabel* advLabel_ = nullptr;
    QLabel* wksLabel_ = nullptr;
    QLabel* dirBasisLabel_ = nullptr;
    QPushButton* chkBasis_ = nullptr;
    QPushButton* cmdCalc_ = nullptr;
    QPushButton* cmdNext_ = nullptr;
    QPushButton* cmdNew_ = nullptr;
    QLabel* statusDate_ = nullptr;

    RowsModel* paymentsModel_ = nullptr;
    RowsModel* deductionsModel_ = nullptr;
    CumulativesModel* cumulativesModel_ = nullptr;
    QTableView* paymentsGrid_ = nullptr;
    QTableView* deductionsGrid_ = nullptr;
    QTableView* cumulativesGrid_ = nullptr;
    QStyle* tipStyle_ = nullptr;  // the payments and deductions grids' cells
    QStackedWidget* cumulativesArea_ = nullptr;
    RowOptionsPanel* rowOptions_ = nullptr;
    std::array<QLabel*, payslip::kPaymentRows> markers_{};
    std::array<QRadioButton*, 2> optBF_CF_{};

    QLabel* lblCount_ = nullptr;
    QLabel* lblTotalPayments_ = nullptr;
    QLabel* lblTotalDeductions_ = nullptr;
    QLabel* lblTotalNet_ = nullptr;

    // The P45 calculator's controls.
    std::array<QRadioButton*, 4> optFrequncy_{};
    QLineEdit* txtP45TaxCode_ = nullptr;
    QLineEdit* txtP45TotalPay_ = nullptr;
    QLineEdit* txtP45TotalTax_ = nullptr;
    QComboBox* cboP45TaxYear_ = nullptr;
    QLineEdit* txtP45TaxMonth_ = nullptr;
    QLineEdit* txtP45PayDate_ = nullptr;
    QLabel* label42_ = nullptr;
    QLabel* lblTaxNumber_ = nullptr;
    QLabel* lblP45DateSpan_ = nullptr;
    QLabel* lblInfo_ = nullptr;
    QLabel* lblP45Result_ = nullptr;
    QPushButton* cmdP45Calc_ = nullptr;

    std::array<QWidget*, 2> fixedLines_{};
    QAction* xNew_ = nullptr;
    QAction* xNext_ = nullptr;
    QAction* xNet2Gross_ = nullptr;
    QAction* xPayments_ = nullptr;
    QAction* xDeductions_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QAction* definitionsMenu_ = nullptr;

    bool closeAfterRun_ = false;
    bool showing_ = false;
};

}  // namespace levyline::ui
