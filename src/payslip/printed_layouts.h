#pragma once

#include <cstddef>
#include <iterator>

namespace levyline::payslip {

// The printed payslip layouts, a row each: the print dialog and the Options window offer their
// buttons in this order, numbered from 0 ("optStyle_0", "OptPayslip_0"), the saved default
// (setting "Payslip", read by `savedPayslipLayout`) keeps a layout as its value, and the print
// layer draws each with its own function (`print::layoutOf`). A new layout is a value here, a row
// of `kPayslipLayouts` and a `case` in `print::layoutOf`.
enum class PayslipLayout { Modern, Classic, Standard };

struct PayslipLayoutRow {
    PayslipLayout layout;
    // Its value in the setting "Payslip".
    const char16_t* setting;
    // The captions of its buttons in the print dialog and in the Options window. They are kept
    // here rather than beside the dialogs so that a layout is added in one row: each dialog makes
    // a button of every row.
    const char16_t* printCaption;
    const char16_t* optionsCaption;
};

inline constexpr PayslipLayoutRow kPayslipLayouts[] = {
    {PayslipLayout::Modern, u"0", u"Modern (Portrait)", u"Modern Portrait"},
    {PayslipLayout::Classic, u"1", u"Classic", u"Classic"},
    {PayslipLayout::Standard, u"2", u"Standard", u"Standard"},
};
inline constexpr std::size_t kPayslipLayoutCount = std::size(kPayslipLayouts);

// The layout of a setting that names none, or of no setting.
inline constexpr PayslipLayout kDefaultPayslipLayout = PayslipLayout::Standard;

// A layout's place in the list, which is its buttons' number.
constexpr std::size_t indexOf(PayslipLayout layout) {
    return static_cast<std::size_t>(layout);
}
constexpr bool listedInOrder() {
    for (std::size_t index = 0; index < kPayslipLayoutCount; ++index) {
        if (indexOf(kPayslipLayouts[index].layout) != index) return false;
    }
    return true;
}
static_assert(listedInOrder(), "one row per layout, in the order of PayslipLayout");

constexpr const PayslipLayoutRow& rowOf(PayslipLayout layout) {
    return kPayslipLayouts[indexOf(layout)];
}

}  // namespace levyline::payslip
