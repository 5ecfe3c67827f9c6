#pragma once

#include <array>

#include <QString>
#include <QStringList>

#include "payslip/printed_layouts.h"
#include "payslip/services.h"

namespace levyline::payslip {

// Told after every change of what the Options window shows.
class OptionsObserver {
  public:
    virtual ~OptionsObserver() = default;
    virtual void changed() {}
};

// The Options window without its widgets: the one writer of the user's defaults. It reads the
// seventeen settings when made, holds what the window shows while the user edits, and writes
// them all on OK. Nothing on screen changes when it saves: each reader of a setting reads it
// again at its own time (start-up, a new payslip, the P45 calculator's New, printing).
class Options {
  public:
    // The tab the payslip window opens on; neither when both settings are "False".
    enum class DefaultFunction { None, P45Calculator, Payslip };

    // The drop-down lists.
    enum class List { P45Frequency, P45TaxYear, Frequency, TaxYear, NICode };
    static constexpr int kListCount = 5;

    // The text boxes. `TaxBasis` and `NIMethod` take no typing: a click toggles them.
    enum class Text {
        P45TaxCode,
        TaxCode,
        TaxBasis,
        NIMethod,
        WorkingDays,
        WorkingHours,
        PayGroup,
        CoName,
    };
    static constexpr int kTextCount = 8;

    // Reads the settings (`LoadOptions`) and checks the tax codes and working days and hours.
    explicit Options(Settings& settings);
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;

    // The window; none when null.
    void setObserver(OptionsObserver* observer) { observer_ = observer; }

    // The entries a list offers, in its order. The NI list has no "X ": the payslip offers that
    // letter, but it is no default a user can choose.
    static const QStringList& items(List list);
    QString choice(List list) const { return choices_[index(list)]; }
    // An entry chosen; a text the list does not offer changes nothing. A new payslip frequency
    // moves a week 1/month 1 basis to that frequency's basis.
    void choose(List list, const QString& item);

    QString text(Text box) const { return texts_[index(box)]; }
    // Typing into a box; the basis and the NI method take none.
    void edit(Text box, const QString& text);
    // Leaving a box: a tax code turns to upper case.
    void leave(Text box);
    // A click on the basis: cumulative ("") becomes the week 1/month 1 basis of the payslip
    // frequency ("W1", "W2", "W4", "M1"), and that becomes cumulative again.
    void toggleTaxBasis();
    // A click on the NI method: "Exact" becomes "Table", anything else "Exact".
    void toggleNIMethod();

    DefaultFunction defaultFunction() const { return function_; }
    void chooseFunction(DefaultFunction function);
    PayslipLayout payslipLayout() const { return layout_; }
    void chooseLayout(PayslipLayout layout);

    // The logo path OK will save; "" for no logo.
    QString logoPath() const { return logoPath_; }
    // The file chooser's answer: a path becomes the pending logo path. An empty answer (the
    // chooser was cancelled or failed) keeps the path as it was.
    void logoChosen(const QString& fileName);
    // Reset Logo: no logo, saved only by OK.
    void resetLogo();

    // A yellow box: a tax code that is no tax code, working days or hours that are no count
    // (isWorkingCount: "2,50", "ten", "0").
    bool marked(Text box) const;
    // OK is enabled only while both tax codes are valid and both counts are counts.
    bool okEnabled() const {
        return taxCodeValid_ && p45TaxCodeValid_ && workingDaysValid_ && workingHoursValid_;
    }

    // OK: writes the seventeen settings in their order, all or none. The tax codes are saved
    // trimmed and in upper case, however their boxes were left; working days and hours as typed
    // ("1,950"), as a payment row keeps them. Does nothing while OK is disabled. False when nothing
    // was saved; `failure` then says why when the settings could not be written.
    bool SaveOptions(QString* failure = nullptr) const;

  private:
    static constexpr std::size_t index(List list) { return static_cast<std::size_t>(list); }
    static constexpr std::size_t index(Text box) { return static_cast<std::size_t>(box); }

    void LoadOptions();
    void CheckTaxCodes();
    void CheckWorkingCounts();
    void setText(Text box, const QString& text);
    void notify();

    Settings& settings_;
    std::array<QString, kListCount> choices_;
    std::array<QString, kTextCount> texts_;
    DefaultFunction function_ = DefaultFunction::None;
    PayslipLayout layout_ = kDefaultPayslipLayout;
    QString logoPath_;
    bool taxCodeValid_ = false;
    bool p45TaxCodeValid_ = false;
    bool workingDaysValid_ = false;
    bool workingHoursValid_ = false;
    OptionsObserver* observer_ = nullptr;
};

}  // namespace levyline::payslip
