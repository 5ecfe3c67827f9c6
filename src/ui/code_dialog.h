#pragma once

#include <array>

#include <QDialog>
#include <QString>

#include "payslip/codes.h"
#include "payslip/payslip.h"
#include "payslip/services.h"
#include "store/code_table.h"
#include "ui/code_dialog_model.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace levyline::ui {

// The code definitions dialog: Net to Gross's front end, putting a payment or a deduction with
// its flags into one grid row, and editing the payment or deduction codes. Make one for each
// opening: preset the title and ticks, call Setup, set Bookmark when inserting, then exec(). It
// shows a CodeDialogModel and hands it the user's edits.
class CodeDialog final : public QDialog, private CodeDialogObserver {
    Q_OBJECT

  public:
    CodeDialog(payslip::Payslip& payslip, store::CodeTable& codes, payslip::Messages& messages,
               QWidget* parent = nullptr);

    // What the caller may fill before Setup: the title and the four ticks.
    void setTitleText(const QString& title);
    void setTaxable(bool ticked);
    void setNIable(bool ticked);
    void setPensionable(bool ticked);
    void setPensionScheme(bool ticked);

    // Fills the list and lays the dialog out for the mode; a number that is no mode changes
    // nothing.
    void Setup(CodeDialogMode Theim);

    // The grid row (0-based) that Insert writes.
    int Bookmark = 0;

  signals:
    // A code of that type was stored or removed: the grid's drop-down of that type offers the
    // codes as they now are.
    void codesChanged(levyline::payslip::CodeType type);

  private:
    void codeListChanged(payslip::CodeType type) override { emit codesChanged(type); }
    void fillList();
    void lstMore_Click();
    void FillPensionScheme(const QString& title);
    void schemeTicked(bool ticked);
    void StoreCode(const QString& title);
    void cmdRemove_Click();
    void OKButton_Click();
    void netPayEdited(const QString& text);
    payslip::CodeDefinition definition(const QString& title) const;

    CodeDialogModel model_;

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
