#pragma once

#include "formula/number.h"

namespace levyline::payslip {

// Under a K code no more than half the period's pay may be deducted. The limit only ever lowers
// a deduction of tax: to half the pay, or to nothing when the pay is nothing or less. It never
// makes a refund, nor changes one. The payslip and the P45 calculator both take it from here.

struct KCodeLimit {
    formula::Decimal pence;  // the limit in whole pence, as the P11 records it
    double amount = 0;       // the same as a figure
};

// The most that may be deducted, given half the period's pay as the tax engine works it out: cut
// to the whole penny below (half of 317.65 is 158.825, and the limit 158.82), since rounding a
// half penny up would take more than half the pay; nothing when the pay is nothing or less.
KCodeLimit kCodeLimit(double halfPay);

// Whether the limit holds back some of the period's tax.
inline bool overKCodeLimit(double tax, const KCodeLimit& limit) {
    return tax > 0 && tax > limit.amount;
}

}  // namespace levyline::payslip
