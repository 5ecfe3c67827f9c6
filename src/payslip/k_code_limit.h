#pragma once

namespace levyline::payslip {

// Under a K code no more than half the period's pay may be deducted. The limit only ever lowers
// a deduction of tax: to half the pay, or to nothing when the pay is nothing or less. It never
// makes a refund, nor changes one.

// The most that may be deducted, given half the period's pay.
inline double kCodeLimit(double halfPay) {
    return halfPay > 0 ? halfPay : 0;
}

// Whether the limit holds back some of the period's tax.
inline bool overKCodeLimit(double tax, double limit) {
    return tax > 0 && tax > limit;
}

}  // namespace levyline::payslip
