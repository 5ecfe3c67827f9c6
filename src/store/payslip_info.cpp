#include "store/payslip_info.h"

#include <QStringView>

#include "payslip/amounts.h"
#include "payslip/characters.h"
#include "payslip/tax_calendar.h"

namespace levyline::store {
namespace {

using payslip::Field;

const QString kNothingToUpdate = QStringLiteral(
    "No stored payslip is on screen, so there is nothing to update. Recall the payslip first, "
    "or store it as a new one.");

// The boxes whose changes run the entry check; department and pay group are free text.
bool isChecked(InfoBox box) {
    return box != InfoBox::Department && box != InfoBox::PayGroup;
}

QString trimmedOfBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ') ++first;
    while (last > first && text[last - 1] == u' ') --last;
    return text.mid(first, last - first);
}

}  // namespace

PayslipInfo::PayslipInfo(payslip::Payslip& payslip, PayslipBook& book, StoreRequests& requests,
                         payslip::Messages& messages, const payslip::Settings& settings)
    : payslip_(payslip), book_(book), requests_(requests), messages_(messages) {
    const payslip::PayslipHeader& header = payslip_.data().header;
    texts_[index(InfoBox::Title)] = header.Title;
    texts_[index(InfoBox::Initials)] = header.Initials;
    texts_[index(InfoBox::Surname)] = header.Surname;
    texts_[index(InfoBox::Ref)] = header.Ref_Number;
    texts_[index(InfoBox::NINumber)] = header.NI_Number;
    texts_[index(InfoBox::Department)] = header.Department;
    texts_[index(InfoBox::PayDate)] = header.Payment_Date;
    // A payslip's own pay group is shown once it has a payment date; a new payslip starts with
    // the user's default.
    texts_[index(InfoBox::PayGroup)] =
        !header.Pay_Group.isEmpty() && !header.Payment_Date.isEmpty()
            ? header.Pay_Group
            : settings.value(QStringLiteral("PayGroup"), QStringLiteral("Your Pay Group"));
    // A box that opens empty keeps its opening mark, which is what the check gives it.
    ValidateInfo();
}

const QStringList& PayslipInfo::titles() {
    static const QStringList list = {
        QStringLiteral("Mr"),   QStringLiteral("Mrs"),   QStringLiteral("Ms."),
        QStringLiteral("Miss"), QStringLiteral("Prof."), QStringLiteral("Doctor"),
        QStringLiteral("Lord"), QStringLiteral("Lady"),
    };
    return list;
}

int PayslipInfo::limit(InfoBox box) {
    switch (box) {
        case InfoBox::Title:
            return kTitleLimit;
        case InfoBox::Initials:
            return 4;
        case InfoBox::NINumber:
            return 9;
        case InfoBox::PayDate:
            return 10;
        case InfoBox::Surname:
        case InfoBox::Ref:
        case InfoBox::Department:
        case InfoBox::PayGroup:
            break;
    }
    return 50;
}

void PayslipInfo::setText(InfoBox box, const QString& text) {
    // Whole characters within the box's limit, as the box shows them, so that what is stored is
    // what was entered.
    const QString kept = payslip::leftCharacters(payslip::withWholeCharacters(text), limit(box));
    const bool changed = texts_[index(box)] != kept;
    texts_[index(box)] = kept;
    // The box shows more than it keeps: it is shown what it keeps.
    if (kept != text && observer_ != nullptr) observer_->textChanged(box);
    if (changed && isChecked(box)) ValidateInfo();
}

void PayslipInfo::write(InfoBox box, const QString& text) {
    if (texts_[index(box)] == text) return;
    texts_[index(box)] = text;
    if (observer_ != nullptr) observer_->textChanged(box);
    if (isChecked(box)) ValidateInfo();
}

bool PayslipInfo::acceptsTitleKey(char16_t code) const {
    constexpr char16_t kBackspace = 8;
    return code == kBackspace || payslip::characterCount(text(InfoBox::Title)) < kTitleLimit;
}

void PayslipInfo::leave(InfoBox box) {
    switch (box) {
        case InfoBox::Initials:
        case InfoBox::NINumber:
            write(box, text(box).toUpper());
            break;
        case InfoBox::Surname:
            write(box, capitalisedSurname(text(box)));
            break;
        default:
            break;
    }
}

void PayslipInfo::Clear() {
    for (int box = 0; box < kInfoBoxCount; ++box) write(static_cast<InfoBox>(box), QString());
}

void PayslipInfo::ValidateInfo() {
    bool allValid = true;
    // A text of blanks counts as filled.
    for (InfoBox box : {InfoBox::Title, InfoBox::Initials, InfoBox::Surname, InfoBox::Ref}) {
        marks_[index(box)] = text(box).isEmpty();
        if (marked(box)) allValid = false;
    }
    marks_[index(InfoBox::PayDate)] =
        !paymentDateOf(text(InfoBox::PayDate), payslip_.locale()).isValid();
    if (marked(InfoBox::PayDate)) allValid = false;
    const bool niPasses = isNINumber(text(InfoBox::NINumber), payslip_.locale());
    marks_[index(InfoBox::NINumber)] = !niPasses;
    okEnabled_ = niPasses && allValid;
    if (observer_ != nullptr) observer_->marksChanged();
}

void PayslipInfo::OK() {
    if (!okEnabled_) return;
    payslip::PayslipHeader header;
    header.Title = text(InfoBox::Title);
    header.Initials = text(InfoBox::Initials);
    header.Surname = text(InfoBox::Surname);
    header.Ref_Number = text(InfoBox::Ref);
    header.NI_Number = text(InfoBox::NINumber);
    header.Department = text(InfoBox::Department);
    header.Payment_Date = text(InfoBox::PayDate);
    header.Pay_Group = text(InfoBox::PayGroup);
    payslip_.setHeader(header);
    runRequest();
    // After the store: a store keeps the payslip date it was calculated with.
    showPayslipDate();
}

void PayslipInfo::runRequest() {
    // One request per OK, the update first.
    if (requests_.UpdateRequested) {
        requests_.UpdateRequested = false;
        // The dialog is still open: asking for it again would only open it inside itself.
        if (payslip_.data().CurrentPayslipID == 0) {
            messages_.show(kNothingToUpdate, payslip::MessageIcon::Exclamation);
            return;
        }
        book_.UpdatePayslip(requests_);
    } else if (requests_.StoreRequested) {
        requests_.StoreRequested = false;
        book_.StorePayslip(requests_);
    }
}

// The payment date becomes the payslip date only as a full date of the period's own days: the
// engines read the payslip date, and a date of another period would take that period's figures.
void PayslipInfo::showPayslipDate() {
    const QDate date = paymentDateOf(text(InfoBox::PayDate), payslip_.locale());
    if (!date.isValid()) return;
    payslip::TaxCalendar& calendar = payslip_.calendar();
    const QString shortDate = calendar.dateText(date);
    const int period = payslip::wholeNumber(payslip_.text(Field::Period), payslip_.locale());
    if (!calendar
             .payDateProblem(shortDate, payslip_.text(Field::Frequency), period,
                             payslip_.text(Field::TaxYear))
             .isEmpty()) {
        return;
    }
    payslip_.setText(Field::PayslipDate, shortDate);
}

bool PayslipInfo::isNINumber(const QString& text, const QLocale& locale) {
    if (text.size() != 9) return false;
    return !payslip::isNumeric(text.left(2), locale) &&
           payslip::isNumeric(text.mid(2, 6), locale) &&
           !payslip::isNumeric(text.mid(8, 1), locale);
}

QDate PayslipInfo::paymentDateOf(const QString& text, const QLocale& locale) {
    if (text.size() < 8) return {};
    // Day and month of one or two digits, in the locale's order.
    QString pattern = payslip::ShortDatePattern(locale);
    pattern.replace(QStringLiteral("dd"), QStringLiteral("d"))
        .replace(QStringLiteral("MM"), QStringLiteral("M"));
    QString twoDigitPattern = pattern;
    twoDigitPattern.replace(QStringLiteral("yyyy"), QStringLiteral("yy"));
    const QDate twoDigitYear = QDate::fromString(text, twoDigitPattern);
    // A two-digit year is this century's.
    if (twoDigitYear.isValid()) return twoDigitYear.addYears(100);
    return QDate::fromString(text, pattern);
}

QString PayslipInfo::capitalisedSurname(const QString& text) {
    QString result;
    for (const QString& word : text.split(u' ')) {
        if (!word.isEmpty()) result += word.left(1).toUpper() + word.mid(1).toLower();
        result += u' ';
    }
    return trimmedOfBlanks(result);
}

}  // namespace levyline::store
