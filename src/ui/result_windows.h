#pragma once

#include <array>

#include <QDialog>

#include "payslip/payslip.h"
#include "payslip/services.h"

class QLabel;
class QLineEdit;

namespace levyline::ui {

// The P11 values window: the 21 P11 values of the payslip with their column codes and titles,
// and Copy, which puts them on the clipboard as shown. Make one for each opening and show it
// modally; it reads the payslip once, as it opens.
class P11Window final : public QDialog {
  public:
    P11Window(const payslip::Payslip& payslip, payslip::Clipboard& clipboard,
              QWidget* parent = nullptr);

  private:
    void cmdCopy_Click();

    payslip::Clipboard& clipboard_;
    std::array<QLabel*, payslip::kP11Count> lblCode_{};
    std::array<QLabel*, payslip::kP11Count> lblTitle_{};
    std::array<QLabel*, payslip::kP11Count> lblValue_{};
};

// The payslip values window: this period's figures beside their labels. Make one for each
// opening and show it modally; it reads the payslip once, as it opens.
class PayslipValuesWindow final : public QDialog {
  public:
    explicit PayslipValuesWindow(const payslip::Payslip& payslip, QWidget* parent = nullptr);
};

}  // namespace levyline::ui
