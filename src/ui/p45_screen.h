#pragma once

#include <array>

#include <QWidget>

#include "payslip/p45_calculator.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace levyline::ui {

class FigureLabel;

// The "'P45' Calculator" tab ("picP45"): the frequency buttons, the tax year, period, pay date,
// tax code and the two totals, Calculate and New, and the result. It shows a P45Calculator and
// hands it the user's edits.
class P45Screen final : public QWidget, private payslip::P45Observer {
  public:
    explicit P45Screen(payslip::P45Calculator& p45, QWidget* parent = nullptr);
    ~P45Screen() override;

    // Shows the calculator as it stands.
    void showAll();

  private:
    void changed() override { showAll(); }

    payslip::P45Calculator& p45_;
    // One button a pay frequency, in the order of payslip::kPayFrequencies.
    std::array<QRadioButton*, payslip::kPayFrequencies.size()> optFrequncy_{};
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
    FigureLabel* lblP45Result_ = nullptr;
    QPushButton* cmdP45Calc_ = nullptr;
};

}  // namespace levyline::ui
