#pragma once

#include <array>
#include <functional>

#include <QDialog>
#include <QString>

#include "payslip/codes.h"
#include "payslip/payslip.h"
#include "payslip/services.h"
#include "store/code_table.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace levyline::ui {

// The code definitions dialog: Net to Gross's front end (mode 1), putting a payment or a
// deduction with its flags into one grid row (modes 2 and 3), and editing the payment or
// deduction codes (modes 4 and 5). Make one for each opening: preset the title and ticks, call
// Setup, set Bookmark in modes 2 and 3, then exec(). It is the only writer of the code table.
class CodeDialog final : public QDialog {
  public:
    CodeDialog(payslip::Payslip& payslip, store::CodeTable& codes, payslip::Messages& messages,
               QWidget* parent = nullptr);

    // What the caller may fill before Setup: the title and the four ticks.
    void setTitleText(const QString& title);
    void setTaxable(bool ticked);
    void setNIable(bool ticked);
    void setPensionable(bool ticked);
    void setPensionScheme(bool ticked);

    // 1 Net to Gross, 2 insert a payment, 3 insert a deduction, 4 payment codes, 5 deduction
    // codes. Fills the list and lays the dialog out for the mode; any other number changes
    // nothing.
    void Setup(int Theim);

    // The grid row (0-based) that Insert writes in modes 2 and 3.
    int Bookmark = 0;

    // Told after a code of that type was stored or removed, so that the grid's drop-down of
    // that type offers the codes as they now are.
    std::function<void(payslip::CodeType)> codesChanged;

  private:
    payslip::CodeType codeType() const;
    bool editsCodes() const { return mode_ >= 2; }
    void fillList();
    void lstMore_Click();
    void FillPensionScheme(const QString& title);
    void schemeTicked(bool ticked);
    bool StoreCode(const QString& title);
    bool SaveCode(const QString& title);
    void cmdRemove_Click();
    void OKButton_Click();
    void netPayEdited(const QString& text);
    payslip::CodeDefinition definition(const QString& title) const;

    payslip::Payslip& payslip_;
    store::CodeTable& codes_;
    payslip::Messages& messages_;
    int mode_ = 0;

    QListWidget* lstMore_;
    QLineEdit* txtTitle_;
    QCheckBox* chkTaxable_;
    QCheckBox* chkNIable_;
    QCheckBox* chkPensable_;
    QCheckBox* chkPensScheam_;
    QCheckBox* chkTaxBack_;
    QGroupBox* Frame1_;
    std::array<QLineEdit*, 3> txtPens_{};
    // Per scheme row, the "%" button (even index) and the "£" button (odd index).
    std::array<QRadioButton*, 6> Option1_{};
    QPushButton* CmdStore_;
    QPushButton* cmdRemove_;
    QLabel* Label1_;
    QLineEdit* txtNetPay_;
    QPushButton* OKButton_;
    QPushButton* CancelButton_;
};

}  // namespace levyline::ui
