#pragma once

#include <array>

#include <QWidget>

#include "payslip/payslip.h"
#include "payslip/row_panel.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QStyle;
class QTableView;

namespace levyline::ui {

class CumulativesModel;
class RowOptionsPanel;
class RowsModel;

// The "Payslip" tab ("picPayslip"): the header, the payments, deductions and cumulatives grids
// with the row options panel, the totals and the Calc, Next, Calendar... and New buttons. It
// shows the payslip and hands it the user's edits; what needs a dialog of the window it tells
// the window by a signal.
class PayslipScreen final : public QWidget, private payslip::PayslipObserver {
    Q_OBJECT

  public:
    PayslipScreen(payslip::Payslip& payslip, payslip::RowPanel& rowPanel,
                  QWidget* parent = nullptr);
    ~PayslipScreen() override;

    // Shows the whole payslip as it stands.
    void showAll();
    // Shows a grid's rows again (the code lists behind its drop-down changed, or a dialog wrote
    // a row).
    void showGrid(payslip::Grid grid);
    // A grid row to be opened in the code dialog: by a right click, or chosen as " Custom".
    void openRow(payslip::Grid grid, int row, bool custom);

  signals:
    void rowOpened(levyline::payslip::Grid grid, int row, bool custom);
    // A click on the net pay.
    void netToGrossRequested();
    void calendarRequested();
    // The employee's details, by the Info... button.
    void infoRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // PayslipObserver
    void fieldChanged(payslip::Field field) override;
    void gridChanged(payslip::Grid grid) override;
    void controlsChanged() override;
    void netToGrossProgress() override { controlsChanged(); }
    void payslipCleared() override;

    QWidget* buildHeader();
    QWidget* buildGrids();
    QTableView* rowsGrid(RowsModel* model, const char* name, QWidget* parent, bool headings);
    void showField(payslip::Field field);
    void showMarkers();
    void calculate();

    payslip::Payslip& payslip_;
    payslip::RowPanel& rowPanel_;

    std::array<QWidget*, payslip::kFieldCount> fields_{};
    QLabel* payDateLabel_ = nullptr;
    QLabel* advLabel_ = nullptr;
    QLabel* wksLabel_ = nullptr;
    QLabel* dirBasisLabel_ = nullptr;
    QPushButton* chkBasis_ = nullptr;
    QPushButton* cmdCalc_ = nullptr;
    QPushButton* cmdNext_ = nullptr;
    QPushButton* cmdCalender_ = nullptr;
    QPushButton* cmdNew_ = nullptr;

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
    std::array<QWidget*, 2> fixedLines_{};
};

}  // namespace levyline::ui
