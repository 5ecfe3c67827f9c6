#pragma once

#include <QWidget>

#include "payslip/payslip.h"

class QLabel;

namespace levyline::ui {

// The Net to Gross progress panel ("picProgress"), shown in the payslip's place while a run goes
// on: the number of calculations, the totals of the pass and Stop.
class NetToGrossPanel final : public QWidget, private payslip::PayslipObserver {
  public:
    explicit NetToGrossPanel(payslip::Payslip& payslip, QWidget* parent = nullptr);
    ~NetToGrossPanel() override;

  private:
    void fieldChanged(payslip::Field field) override;
    void netToGrossProgress() override;

    payslip::Payslip& payslip_;
    QLabel* lblCount_ = nullptr;
    QLabel* lblTotalPayments_ = nullptr;
    QLabel* lblTotalDeductions_ = nullptr;
    QLabel* lblTotalNet_ = nullptr;
};

}  // namespace levyline::ui
