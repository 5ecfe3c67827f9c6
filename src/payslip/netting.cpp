#include "payslip/netting.h"

#include <algorithm>
#include <cstdint>

namespace levyline::payslip {

namespace {

// An exact decimal of up to 72 digits, sign and magnitude times a power of ten: a pension
// contribution's products and differences are worked without any rounding, so that it is rounded
// once, from its exact figure. A result past 72 digits is marked too large.
class ExactFigure {
  public:
    ExactFigure() = default;
    explicit ExactFigure(const formula::Decimal& value)
        : negative_(value.negative), exponent_(value.exponent) {
        for (std::uint64_t mantissa = value.mantissa; mantissa != 0; mantissa /= kBase)
            limbs_[used_++] = static_cast<std::uint32_t>(mantissa % kBase);
    }

    bool isZero() const { return used_ == 0; }

    // The figure times 10^places.
    ExactFigure shifted(int places) const {
        ExactFigure out = *this;
        out.exponent_ += places;
        return out;
    }

    friend ExactFigure operator*(const ExactFigure& a, const ExactFigure& b) {
        ExactFigure out;
        out.exponent_ = a.exponent_ + b.exponent_;
        out.tooLarge_ = a.tooLarge_ || b.tooLarge_;
        if (a.isZero() || b.isZero()) return out;
        out.negative_ = a.negative_ != b.negative_;
        if (a.used_ + b.used_ - 1 > kLimbs) {
            out.tooLarge_ = true;
            return out;
        }
        for (std::size_t i = 0; i < a.used_; ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < b.used_; ++j) {
                const std::uint64_t sum =
                    out.limbs_[i + j] + std::uint64_t{a.limbs_[i]} * b.limbs_[j] + carry;
                out.limbs_[i + j] = static_cast<std::uint32_t>(sum % kBase);
                carry = sum / kBase;
            }
            if (carry == 0) continue;
            if (i + b.used_ >= kLimbs) {
                out.tooLarge_ = true;
                return out;
            }
            out.limbs_[i + b.used_] = static_cast<std::uint32_t>(carry);
        }
        out.used_ = std::min(a.used_ + b.used_, kLimbs);
        out.trim();
        return out;
    }

    friend ExactFigure operator-(const ExactFigure& a, ExactFigure b) {
        if (b.isZero()) return a;
        b.negative_ = !b.negative_;
        return sum(a, b);
    }

    // The figure to the nearest penny, a half penny away from nothing; nullopt when it is marked
    // too large or past the range of a decimal's mantissa.
    std::optional<formula::Decimal> inPence() const {
        if (tooLarge_) return std::nullopt;
        ExactFigure pence = *this;
        if (exponent_ >= -2) {
            pence.scaleUp(exponent_ + 2);
            if (pence.tooLarge_) return std::nullopt;
        } else {
            // Every digit below the penny but the first is dropped; the first decides.
            pence.scaleDown(-2 - exponent_ - 1);
            if (pence.scaleDown(1) >= 5) pence.addOne();
        }
        if (pence.tooLarge_) return std::nullopt;
        std::uint64_t mantissa = 0;
        for (std::size_t i = pence.used_; i-- > 0;) {
            if (__builtin_mul_overflow(mantissa, kBase, &mantissa) ||
                __builtin_add_overflow(mantissa, pence.limbs_[i], &mantissa))
                return std::nullopt;
        }
        return formula::roundDecimal(formula::Decimal{negative_ && mantissa != 0, mantissa, -2}, 2,
                                     formula::Rounding::HalfAwayFromZero);
    }

  private:
    static constexpr std::size_t kLimbs = 8;
    static constexpr std::uint64_t kBase = 1'000'000'000;
    static constexpr std::uint32_t kPowers[] = {1,       10,        100,        1'000,      10'000,
                                                100'000, 1'000'000, 10'000'000, 100'000'000};

    void trim() {
        while (used_ > 0 && limbs_[used_ - 1] == 0) --used_;
        if (used_ == 0) negative_ = false;
    }

    // The magnitude times 10^places, the exponent lowered to match.
    void scaleUp(int places) {
        exponent_ -= places;
        for (; places > 0 && used_ > 0; places -= 9)
            multiplySmall(places >= 9 ? kBase : kPowers[places]);
    }

    // The magnitude divided by 10^places, the exponent raised to match; what the last division
    // left (the last digit dropped, when `places` is 1).
    std::uint32_t scaleDown(int places) {
        exponent_ += places;
        std::uint64_t remainder = 0;
        for (; places > 0; places -= 9) {
            const std::uint64_t divisor = places >= 9 ? kBase : kPowers[places];
            remainder = 0;
            for (std::size_t i = used_; i-- > 0;) {
                const std::uint64_t current = remainder * kBase + limbs_[i];
                limbs_[i] = static_cast<std::uint32_t>(current / divisor);
                remainder = current % divisor;
            }
            trim();
        }
        return static_cast<std::uint32_t>(remainder);
    }

    void multiplySmall(std::uint64_t factor) {
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < used_; ++i) {
            const std::uint64_t product = limbs_[i] * factor + carry;
            limbs_[i] = static_cast<std::uint32_t>(product % kBase);
            carry = product / kBase;
        }
        if (carry == 0) return;
        if (used_ == kLimbs) {
            tooLarge_ = true;
            return;
        }
        limbs_[used_++] = static_cast<std::uint32_t>(carry);
    }

    void addOne() {
        for (std::size_t i = 0; i < kLimbs; ++i) {
            used_ = std::max(used_, i + 1);
            if (++limbs_[i] < kBase) return;
            limbs_[i] = 0;
        }
        tooLarge_ = true;
    }

    // Whether the magnitude of `a` is below that of `b`, both at one exponent.
    static bool magnitudeBelow(const ExactFigure& a, const ExactFigure& b) {
        if (a.used_ != b.used_) return a.used_ < b.used_;
        for (std::size_t i = a.used_; i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i];
        }
        return false;
    }

    static ExactFigure sum(ExactFigure a, ExactFigure b) {
        // Both at the lower exponent.
        if (a.exponent_ > b.exponent_) a.scaleUp(a.exponent_ - b.exponent_);
        if (b.exponent_ > a.exponent_) b.scaleUp(b.exponent_ - a.exponent_);
        ExactFigure out;
        out.exponent_ = a.exponent_;
        out.tooLarge_ = a.tooLarge_ || b.tooLarge_;
        out.used_ = std::max(a.used_, b.used_);
        if (a.negative_ == b.negative_) {
            out.negative_ = a.negative_;
            std::uint64_t carry = 0;
            for (std::size_t i = 0; i < out.used_; ++i) {
                const std::uint64_t total = std::uint64_t{a.limbs_[i]} + b.limbs_[i] + carry;
                out.limbs_[i] = static_cast<std::uint32_t>(total % kBase);
                carry = total / kBase;
            }
            if (carry != 0) {
                if (out.used_ == kLimbs) {
                    out.tooLarge_ = true;
                } else {
                    out.limbs_[out.used_++] = static_cast<std::uint32_t>(carry);
                }
            }
        } else {
            // The smaller magnitude from the larger, with the larger's sign.
            if (magnitudeBelow(a, b)) std::swap(a, b);
            out.negative_ = a.negative_;
            std::int64_t borrow = 0;
            for (std::size_t i = 0; i < out.used_; ++i) {
                std::int64_t difference =
                    std::int64_t{a.limbs_[i]} - std::int64_t{b.limbs_[i]} - borrow;
                borrow = difference < 0 ? 1 : 0;
                if (borrow != 0) difference += static_cast<std::int64_t>(kBase);
                out.limbs_[i] = static_cast<std::uint32_t>(difference);
            }
        }
        out.trim();
        return out;
    }

    std::array<std::uint32_t, kLimbs> limbs_{};  // base 10^9, the lowest first
    std::size_t used_ = 0;  // the limbs from the lowest up to the highest not 0
    bool negative_ = false;
    int exponent_ = 0;
    bool tooLarge_ = false;
};

// The scheme's three figures, with their names in the messages.
struct SchemeFigure {
    QString CodeDefinition::*figure;
    const char16_t* name;
};
constexpr SchemeFigure kSchemeFigures[] = {
    {&CodeDefinition::pensEE, u"the employee's figure"},
    {&CodeDefinition::pensER, u"the employer's figure"},
    {&CodeDefinition::pensDisgard, u"the disregard"},
};

// A scheme's figure is a fixed amount when its type is "£", else a percentage.
bool isAmount(const QString& type) {
    return type == u"£";
}

// The contributions a scheme makes of the pensionable pay, or why its figures cannot be taken.
// The pay and the scheme's figures are exact decimals: the disregard, the pay less it and each
// contribution are worked exactly, and each contribution is then taken to the nearest penny, a
// half penny away from nothing, as the deductions grid shows it, so that the pay after it is the
// pay less the amount shown.
std::optional<Contribution> schemeContribution(const CodeDefinition& scheme,
                                               const formula::Decimal& pensionable,
                                               const QLocale& locale, PensionFailure& failure) {
    ExactFigure figures[std::size(kSchemeFigures)];
    for (std::size_t i = 0; i < std::size(kSchemeFigures); ++i) {
        const QString& text = scheme.*kSchemeFigures[i].figure;
        const SchemeFigureRead read = schemeFigure(text, locale);
        if (read.problem) {
            failure.figure = QString::fromUtf16(kSchemeFigures[i].name) + u" \""_qs + text +
                             u"\" of the pension scheme \""_qs + scheme.title + u'"';
            failure.problem = read.problem;
            return std::nullopt;
        }
        figures[i] = ExactFigure(read.figure);
    }
    const ExactFigure pay(pensionable);
    const ExactFigure disregard =
        isAmount(scheme.pensDisgardType) ? figures[2] : (pay * figures[2]).shifted(-2);
    // The pay the rates are taken of, less what is disregarded.
    const ExactFigure rated = pay - disregard;
    auto contribution = [&](const ExactFigure& figure, const QString& type) {
        const ExactFigure exact =
            isAmount(type) ? figure - disregard : (rated * figure).shifted(-2);
        // A figure past what a decimal holds is far past the working limit: it is kept as one.
        static constexpr formula::Decimal kPastTheLimit{false, 1, 20};
        return exact.inPence().value_or(kPastTheLimit);
    };
    return Contribution{contribution(figures[0], scheme.pensEEType),
                        contribution(figures[1], scheme.pensERType)};
}

// Whether any deduction row is a pension scheme's.
bool hasPensionRow(const PayslipData& data) {
    return std::any_of(data.deductionInputs.begin(), data.deductionInputs.begin() + kDeductionRows,
                       [](const DeductionInputs& inputs) { return isYes(inputs.pens); });
}

// Each pension row's contributions into `rows`, or why they cannot be worked out.
void workPensions(const PayslipData& data, const CodeLists& codes, const QLocale& locale,
                  RowsNetted& rows) {
    PensionFailure failure;
    const auto schemes = codes.readCodes(CodeType::Deduction, &failure.failure);
    if (!schemes) {
        rows.pensionFailure = failure;
        return;
    }
    std::array<std::optional<Contribution>, kDeductionRows> contributions;
    for (int r = 0; r < kDeductionRows; ++r) {
        if (!isYes(data.deductionInputs[r].pens)) continue;
        // The scheme is the code that bears the row's name, as every look-up of a code finds it.
        const auto scheme = findCode(*schemes, data.deductions[r].name, Qt::CaseInsensitive);
        if (!scheme) {
            contributions[r] = Contribution{};
            continue;
        }
        contributions[r] = schemeContribution(*scheme, rows.pensionable, locale, failure);
        if (!contributions[r]) {
            rows.pensionFailure = failure;
            return;
        }
    }
    rows.contributions = contributions;
    for (int r = 0; r < kDeductionRows; ++r) {
        if (contributions[r]) rows.deductionFigures[r] = contributions[r]->employee;
    }
}

// The deductions' totals netted from their figures.
void netDeductions(const PayslipData& data, RowsNetted& rows) {
    for (std::size_t r = 0; r < data.deductions.size(); ++r) {
        const GridRow& deduction = data.deductions[r];
        // An empty row counts as nothing, unless a contribution is worked out into it.
        if (deduction.amount.isEmpty() && !rows.contributions[r]) continue;
        const formula::Decimal& amount = rows.deductionFigures[r];
        if (deduction.flag1) rows.beforeTax += amount;
        if (deduction.flag2) rows.beforeNI += amount;
        if (isYes(data.deductionInputs[r].pens)) rows.pension += amount;
        rows.deductions += amount;
    }
}

}  // namespace

RowsNetted netRows(const PayslipData& data, const CodeLists* schemes, const QLocale& locale) {
    RowsNetted rows;
    for (std::size_t r = 0; r < data.payments.size(); ++r) {
        const GridRow& payment = data.payments[r];
        if (payment.amount.isEmpty()) continue;  // counts as nothing
        const CountedAmount counted = countedAmount(payment.amount);
        if (counted.problem) rows.countable = false;
        const formula::Decimal amount = formula::decimalOf(counted.figure);
        if (payment.flag1) rows.taxable += amount;
        if (payment.flag2) rows.niable += amount;
        if (!payment.name.startsWith(u'*')) rows.payments += amount;
        if (isYes(data.paymentInputs[r].penable)) rows.pensionable += amount;
        for (std::size_t s = 0; s < std::size(kStatutoryPayments); ++s) {
            if (payment.name != kStatutoryPayments[s].name) continue;
            std::optional<formula::Decimal>& paid = rows.statutory[s];
            paid = paid.value_or(formula::Decimal{}) + amount;
        }
    }
    for (std::size_t r = 0; r < data.deductions.size(); ++r) {
        const QString& amount = data.deductions[r].amount;
        if (amount.isEmpty()) continue;
        const CountedAmount counted = countedAmount(amount);
        if (counted.problem) rows.countable = false;
        rows.deductionFigures[r] = formula::decimalOf(counted.figure);
        if (isYes(data.deductionInputs[r].penable)) rows.pensionable -= rows.deductionFigures[r];
    }
    if (schemes && hasPensionRow(data)) workPensions(data, *schemes, locale, rows);
    netDeductions(data, rows);
    return rows;
}

AmountsFound countAmounts(const PayslipData& data, const CodeLists* schemes,
                          const QLocale& locale) {
    AmountsFound found;
    // The period's figures as the calculation nets them, whatever the signs of their rows.
    found.rows = netRows(data, schemes, locale);
    found.countable = found.rows.countable;
    // The figures the calculation brings forward: those the grid shows or was typed over, else
    // those kept. One that cannot be counted keeps Calc off whichever view is shown (a recalled
    // payslip shows it marked in the brought-forward view).
    const bool inGrid =
        data.CumulativesEdited || data.cumulativesView == CumulativesView::BroughtForward;
    for (std::size_t i = 0; i < std::size(kTypedOverPairs); ++i) {
        const ShownPair& pair = kTypedOverPairs[i];
        const CountedAmount figure = countedAmount(
            inGrid ? data.cumulatives[pair.row] : data.toDate[static_cast<int>(pair.pair)][0]);
        if (figure.problem) found.countable = false;
        found.broughtForward[i] = figure;
    }
    return found;
}

namespace {

// Whether a figure worked in decimal reaches the working limit, told its double: the double
// decides wherever it lies further from the limit than it could err (thousandths of a penny at
// this size), and only a figure within a pound of the limit is worked in decimal.
template <typename Exact>
bool reachesLimit(double approximate, Exact exact) {
    const double size = std::abs(approximate);
    if (size < kWorkingLimit - 1) return false;
    if (size > kWorkingLimit + 1) return true;
    return !withinWorkingLimit(exact());
}

}  // namespace

std::optional<QString> figureTooLargeToWork(const PayslipData& data, const AmountsFound& found) {
    const RowsNetted& rows = found.rows;
    if (!withinWorkingLimit(rows.payments)) return u"Total Payments"_qs;
    // A contribution is named as the deduction it is, or as the employer's.
    for (int r = 0; r < kDeductionRows; ++r) {
        const std::optional<Contribution>& contribution = rows.contributions[r];
        if (!contribution) continue;
        const QString& name = data.deductions[r].name;
        if (!withinWorkingLimit(contribution->employee))
            return u"the deduction \""_qs + name + u'"';
        if (!withinWorkingLimit(contribution->employer))
            return u"the employer's contribution to \""_qs + name + u'"';
    }
    // The rows alone: PAYE and NI, which the total shown adds, are not worked yet.
    if (!withinWorkingLimit(rows.deductions)) return u"the sum of the deduction rows"_qs;
    // What the period adds to each figure to date, `added` less `taken`: the payments paid, the
    // taxable and NI-able pay less the deductions taken before them, the pension contributions.
    struct PeriodPart {
        const formula::Decimal* added = nullptr;
        const formula::Decimal* taken = nullptr;
    };
    auto periodPart = [&rows](ToDate pair) -> PeriodPart {
        switch (pair) {
            case ToDate::GrossPay:
                return {&rows.payments};
            case ToDate::TaxGross:
                return {&rows.taxable, &rows.beforeTax};
            case ToDate::EarnForNI:
                return {&rows.niable, &rows.beforeNI};
            case ToDate::PensionEE:
                return {&rows.pension};
            default:
                return {};
        }
    };
    for (std::size_t i = 0; i < std::size(kTypedOverPairs); ++i) {
        const ShownPair& shown = kTypedOverPairs[i];
        const CountedAmount& figure = found.broughtForward[i];
        const QString& label = data.cumulativeLabels[shown.row];
        if (figure.problem == AmountProblem::TooLarge || !withinWorkingLimit(figure.figure))
            return label + u" B/F"_qs;
        const PeriodPart part = periodPart(shown.pair);
        // The period's part in double precision, and exactly when that cannot decide.
        const double approximate = (part.added ? formula::doubleOf(*part.added) : 0) -
                                   (part.taken ? formula::doubleOf(*part.taken) : 0);
        auto exact = [&part] {
            formula::Decimal period = part.added ? *part.added : formula::Decimal{};
            return part.taken ? period - *part.taken : period;
        };
        if (reachesLimit(figure.figure + approximate,
                         [&] { return formula::decimalOf(figure.figure) + exact(); }))
            return label + u" to date"_qs;
        // The period's taxable and NI-able pay are worked on their own too.
        if (reachesLimit(approximate, exact)) return label + u" this period"_qs;
    }
    return std::nullopt;
}

}  // namespace levyline::payslip
