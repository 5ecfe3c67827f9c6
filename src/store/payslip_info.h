#pragma once

#include <array>

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include "payslip/payslip.h"
#include "payslip/services.h"
#include "store/payslip_book.h"

namespace levyline::store {

// The boxes of the payslip information dialog, in the order the dialog shows them.
enum class InfoBox { Title, Initials, Surname, Ref, NINumber, Department, PayDate, PayGroup };
inline constexpr int kInfoBoxCount = 8;

// What a window showing the information is told of.
class PayslipInfoObserver {
  public:
    virtual ~PayslipInfoObserver() = default;
    // A box's text was rewritten (leaving a box, Clear).
    virtual void textChanged(InfoBox) {}
    // The yellow marks or the OK button changed.
    virtual void marksChanged() {}
};

// The employee's details of the payslip on screen as the information dialog edits them: the
// required entries are marked until they are filled and valid, and OK writes them into the
// payslip header and carries out a store or an update that waits for them. The dialog is made
// afresh on every opening, so leaving it without OK changes nothing.
class PayslipInfo {
  public:
    // `requests` are the store and update that wait for the OK; they outlive the dialog.
    PayslipInfo(payslip::Payslip& payslip, PayslipBook& book, StoreRequests& requests,
                payslip::Messages& messages, const payslip::Settings& settings);

    void setObserver(PayslipInfoObserver* observer) { observer_ = observer; }

    // The titles offered in the title list.
    static const QStringList& titles();
    static constexpr int kTitleLimit = 10;
    // The most characters each box takes, a character held as two UTF-16 units counted as one.
    static int limit(InfoBox box);

    const QString& text(InfoBox box) const { return texts_[index(box)]; }
    // Whether the box is marked yellow: a required entry that is missing or malformed.
    bool marked(InfoBox box) const { return marks_[index(box)]; }
    bool okEnabled() const { return okEnabled_; }

    // A box's text as typed or chosen. The box keeps whole characters up to its limit, a stray
    // half of a character as the replacement character; when that is not what it shows, it is
    // told to show what it keeps.
    void setText(InfoBox box, const QString& text);
    // A character typed into the title box (8 is backspace): false when it is refused, which
    // the user hears as a beep.
    bool acceptsTitleKey(char16_t code) const;
    // The focus leaves a box: initials and NI number go to upper case, the surname's words are
    // capitalised.
    void leave(InfoBox box);
    // Empties every box; the header stays as it is.
    void Clear();
    // Writes the details into the header, runs the store or update that waits for them and
    // shows the payment date as the payslip date when it belongs to the period.
    void OK();

    // The entry tests, as the boxes apply them.
    static bool isNINumber(const QString& text, const QLocale& locale);
    // A payment date of at least 8 characters, day, month and year in the locale's order with a
    // two- or four-digit year (two digits are 2000 plus them); an invalid date otherwise.
    static QDate paymentDateOf(const QString& text, const QLocale& locale);
    // Each blank-separated word capitalised, the blanks inside kept, the ends trimmed.
    static QString capitalisedSurname(const QString& text);

  private:
    static constexpr int index(InfoBox box) { return static_cast<int>(box); }
    void write(InfoBox box, const QString& text);
    // Checks the entries and marks them; runs after every change of a checked box.
    void ValidateInfo();
    void runRequest();
    void showPayslipDate();

    payslip::Payslip& payslip_;
    PayslipBook& book_;
    StoreRequests& requests_;
    payslip::Messages& messages_;
    std::array<QString, kInfoBoxCount> texts_;
    // Every required box starts marked, OK disabled, until the check passes.
    std::array<bool, kInfoBoxCount> marks_{true, true, true, true, true, false, true, false};
    bool okEnabled_ = false;
    PayslipInfoObserver* observer_ = nullptr;
};

}  // namespace levyline::store
