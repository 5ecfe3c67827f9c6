/*
 * Carries out the code definitions dialog's rules on top of the code table, the payslip and the
 * message service. The mode set by setMode picks the code type that every table call uses, and
 * codeType reads it again on each call. store, and the pension-scheme branch of insert, both go
 * through save. save forces the dialog's type onto the code before writing it, then tells the
 * observer, when one is set, so that the drop-downs can refresh; remove tells it the same way.
 * Each refusal by the database is shown to the user through Messages before false or Failed is
 * returned.
 */
#include "ui/code_dialog_model.h"

#include "payslip/amounts.h"
#include "payslip/codes.h"

namespace levyline::ui {

using payslip::CodeDefinition;
using payslip::CodeType;

namespace {

// titles() leaves this code out of the list, so it cannot be chosen here to be rewritten or
// removed.
const QString kCustomTitle = u" Custom"_qs;

}  // namespace

CodeDialogModel::CodeDialogModel(payslip::Payslip& payslip, store::CodeTable& codes,
                                 payslip::Messages& messages)
    : payslip_(payslip), codes_(codes), messages_(messages) {}

// A value cast from any other number matches no case, so mode_ keeps what it held, which is
// nullopt before the first valid call.
void CodeDialogModel::setMode(CodeDialogMode mode) {
    switch (mode) {
        case CodeDialogMode::NetToGross:
        case CodeDialogMode::InsertPayment:
        case CodeDialogMode::InsertDeduction:
        case CodeDialogMode::PaymentCodes:
        case CodeDialogMode::DeductionCodes:
            mode_ = mode;
            break;
    }
}

// With no mode set, mode_ compares unequal to both deduction modes, so the type falls back to
// Payment.
CodeType CodeDialogModel::codeType() const {
    return mode_ == CodeDialogMode::InsertDeduction || mode_ == CodeDialogMode::DeductionCodes
               ? CodeType::Deduction
               : CodeType::Payment;
}

QStringList CodeDialogModel::titles() const {
    const std::vector<CodeDefinition> list = codes_.codes(codeType());
    // The " Custom" code is always there, so an empty list means the table could not be read.
    if (list.empty() && !codes_.lastError().isEmpty()) {
        messages_.show(u"The list of codes could not be read.\n\n"_qs + codes_.lastError(),
                       payslip::MessageIcon::Exclamation);
    }
    QStringList titles;
    for (const CodeDefinition& code : list) {
        if (code.title != kCustomTitle) titles << code.title;
    }
    return titles;
}

std::optional<CodeDefinition> CodeDialogModel::find(const QString& title) const {
    return codes_.find(codeType(), title);
}

CodeDialogModel::Stored CodeDialogModel::store(const CodeDefinition& code) {
    if (code.title.contains(u'*')) {
        messages_.show(u"You cannot store Non-payable payments, only insert them."_qs);
        return Stored::Refused;
    }
    // The lookup comes before the save so the answer can tell an overwrite from a new code: a
    // title already in the table gives Rewritten, and a new one gives Added.
    const bool known = find(code.title).has_value();
    if (!save(code)) return Stored::Failed;
    return known ? Stored::Rewritten : Stored::Added;
}

bool CodeDialogModel::save(const CodeDefinition& code) {
    // The write works on a copy, so the caller's definition keeps its own type while the stored
    // code always takes the dialog's current type.
    CodeDefinition typed = code;
    typed.type = codeType();
    if (!codes_.store(typed)) {
        messages_.show(u"The code was not stored; nothing was changed.\n\n"_qs + codes_.lastError(),
                       payslip::MessageIcon::Critical);
        return false;
    }
    // The observer hears of a change only after the table accepted it, never on failure.
    if (observer_) observer_->codeListChanged(codeType());
    return true;
}

bool CodeDialogModel::remove(const QString& title) {
    if (!codes_.remove(codeType(), title)) {
        messages_.show(
            u"The code was not removed; nothing was changed.\n\n"_qs + codes_.lastError(),
            payslip::MessageIcon::Critical);
        return false;
    }
    if (observer_) observer_->codeListChanged(codeType());
    return true;
}

bool CodeDialogModel::insert(int row, const CodeDefinition& code) {
    using payslip::isYes;
    if (mode_ == CodeDialogMode::InsertPayment) {
        payslip_.insertRow(payslip::Grid::Payments, row, code.title, isYes(code.taxable),
                           isYes(code.niable), code.penable);
        return true;
    }
    // NetToGross and the two code-editing modes insert nothing and answer false.
    if (mode_ != CodeDialogMode::InsertDeduction) return false;
    if (isYes(code.pensScheam)) {
        CodeDefinition scheme = code;
        // The code is saved under the trimmed title while the row keeps the title as given: "
        // Scheme " is stored as "Scheme".
        scheme.title = code.title.trimmed();
        // When this save fails the grid is left untouched, so no row is written for a scheme the
        // table lacks.
        if (!save(scheme)) return false;
    }
    payslip_.insertRow(payslip::Grid::Deductions, row, code.title, isYes(code.taxable),
                       isYes(code.niable), code.penable, code.pensScheam);
    return true;
}

bool CodeDialogModel::acceptsNetPay(const QString& text) const {
    return payslip::isNumeric(text, payslip_.locale());
}

bool CodeDialogModel::runNetToGross(const payslip::NetToGrossRequest& request) {
    return payslip_.RunNetToGross(request);
}

}  // namespace levyline::ui
