#pragma once

#include <array>
#include <optional>

#include <QString>

#include "payslip/amounts.h"
#include "payslip/payslip.h"

namespace levyline::payslip {

// A colour as red, green and blue from 0 to 255, so that the model needs no GUI type.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct MarkerColours {
    Rgb background;
    Rgb text;
    friend bool operator==(const MarkerColours&, const MarkerColours&) = default;
};

// Told after every handler of the row panel that changed what it shows, whether it is open, or a
// row's inputs, amount or kind.
class RowPanelObserver {
  public:
    virtual ~RowPanelObserver() = default;
    virtual void changed() {}
};

// The colours of a payment row's marker tell how its amount was made: black on white for an
// amount typed in the grid, white on blue from hours and rates, white on magenta from a salary.
MarkerColours markerColours(RowKind kind);

// The options panel of the payment rows: it works a row's amount out from hours × rate ×
// multiplier or from a salary scaled by days or hours, keeps the inputs in the row's
// `PaymentInputs` and writes the amount into the row, both as plain decimals ("2000") whatever
// the locale while its value labels show money ("2,000.00"). It holds what the panel shows (the
// open row, the tab, the texts of its fields and value labels); the window only shows it and hands
// it the user's edits. It acts on the payslip through the payslip's public handlers only.
class RowPanel {
  public:
    enum class Tab { HoursRates, Salary };

    // The panel's texts, in the order opening a row loads them. `Value` and `SalaryValue` are
    // the value labels; the user types into the others.
    enum class Text {
        Rate,          // txtRate
        HoursUnits,    // txtHoursUnits
        Value,         // lblValue
        Multiplier,    // txtMultiplier
        Hours,         // txtHours
        Salary,        // txtSalary
        Days,          // txtDays
        WorkingDays,   // txtWorkingDays
        WorkingHours,  // txtWorkingHours
        SalaryValue,   // lblSalaryValue
    };
    static constexpr int kTextCount = 10;

    explicit RowPanel(Payslip& payslip);
    RowPanel(const RowPanel&) = delete;
    RowPanel& operator=(const RowPanel&) = delete;

    // The panel's widget; none when null.
    void setObserver(RowPanelObserver* observer) { observer_ = observer; }

    // A click on the marker of payment row `row`: the panel opens on that row (or moves to it
    // from another row, dropping what was typed there), loads the row's inputs and selects the
    // tab the row was committed on. Any other index (the header cell above the markers) changes
    // nothing.
    void open(int row);
    // The tab strip: the tab chosen decides which tab OK commits.
    void selectTab(Tab tab);
    // The user's edit of a field; the value labels take no edits. The value of the field's tab
    // follows at once.
    void edit(Text field, const QString& text);
    // OK: the shown tab's inputs and value go into the open row, the amount into the payments
    // grid, the row takes that tab's kind, the panel closes, the results are cleared and the
    // header validated. While a field of the shown tab is marked, nothing is written and the
    // panel stays open.
    void ok();
    // Reset: the row's amount and inputs are cleared (its multiplier, working days and working
    // hours stay), the row becomes a typed row again; then as OK.
    void resetRow();
    // Cancel and the "<" of the bar: the panel closes; nothing is written.
    void cancel();
    // To be called after every new payslip (a new-payslip `Payslip::Reset`: start-up, New, before a
    // recall): a new payslip empties the Hours/Rates value label. The panel stays as it is.
    void payslipCleared();

    bool isOpen() const { return open_; }
    // The row opened last, -1 before the first opening; closing the panel keeps it.
    int row() const { return row_; }
    Tab tab() const { return tab_; }
    const QString& text(Text field) const { return texts_[static_cast<int>(field)]; }
    // Why a field's text cannot be counted, as a grid cell is marked for it ("1,2,3", "12,");
    // nothing for a figure and an empty field. For a value label, why the grids would refuse the
    // amount OK writes from it: a value of ten million million pounds or more is too large, shown
    // whole, and one past what a double holds is too large and shows nothing.
    std::optional<AmountProblem> problem(Text field) const;
    // Whether OK writes the row: no field or value of the shown tab is marked.
    bool canCommit() const;
    // The marker colours of payment row `row` (0 to 13) from the row's kind.
    MarkerColours markerColours(int row) const;

  private:
    CountedAmount figure(Text field) const;
    void setText(Text field, const QString& text);
    void changed(Text field);
    void workOutHoursRates();
    void workOutSalary(Text count, Text divisor);
    void workOutSalaryByShownBasis();
    void showValue(Text label, double value);
    bool& overflowed(Text label) {
        return label == Text::Value ? valueOverflowed_ : salaryValueOverflowed_;
    }
    bool overflowed(Text label) const {
        return label == Text::Value ? valueOverflowed_ : salaryValueOverflowed_;
    }
    void commitRow(const PaymentInputs& inputs, const QString& amount);
    void afterCommit();
    void notify();

    Payslip& payslip_;
    std::array<QString, kTextCount> texts_;
    Tab tab_ = Tab::HoursRates;
    bool open_ = false;
    // Whether a value label was emptied by a value past what a double holds.
    bool valueOverflowed_ = false;
    bool salaryValueOverflowed_ = false;
    int row_ = -1;
    RowPanelObserver* observer_ = nullptr;
};

}  // namespace levyline::payslip
