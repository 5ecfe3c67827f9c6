/*
 * Turns half the period's pay into the K code limit, both in whole pence and as a figure.
 */
#include "payslip/k_code_limit.h"

#include "payslip/amounts.h"

namespace levyline::payslip {

KCodeLimit kCodeLimit(double halfPay) {
    const formula::Decimal pence = penceTowardZero(halfPay);
    // Zero or negative pence give the default limit, whose amount is 0.
    if (pence.negative || pence.mantissa == 0) return {};
    return {pence, formula::doubleOf(pence)};
}

}  // namespace levyline::payslip
