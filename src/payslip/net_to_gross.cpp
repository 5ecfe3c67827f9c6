// Net to Gross: a gross payment worked back from a wanted net pay by calculating the payslip
// again and again, each pass correcting the payment by what the net pay missed.

#include <optional>

#include "payslip/amounts.h"
#include "payslip/payslip.h"

namespace levyline::payslip {

namespace {

constexpr int kPassLimit = 100;

// A figure as the "Fixed" format shows it: two decimals, halves away from zero.
QString fixedTwo(double value) {
    return decimalText(penceHalfAway(value));
}

}  // namespace

bool Payslip::openNetToGross() {
    if (netToGrossRunning_) return false;
    if (ValidatePayslipInput()) return true;
    services_.messages.show(
        u"Please enter valid payslip information before using Net to Gross!"_qs);
    return false;
}

bool Payslip::RunNetToGross(const NetToGrossRequest& request) {
    if (netToGrossRunning_) return false;
    const auto wanted = strictNumber(request.netPay, locale());
    if (!wanted) {
        services_.messages.show(
            u"The net pay \""_qs + request.netPay +
                u"\" is not an amount. Enter the net pay wanted, such as 1500.00."_qs,
            MessageIcon::Exclamation);
        return false;
    }

    // The working row is the first row without an amount; with every row filled, the row of the
    // run before, whose payment is replaced. The other rows' payable amounts are the other pay.
    int workingRow = data_.NetToGrossRow;
    for (int r = 0; r < kPaymentRows; ++r) {
        if (data_.payments[r].amount.isEmpty()) {
            workingRow = r;
            break;
        }
    }
    // With tax-back, the row after the working row becomes the "Tax Subs" payment: what it
    // held before is replaced, so it is no other pay.
    const int taxBackRow = request.taxBack ? workingRow + 1 : -1;
    formula::Decimal otherPay;
    for (int r = 0; r < kPaymentRows; ++r) {
        const GridRow& payment = data_.payments[r];
        if (r == workingRow || r == taxBackRow || payment.amount.isEmpty() ||
            payment.name.startsWith(u'*'))
            continue;
        otherPay += keptDecimal(payment.amount);
    }
    if (request.taxBack && workingRow >= kPaymentRows - 1) {
        // The tax-back payment goes into the row after the working row, and there is none.
        services_.messages.show(
            u"There is no payment row after the last one for the \"Tax Subs\" payment. Empty a "
            u"payment row above it and run Net to Gross again."_qs,
            MessageIcon::Exclamation);
        return false;
    }

    data_.netToGrossPasses = 0;
    // A run that calculates nothing leaves the payslip as it was: the rows it wrote for a pass
    // that could not be calculated are no payslip's.
    const PayslipData before = data_;
    data_.NetToGrossRow = workingRow;
    data_.NetToGrossOtherPay = formula::doubleOf(otherPay);
    data_.NetToGrossNIable = request.niable ? u"-1"_qs : u"0"_qs;
    data_.NetToGrossTaxable = request.taxable ? u"-1"_qs : u"0"_qs;
    data_.NetToGrossPenable = request.pensionable ? u"Y"_qs : u"N"_qs;
    data_.NetToGrossTaxBack = request.taxBack;
    data_.NetToGrossTitle = request.title;
    setField(Field::NetPay, request.netPay);

    netToGrossRunning_ = true;
    data_.progressShown = true;
    tell(&PayslipObserver::netToGrossProgress);
    const bool putBack = !Net2Gross(*wanted, before);
    data_.progressShown = false;
    netToGrossRunning_ = false;
    if (putBack) ValidatePayslipInput();
    tell(&PayslipObserver::netToGrossProgress);
    tell(&PayslipObserver::gridChanged, Grid::Payments);
    // Why a pass could not be calculated is told over the payslip the run leaves.
    tellCalculationEnded();
    services_.events.processEvents();
    return true;
}

bool Payslip::Net2Gross(double wanted, const PayslipData& before) {
    data_.StopNetToGross = false;
    // The payslip of the last pass calculated: a pass that cannot be calculated leaves it, or the
    // payslip as it was before the run when no pass was, never the rows of that pass.
    std::optional<PayslipData> lastPass;
    auto endOnTheLastPass = [&] {
        restore(lastPass ? *lastPass : before);
        return false;
    };
    UpdateTotalPayments();
    UpdateTotalDeductions();
    double x = wanted;
    // With tax back, the tax of each pass is paid back as "Tax Subs" in the next pass.
    double taxBack = 0;
    const int r = data_.NetToGrossRow;
    for (int n = 1;; ++n) {
        const formula::Decimal shown = penceHalfAway(taxBack + x);
        setField(Field::TotalPayments, poundMoney(taxBack + x) + u' ');
        GridRow& working = data_.payments[r];
        working.name = data_.NetToGrossTitle;
        working.amount = decimalDifference(shown, data_.NetToGrossOtherPay);
        working.flag1 = data_.NetToGrossTaxable == u"-1";
        working.flag2 = data_.NetToGrossNIable == u"-1";
        data_.paymentInputs[r].penable = data_.NetToGrossPenable;
        makePlainRow(r);
        if (data_.NetToGrossTaxBack) {
            // The row is written before the calculation, never after it, so that the payslip a
            // run ends on, however it ends, is the one its figures were worked on.
            GridRow& subsidy = data_.payments[r + 1];
            subsidy.name = u"Tax Subs"_qs;
            subsidy.amount = decimalText(taxBack);
            subsidy.flag1 = true;
            subsidy.flag2 = true;
            makePlainRow(r + 1);
            tell(&PayslipObserver::gridChanged, Grid::Payments);
        }

        UpdateTotalPayments();
        UpdateTotalDeductions();
        // A payment worked back past what can be worked cannot be calculated: the run ends, and
        // the user is told why, once.
        const AmountsVerdict amounts = judgeAmounts();
        if (!amounts.calculable()) {
            endCalculation(
                u"Net to Gross has stopped: the payment needed for that net pay makes "_qs +
                    amounts.tooLarge.value_or(data_.NetToGrossTitle) + u" too large. "_qs +
                    workingLimit() + u"; check the other payments and deductions."_qs,
                MessageIcon::Exclamation);
            return endOnTheLastPass();
        }
        // A calculation that cannot be made ends the run with its own message.
        if (!Calculate()) return endOnTheLastPass();

        // Whether the tax paid back in this pass is the tax this pass worked out. Until it is,
        // the payslip would change with its own tax paid back, and the run goes on, even on the
        // net pay wanted: under a K code half of a penny more pay back is a penny more tax.
        bool taxBackSettled = true;
        double tax = 0;
        if (data_.NetToGrossTaxBack) {
            tax = moneyValue(text(Field::PayeTax)).value_or(0);
            taxBackSettled = fixedTwo(tax) == fixedTwo(taxBack);
            taxBack = tax;
        }
        const double deductions = moneyValue(text(Field::TotalDeductions)).value_or(0);
        data_.netToGrossPasses = n;
        tell(&PayslipObserver::netToGrossProgress);
        lastPass = data_;

        const double paid = data_.NetToGrossTaxBack ? tax + (taxBack + x) : taxBack + x;
        const double net = exactDifference(paid, deductions);
        if (n == kPassLimit && (wanted != net || !taxBackSettled)) {
            services_.messages.show(
                u"This is the closest after 11 repetitions; you can try to continue manually."_qs);
            return true;
        }
        // From the second pass on, a net pay equal to the wanted one in pence is a match.
        if (n > 1 && fixedTwo(wanted) == fixedTwo(net)) wanted = net;
        if (wanted == net && taxBackSettled) return true;
        x += wanted - net;
        services_.events.processEvents();
        if (data_.StopNetToGross) return true;
    }
}

}  // namespace levyline::payslip
