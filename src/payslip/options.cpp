/*
 * Holds the Options window's state apart from its widgets. The constructor loads each stored
 * setting into the list choices, text boxes, default function, logo path and layout, then runs
 * both validity checks. After that, each edit method changes that state, reruns the checks its box
 * affects and calls notify so the observer can redraw. SaveOptions writes every value back in one
 * batch, and only while okEnabled holds.
 */
#include "payslip/options.h"

#include "payslip/code_checks.h"
#include "payslip/defaults.h"
#include "payslip/tax_years.h"

namespace levyline::payslip {

namespace {

// The exact texts stored for the two option-button settings; LoadOptions compares against kTrue,
// so any other stored text counts as not selected.
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

QString booleanText(bool value) {
    return value ? kTrue : kFalse;
}

// The week 1/month 1 basis of a frequency's text; empty for no frequency.
QString weekOneBasisOf(const QString& frequencyText) {
    const std::optional<PayFrequency> frequency = frequencyOf(frequencyText);
    return frequency ? weekOneBasis(*frequency) : QString();
}

// The settings key behind each list and box.
const QString& keyOf(Options::List list) {
    // Indexed by the enum's value, so this order must match the order of Options::List; adding a
    // list means adding its key at the same position.
    static const QString keys[] = {u"P45Frequency"_qs, u"P45TaxYear"_qs, u"Frequency"_qs,
                                   u"TaxYear"_qs, u"NICode"_qs};
    return keys[static_cast<int>(list)];
}

// Indexed like keyOf(List): the order must match Options::Text, from P45TaxCode through CoName.
const QString& keyOf(Options::Text box) {
    static const QString keys[] = {u"P45TaxCode"_qs, u"TaxCode"_qs,     u"TaxBasis"_qs,
                                   u"NIMethod"_qs,   u"WorkingDays"_qs, u"WorkingHours"_qs,
                                   u"PayGroup"_qs,   u"CoName"_qs};
    return keys[static_cast<int>(box)];
}

bool isTaxCode(Options::Text box) {
    return box == Options::Text::TaxCode || box == Options::Text::P45TaxCode;
}

}  // namespace

// LoadOptions must run first, because both checks read the texts it fills in.
Options::Options(Settings& settings) : settings_(settings) {
    LoadOptions();
    CheckTaxCodes();
    CheckWorkingCounts();
}

const QStringList& Options::items(List list) {
    // Built on the first call and reused afterwards, so the NI list removes "X " only once.
    static const QStringList niCodes = [] {
        QStringList codes = niCodeTexts();
        codes.removeAll(u"X "_qs);
        return codes;
    }();
    switch (list) {
        case List::P45Frequency:
        case List::Frequency:
            return frequencyTexts();
        case List::P45TaxYear:
        case List::TaxYear:
            return taxYearTexts();
        case List::NICode:
            break;
    }
    return niCodes;
}

void Options::LoadOptions() {
    // Only a list's own entries are shown, so a stored text the list does not offer (an "X " NI
    // letter, say) shows the key's default, and that is what OK saves.
    const auto readList = [this](List list) {
        const QString stored = readSetting(settings_, keyOf(list));
        // For example, a stored NI letter "X " is not in items(NICode), so the key's default is
        // used instead.
        choices_[index(list)] = items(list).contains(stored) ? stored : settingDefault(keyOf(list));
    };
    const auto readText = [this](Text box) {
        texts_[index(box)] = readSetting(settings_, keyOf(box));
    };

    // Two option buttons of one group: a later "True" takes the selection from an earlier one.
    function_ = DefaultFunction::None;
    if (readSetting(settings_, u"P45"_qs) == kTrue) function_ = DefaultFunction::P45Calculator;
    if (readSetting(settings_, u"PayslipScreen"_qs) == kTrue) function_ = DefaultFunction::Payslip;
    readList(List::P45Frequency);
    readList(List::P45TaxYear);
    readText(Text::P45TaxCode);
    readList(List::Frequency);
    readList(List::TaxYear);
    readText(Text::TaxCode);
    readText(Text::TaxBasis);
    readList(List::NICode);
    readText(Text::NIMethod);
    readText(Text::WorkingDays);
    readText(Text::WorkingHours);
    readText(Text::PayGroup);
    readText(Text::CoName);
    logoPath_ = readSetting(settings_, u"LogoPath"_qs);
    layout_ = savedPayslipLayout(settings_);
}

bool Options::SaveOptions(QString* failure) const {
    // A disabled OK writes nothing, and failure is left untouched in that case.
    if (!okEnabled()) return false;
    std::vector<SettingWrite> writes;
    const auto writeList = [this, &writes](List list) {
        writes.push_back({keyOf(list), choice(list)});
    };
    const auto writeText = [this, &writes](Text box) {
        const QString& typed = text(box);
        // Only the two tax-code boxes are normalised, so " 1250l" is saved as "1250L"; every other
        // box is saved exactly as typed.
        writes.push_back({keyOf(box), isTaxCode(box) ? typed.trimmed().toUpper() : typed});
    };

    writes.push_back({u"P45"_qs, booleanText(function_ == DefaultFunction::P45Calculator)});
    writes.push_back({u"PayslipScreen"_qs, booleanText(function_ == DefaultFunction::Payslip)});
    writeList(List::P45Frequency);
    writeList(List::P45TaxYear);
    writeText(Text::P45TaxCode);
    writeList(List::Frequency);
    writeList(List::TaxYear);
    writeText(Text::TaxCode);
    writeText(Text::TaxBasis);
    writeList(List::NICode);
    writeText(Text::NIMethod);
    writeText(Text::WorkingDays);
    writeText(Text::WorkingHours);
    writeText(Text::PayGroup);
    writeText(Text::CoName);
    writes.push_back({u"LogoPath"_qs, logoPath_});
    writes.push_back({u"Payslip"_qs, QString::fromUtf16(rowOf(layout_).setting)});
    // One save of all seventeen: a store that fails half way must not keep half of them.
    return settings_.save(writes, failure);
}

void Options::CheckTaxCodes() {
    taxCodeValid_ = IsValidTaxCode(text(Text::TaxCode));
    p45TaxCodeValid_ = IsValidTaxCode(text(Text::P45TaxCode));
}

void Options::CheckWorkingCounts() {
    workingDaysValid_ = isWorkingCount(text(Text::WorkingDays));
    workingHoursValid_ = isWorkingCount(text(Text::WorkingHours));
}

// Only the four checked boxes can be marked; every other box always returns false.
bool Options::marked(Text box) const {
    if (box == Text::TaxCode) return !taxCodeValid_;
    if (box == Text::P45TaxCode) return !p45TaxCodeValid_;
    if (box == Text::WorkingDays) return !workingDaysValid_;
    if (box == Text::WorkingHours) return !workingHoursValid_;
    return false;
}

void Options::choose(List list, const QString& item) {
    if (!items(list).contains(item)) return;
    choices_[index(list)] = item;
    // Only a week 1/month 1 basis follows the new payslip frequency; a cumulative basis (empty)
    // stays empty, and a P45 frequency change leaves the basis alone.
    if (list == List::Frequency && !text(Text::TaxBasis).isEmpty())
        texts_[index(Text::TaxBasis)] = weekOneBasisOf(item);
    notify();
}

void Options::edit(Text box, const QString& text) {
    // These two boxes change only through their toggle methods.
    if (box == Text::TaxBasis || box == Text::NIMethod) return;
    setText(box, text);
    notify();
}

void Options::leave(Text box) {
    if (!isTaxCode(box)) return;
    // setText reruns the tax-code check, so the validity always matches the upper-cased text.
    setText(box, text(box).toUpper());
    notify();
}

void Options::setText(Text box, const QString& text) {
    texts_[index(box)] = text;
    // Both tax codes are rechecked whichever one changed; the cost is small and it keeps the two
    // flags current.
    if (isTaxCode(box)) CheckTaxCodes();
    if (box == Text::WorkingDays || box == Text::WorkingHours) CheckWorkingCounts();
}

void Options::toggleTaxBasis() {
    QString& basis = texts_[index(Text::TaxBasis)];
    // If the frequency text names no known frequency, weekOneBasisOf returns empty, and the basis
    // stays cumulative.
    basis = basis.isEmpty() ? weekOneBasisOf(choice(List::Frequency)) : QString();
    notify();
}

void Options::toggleNIMethod() {
    QString& method = texts_[index(Text::NIMethod)];
    // Any text other than "Exact", including an empty stored value, becomes "Exact" on the first
    // click.
    method = method == u"Exact" ? u"Table"_qs : u"Exact"_qs;
    notify();
}

void Options::chooseFunction(DefaultFunction function) {
    function_ = function;
    notify();
}

void Options::chooseLayout(PayslipLayout layout) {
    layout_ = layout;
    notify();
}

void Options::logoChosen(const QString& fileName) {
    // An empty answer is skipped and no notification is sent, so a cancelled chooser does not
    // trigger a redraw.
    if (fileName.isEmpty()) return;
    logoPath_ = fileName;
    notify();
}

void Options::resetLogo() {
    logoPath_.clear();
    notify();
}

void Options::notify() {
    // With no observer set, changes are held silently until one is attached.
    if (observer_) observer_->changed();
}

}  // namespace levyline::payslip
