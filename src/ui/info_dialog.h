#pragma once

#include <array>

#include <QDialog>

#include "payslip/payslip.h"
#include "payslip/services.h"
#include "store/payslip_book.h"
#include "store/payslip_info.h"
#include "ui/screen_parts.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace levyline::ui {

// The information dialog ("frmInfo"): the employee's details of the payslip on screen. Made
// afresh for every opening and shown modally; it shows a store::PayslipInfo and hands it the
// user's typing. OK writes the details (and runs a store or an update that waits for them);
// Cancel and the close box leave everything as it was. Esc does not cancel it.
class InfoDialog final : public DialogKeptFromEsc, private store::PayslipInfoObserver {
  public:
    InfoDialog(payslip::Payslip& payslip, store::PayslipBook& book, store::StoreRequests& requests,
               payslip::Messages& messages, const payslip::Settings& settings,
               QWidget* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void textChanged(store::InfoBox box) override;
    void marksChanged() override;
    QLineEdit* edit(store::InfoBox box) const;
    void ok();

    store::PayslipInfo info_;
    QComboBox* title_ = nullptr;
    // The line edits of every box; the title's is the combo box's own.
    std::array<QLineEdit*, store::kInfoBoxCount> edits_{};
    QPushButton* ok_ = nullptr;
};

}  // namespace levyline::ui
