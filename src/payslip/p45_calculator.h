#pragma once

#include <array>
#include <optional>

#include <QLocale>
#include <QString>
#include <QStringList>

#include "payslip/engine_access.h"
#include "payslip/services.h"
#include "payslip/tax_calendar.h"
#include "payslip/tax_years.h"

namespace levyline::payslip {

struct P45Services {
    Messages& messages;
    Clipboard& clipboard;
    const Settings& settings;
    EngineFactory& engines;
    QLocale locale;
};

// Told after every operation of the calculator, so that the window can show it again.
class P45Observer {
  public:
    virtual ~P45Observer() = default;
    virtual void changed() {}
};

// The "'P45' Calculator" tab without its widgets: the income tax due to date for a new employee
// from the figures of a P45 (tax year, pay frequency, period, tax code, total pay and, optionally,
// total tax to date). The window shows what this model holds and hands it the user's edits.
class P45Calculator {
  public:
    enum class Field { TaxCode, TotalPay, TotalTax, Period, PayDate };

    explicit P45Calculator(P45Services services);

    void setObserver(P45Observer* observer) { observer_ = observer; }

    QString text(Field field) const { return texts_[index(field)]; }
    // An edit of a field; its change handling runs only when the text actually changes. The
    // period field holds at most two characters.
    void setText(Field field, const QString& text);
    // Leaving a field: the tax code turns to upper case, the two totals take the money picture
    // (a total that is no number stays as typed).
    void leave(Field field);

    // The tab opens on Monthly until the defaults choose another.
    PayFrequency frequency() const { return frequency_; }
    // A click on a frequency button.
    void chooseFrequency(PayFrequency frequency);

    // The chosen tax year ("08/09"), empty until the list is filled.
    QString taxYear() const { return taxYear_; }
    QStringList taxYears() const { return taxYears_; }
    // A click on an entry of the tax-year list: the year's standard code, then the date span and
    // the validation. A text that is not in the list is ignored.
    void chooseTaxYear(const QString& taxYear);
    // The standard tax code of a tax year ("543L" for "08/09"); empty for any other text.
    static QString standardTaxCode(const QString& taxYear);

    // The saved P45 defaults as start-up and a new payslip apply them: the frequency, the tax
    // year (only the first time, when the list is filled) and the tax code. Start-up validates
    // afterwards.
    void loadDefaults();
    // The New button: the saved defaults again, the figures, the period and the result cleared
    // (the pay date is kept), then the validation.
    void New();

    // Marks the invalid fields and enables Calculate only when every field it needs is valid.
    bool ValidateP45Input();
    // The first and last day of the period on show, and the date the engine is given.
    void UpdateP45DateSpan();
    // The Calculate button: does nothing while it is disabled.
    void Calculate();
    // The copy tool while this tab is shown: a summary of the inputs and the result.
    void CopyP45();

    // What the tab shows.
    QString result() const { return result_; }
    QString dateSpan() const { return dateSpan_; }
    bool dateSpanVisible() const { return dateSpanVisible_; }
    bool payDateVisible() const { return payDateVisible_; }
    // The note on the last weekly, fortnightly and four-weekly periods, shown for periods 53, 54
    // and 56.
    bool infoVisible() const;
    static QString infoText();
    bool calculateEnabled() const { return calculateEnabled_; }
    // The caption of the period field: "Tax Week No.", "Tax Period No." or "Tax Month No.".
    QString taxNumberCaption() const;
    // A yellow field: its text is not acceptable.
    bool marked(Field field) const { return marks_[index(field)]; }
    // Why the pay date keeps Calculate disabled, for the field's tool-tip; empty when it does not.
    QString payDateProblem() const { return payDateProblem_; }

    // The date of the period that the engine is given as its payslip date; empty until a period
    // has been shown. Only the tests read it, to hold the period to the date the engine is given.
    QString P45PayslipDate() const { return payslipDate_; }
    // Whether the engine takes its parameters as at the first day of the tax year: four-weekly
    // period 8, the period that can straddle the 18 May change of the tax tables.
    bool BogeCondition() const { return bogeCondition_; }

  private:
    class Notice;
    static constexpr std::size_t index(Field field) { return static_cast<std::size_t>(field); }

    // The saved defaults chosen as a program would: the handling runs only on a change.
    void selectFrequency(PayFrequency frequency);
    void selectSavedFrequency();
    void selectTaxYear(const QString& taxYear);
    void frequencyChosen();
    void taxYearChosen();
    // Any change of an input: the result of the inputs before it goes.
    void inputChanged();
    // The figure of a money field, in the user's number format ("£1,234.50" included).
    std::optional<double> figure(Field field) const;

    P45Services services_;
    P45Observer* observer_ = nullptr;
    int notices_ = 0;
    TaxCalendar calendar_;

    std::array<QString, 5> texts_;
    std::array<bool, 5> marks_{};
    PayFrequency frequency_ = PayFrequency::Monthly;
    QString taxYear_;
    QStringList taxYears_;
    QString result_;
    QString dateSpan_;
    bool dateSpanVisible_ = false;
    bool payDateVisible_ = false;
    bool calculateEnabled_ = false;
    QString payslipDate_;
    QString payDateProblem_;
    bool bogeCondition_ = false;
};

}  // namespace levyline::payslip
