// The Options model over settings in memory that also record the order of their writes.

#include "payslip/options.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "payslip/ini_settings.h"
#include "payslip/row_panel.h"
#include "support/counting_observer.h"
#include "support/payslip_fixture.h"
#include "support/qt_text.h"

namespace levyline::payslip {
namespace {

using Function = Options::DefaultFunction;
using Layout = PayslipLayout;
using List = Options::List;
using Text = Options::Text;
using Write = std::pair<QString, QString>;

// Settings kept in a map that logs each write of every successful save in order, counts calls to
// save and can be made to refuse them. The log lets tests compare the order of keys as well as
// their final values.
class RecordingSettings final : public Settings {
  public:
    // Returns the fallback when the key is absent, so an empty map makes Options see each of its
    // keys as unset and take its default.
    QString value(const QString& key, const QString& fallback) const override {
        const auto found = values.find(key);
        return found == values.end() ? fallback : found->second;
    }
    // The call is counted before the refusal is checked, so refused saves count too. A refusal
    // leaves values and writes untouched, and the failure text is copied only when the caller
    // passed a pointer.
    bool save(const std::vector<SettingWrite>& saved, QString* failure = nullptr) override {
        ++saves;
        if (refusal) {
            if (failure) *failure = *refusal;
            return false;
        }
        // Each write updates the map, so a later Options over the same object reads it back. It is
        // also appended to the log, so a key written twice in one save would appear twice in
        // writes.
        for (const SettingWrite& write : saved) {
            values[write.key] = write.text;
            writes.emplace_back(write.key, write.text);
        }
        return true;
    }
    // Returns the first logged write for the key, not the last; the tests call it after a single
    // save. The marker text for an unwritten key matches no value the tests expect, so a missing
    // key fails the comparison visibly.
    QString written(const QString& key) const {
        for (const Write& write : writes)
            if (write.first == key) return write.second;
        return u"(not written)"_qs;
    }
    std::map<QString, QString> values;
    std::vector<Write> writes;
    // Number of save calls, refused ones included.
    int saves = 0;
    // When set, every save fails with this text and writes nothing.
    std::optional<QString> refusal;
};

// What an empty settings section gives, in the order OK writes it.
const std::vector<Write> kDefaults = {
    {u"P45"_qs, u"False"_qs},
    {u"PayslipScreen"_qs, u"True"_qs},
    {u"P45Frequency"_qs, u"Weekly"_qs},
    {u"P45TaxYear"_qs, u"08/09"_qs},
    {u"P45TaxCode"_qs, u"543L"_qs},
    {u"Frequency"_qs, u"Monthly"_qs},
    {u"TaxYear"_qs, u"08/09"_qs},
    {u"TaxCode"_qs, u"543L"_qs},
    {u"TaxBasis"_qs, u""_qs},
    {u"NICode"_qs, u"A "_qs},
    {u"NIMethod"_qs, u"Exact"_qs},
    {u"WorkingDays"_qs, u"260"_qs},
    {u"WorkingHours"_qs, u"40.00"_qs},
    {u"PayGroup"_qs, u"Your Pay Group"_qs},
    {u"CoName"_qs, u"Your Company Name"_qs},
    {u"LogoPath"_qs, u""_qs},
    {u"Payslip"_qs, u"2"_qs},
};

// Over an empty map Options shows each key's default. One SaveOptions call then writes all
// seventeen pairs of kDefaults, in that order, in a single save.
TEST(Options, EmptySettingsShowTheDefaultsAndOkWritesAllSeventeenKeysInOrder) {
    RecordingSettings settings;
    Options options(settings);
    EXPECT_EQ(options.defaultFunction(), Function::Payslip);
    EXPECT_EQ(options.choice(List::P45Frequency), u"Weekly");
    EXPECT_EQ(options.choice(List::NICode), u"A ");
    EXPECT_EQ(options.text(Text::TaxBasis), u"");
    EXPECT_EQ(options.text(Text::WorkingHours), u"40.00");
    EXPECT_EQ(options.logoPath(), u"");
    EXPECT_EQ(options.payslipLayout(), Layout::Standard);
    EXPECT_TRUE(options.okEnabled());

    EXPECT_TRUE(options.SaveOptions());
    EXPECT_EQ(settings.writes, kDefaults);
    EXPECT_EQ(settings.saves, 1) << "the seventeen keys are saved together, all or none";
}

// Settings that cannot be written save nothing, and OK hears why.
TEST(Options, ASaveTheSettingsRefuseSavesNothingAndSaysWhy) {
    // The stored "Acme" is read, and the edit "Acme Ltd" is pending when the save is refused.
    // SaveOptions must return false and pass on the refusal text, log no writes and leave the
    // stored value as it was.
    RecordingSettings settings;
    settings.values[u"CoName"_qs] = u"Acme"_qs;
    Options options(settings);
    options.edit(Text::CoName, u"Acme Ltd"_qs);
    // The refusal affects only save, so setting it after construction leaves what Options read,
    // and the pending edit, unchanged.
    settings.refusal = u"The settings could not be saved: the disk is full."_qs;
    QString failure;
    EXPECT_FALSE(options.SaveOptions(&failure));
    EXPECT_EQ(failure, *settings.refusal);
    EXPECT_TRUE(settings.writes.empty());
    EXPECT_EQ(settings.values[u"CoName"_qs], u"Acme");
}

TEST(Options, WellFormedSettingsAreSavedAsTheyWereRead) {
    // Every key holds a valid value that differs from its default, so a save with no edits must
    // write back exactly these pairs in this order.
    const std::vector<Write> stored = {
        {u"P45"_qs, u"True"_qs},           {u"PayslipScreen"_qs, u"False"_qs},
        {u"P45Frequency"_qs, u"Lunar"_qs}, {u"P45TaxYear"_qs, u"05/06"_qs},
        {u"P45TaxCode"_qs, u"BR"_qs},      {u"Frequency"_qs, u"Fortnightly"_qs},
        {u"TaxYear"_qs, u"06/07"_qs},      {u"TaxCode"_qs, u"K453"_qs},
        {u"TaxBasis"_qs, u"W2"_qs},        {u"NICode"_qs, u"L "_qs},
        {u"NIMethod"_qs, u"Table"_qs},     {u"WorkingDays"_qs, u"250"_qs},
        {u"WorkingHours"_qs, u"37.5"_qs},  {u"PayGroup"_qs, u"Shop floor"_qs},
        {u"CoName"_qs, u"Acme & Co"_qs},   {u"LogoPath"_qs, u"/home/user/logo.bmp"_qs},
        {u"Payslip"_qs, u"1"_qs},
    };
    RecordingSettings settings;
    for (const auto& [key, text] : stored) settings.values[key] = text;
    Options options(settings);
    options.SaveOptions();
    EXPECT_EQ(settings.writes, stored);
}

// Each case stores one malformed value and leaves the other sixteen keys unset. Whatever key is
// bad, the save must equal kDefaults, so the bad value gives way to its key's default and no other
// key moves. The cases cover wrong case, NI codes without their trailing space, and counts that
// are zero, negative, empty, not numeric or too large.
TEST(Options, MalformedSettingIsShownAndSavedAsItsKeysDefault) {
    struct Case {
        const char16_t* key;
        const char16_t* stored;
    };
    const Case cases[] = {
        {u"P45", u"Yes"},
        {u"PayslipScreen", u"1"},
        {u"P45Frequency", u"weekly"},
        {u"P45TaxYear", u"09/10"},
        {u"P45TaxCode", u"K0"},
        {u"Frequency", u"Hourly"},
        {u"TaxYear", u"2008"},
        {u"TaxCode", u"543M"},
        {u"TaxBasis", u"W3"},
        // The payslip offers "X ", Options does not: it shows and saves the default.
        {u"NICode", u"X "},
        {u"NICode", u"A"},
        {u"NIMethod", u"exact"},
        // Working days and hours share a salary out: a count of none or below is no count.
        {u"WorkingDays", u"-5"},
        {u"WorkingDays", u"two hundred"},
        {u"WorkingHours", u"0"},
        {u"WorkingHours", u""},
        {u"WorkingHours", u"2,50"},
        {u"WorkingDays", u"10000000000000"},
        {u"Payslip", u"Classic"},
    };
    // A fresh RecordingSettings per case keeps one case's stored value out of the next.
    for (const Case& row : cases) {
        const QString key = QString::fromUtf16(row.key);
        SCOPED_TRACE(key.toStdString() + " stored as \"" +
                     QString::fromUtf16(row.stored).toStdString() + "\"");
        RecordingSettings settings;
        settings.values[key] = QString::fromUtf16(row.stored);
        Options options(settings);
        options.SaveOptions();
        EXPECT_EQ(settings.writes, kDefaults);
    }
}

// Payslip "0", "1" and "2" select Modern, Classic and Standard. Any other number, such as "7",
// shows Standard.
TEST(Options, StoredPayslipLayoutSelectsItsButtonAndAnyOtherNumberStandard) {
    const std::pair<const char16_t*, Layout> cases[] = {
        {u"0", Layout::Modern},
        {u"1", Layout::Classic},
        {u"2", Layout::Standard},
        {u"7", Layout::Standard},
    };
    for (const auto& [stored, layout] : cases) {
        SCOPED_TRACE(QString::fromUtf16(stored).toStdString());
        RecordingSettings settings;
        settings.values[u"Payslip"_qs] = QString::fromUtf16(stored);
        // Only the reading is checked, so the Options is a temporary that is never saved.
        EXPECT_EQ(Options(settings).payslipLayout(), layout);
    }
}

// Users' settings files keep the layouts by these values.
TEST(Options, EachLayoutIsSavedAsItsOwnValueAndReadBackAsItself) {
    // For each row of kPayslipLayouts, choosing its layout and saving writes a Payslip value that
    // a new Options over the same settings reads back as that layout. The values, collected in
    // table order, must be "0", "1" and "2".
    QStringList saved;
    for (const PayslipLayoutRow& row : kPayslipLayouts) {
        SCOPED_TRACE(QString::fromUtf16(row.optionsCaption).toStdString());
        RecordingSettings settings;
        Options chosen(settings);
        chosen.chooseLayout(row.layout);
        chosen.SaveOptions();
        saved << settings.values[u"Payslip"_qs];
        EXPECT_EQ(Options(settings).payslipLayout(), row.layout);
    }
    EXPECT_EQ(saved, QStringList({u"0"_qs, u"1"_qs, u"2"_qs}));
}

// Lower-case letters and surrounding spaces are accepted while typing. Both tax codes are saved
// trimmed and upper-cased: for example "  k453" is saved as "K453" and "br " as "BR".
TEST(Options, TaxCodesAreSavedTrimmedAndInUpperCaseHoweverTheBoxWasLeft) {
    struct Case {
        const char16_t* typed;
        const char16_t* saved;
    };
    const Case cases[] = {
        {u"543l", u"543L"}, {u" 543L ", u"543L"}, {u"  k453", u"K453"},
        {u"br ", u"BR"},    {u"s543l", u"S543L"},
    };
    for (const Case& row : cases) {
        const QString typed = QString::fromUtf16(row.typed);
        SCOPED_TRACE(typed.toStdString());
        RecordingSettings settings;
        Options options(settings);
        // Typed, never left: OK is pressed straight from the box.
        options.edit(Text::TaxCode, typed);
        options.edit(Text::P45TaxCode, typed);
        // If OK were disabled, nothing would be written, and the comparisons below would fail for
        // that reason rather than for the saved text.
        ASSERT_TRUE(options.okEnabled());
        options.SaveOptions();
        EXPECT_EQ(settings.written(u"TaxCode"_qs), QString::fromUtf16(row.saved));
        EXPECT_EQ(settings.written(u"P45TaxCode"_qs), QString::fromUtf16(row.saved));
    }
}

// A stored lower-case code is shown exactly as read and only changes on save, where " br" is
// trimmed and upper-cased to "BR".
TEST(Options, StoredLowerCaseTaxCodeIsSavedInUpperCase) {
    RecordingSettings settings;
    settings.values[u"TaxCode"_qs] = u"522l"_qs;
    settings.values[u"P45TaxCode"_qs] = u" br"_qs;
    Options options(settings);
    EXPECT_EQ(options.text(Text::TaxCode), u"522l");
    options.SaveOptions();
    EXPECT_EQ(settings.written(u"TaxCode"_qs), u"522L");
    EXPECT_EQ(settings.written(u"P45TaxCode"_qs), u"BR");
}

// Leaving a box upper-cases only the two tax-code boxes: "543l" becomes "543L", while CoName
// "acme" stays as typed. A lower-case code is not marked before leaving.
TEST(Options, LeavingATaxCodeBoxTurnsItToUpperCase) {
    RecordingSettings settings;
    Options options(settings);
    for (Text box : {Text::TaxCode, Text::P45TaxCode}) {
        options.edit(box, u"543l"_qs);
        EXPECT_FALSE(options.marked(box)) << "valid before it is upper-cased";
        options.leave(box);
        EXPECT_EQ(options.text(box), u"543L");
    }
    options.edit(Text::CoName, u"acme"_qs);
    options.leave(Text::CoName);
    EXPECT_EQ(options.text(Text::CoName), u"acme");
}

// For each tax-code box and each invalid code ("K0", empty, "543M"), only the edited box is
// marked, OK is off and a save writes nothing. Typing "K453" afterwards clears the mark and turns
// OK on again.
TEST(Options, InvalidTaxCodeMarksItsBoxAndDisablesOk) {
    for (Text box : {Text::TaxCode, Text::P45TaxCode}) {
        for (const QString& wrong : {u"K0"_qs, u""_qs, u"543M"_qs}) {
            SCOPED_TRACE(wrong.toStdString());
            RecordingSettings settings;
            Options options(settings);
            options.edit(box, wrong);
            EXPECT_TRUE(options.marked(box));
            EXPECT_FALSE(options.marked(box == Text::TaxCode ? Text::P45TaxCode : Text::TaxCode));
            EXPECT_FALSE(options.okEnabled());
            options.SaveOptions();
            EXPECT_TRUE(settings.writes.empty());

            options.edit(box, u"K453"_qs);
            EXPECT_FALSE(options.marked(box));
            EXPECT_TRUE(options.okEnabled());
        }
    }
}

// Working days or hours of "2,50" (no figure), "0" (no count) or a figure too large to work were
// taken without a word; the box is marked as a tax code that is no tax code is, and OK waits.
TEST(Options, WorkingDaysOrHoursThatAreNoCountMarkTheirBoxAndKeepOkOff) {
    // Each wrong count marks only its own box, turns OK off and makes SaveOptions return false
    // with nothing written. The grouped "1,950" is then accepted and saved as typed, so commas as
    // thousands separators count as a figure, while "2,50" and "1,2,3" do not.
    const QString wrongs[] = {u"2,50"_qs, u"ten"_qs, u"0"_qs,     u"0.00"_qs,
                              u"-5"_qs,   u""_qs,    u"1,2,3"_qs, u"10000000000000"_qs};
    for (Text box : {Text::WorkingDays, Text::WorkingHours}) {
        // Picks the other box to check it stays unmarked, and the key to read back after saving.
        const bool days = box == Text::WorkingDays;
        const Text other = days ? Text::WorkingHours : Text::WorkingDays;
        for (const QString& wrong : wrongs) {
            SCOPED_TRACE(wrong.toStdString());
            RecordingSettings settings;
            Options options(settings);
            options.edit(box, wrong);
            EXPECT_TRUE(options.marked(box));
            EXPECT_FALSE(options.marked(other));
            EXPECT_FALSE(options.okEnabled());
            EXPECT_FALSE(options.SaveOptions());
            EXPECT_TRUE(settings.writes.empty());

            options.edit(box, u"1,950"_qs);
            EXPECT_FALSE(options.marked(box));
            EXPECT_TRUE(options.okEnabled());
            EXPECT_TRUE(options.SaveOptions());
            EXPECT_EQ(settings.written(days ? u"WorkingDays"_qs : u"WorkingHours"_qs), u"1,950")
                << "saved as typed";
        }
    }
}

// Number of Working Hours "1,950" (37.5 hours for 52 weeks) was saved, but a new payslip's rows
// worked by 40.00 hours: a salary of 39,000 for 150 hours came to 146,250.00.
TEST(Options, GroupedWorkingDaysOrHoursReachANewPayslipsRowPanel) {
    using Field = RowPanel::Text;
    // Each case has a box, a grouped value for it, the panel field the count goes in, that count
    // and the salary value expected. For example, 39,000 over 1,950 hours is 20 an hour, and 150
    // hours give 3,000.00. Likewise, 39,000 over 1,300 days is 30 a day, and 10 days give 300.00.
    const struct {
        Text box;
        const char16_t* typed;
        Field count;
        const char16_t* counted;
        const char16_t* value;
    } cases[] = {
        {Text::WorkingHours, u"1,950", Field::Hours, u"150", u"3,000.00"},
        {Text::WorkingHours, u"1,950.00", Field::Hours, u"150", u"3,000.00"},
        {Text::WorkingDays, u"1,300", Field::Days, u"10", u"300.00"},
    };
    for (const auto& row : cases) {
        const QString typed = QString::fromUtf16(row.typed);
        SCOPED_TRACE(typed.toStdString());
        PayslipHarness h;
        // Options saves into the same settings the payslip starts from, so the saved count must
        // reach the new row panel.
        Options options(h.settings);
        options.edit(row.box, typed);
        ASSERT_TRUE(options.SaveOptions());
        // A second Options over the saved settings shows the typed text with its commas, since the
        // saved value was not rewritten.
        EXPECT_EQ(Options(h.settings).text(row.box), typed) << "Options opened again";

        h.payslip.start();
        RowPanel panel(h.payslip);
        panel.open(3);
        panel.selectTab(RowPanel::Tab::Salary);
        // The panel's working days or hours field shows the saved text exactly as typed.
        EXPECT_EQ(
            panel.text(row.box == Text::WorkingDays ? Field::WorkingDays : Field::WorkingHours),
            typed);
        // The salary is typed after the count field has been filled from the options, so the value
        // below is worked from the grouped figure.
        panel.edit(Field::Salary, u"39,000"_qs);
        panel.edit(row.count, QString::fromUtf16(row.counted));
        EXPECT_EQ(panel.text(Field::SalaryValue), QString::fromUtf16(row.value));
        EXPECT_TRUE(panel.canCommit());
    }
}

// The settings file as Qt keeps it: a grouped count is written quoted and read back as typed,
// and a file edited by hand whose count is none opens with 260 days and 40.00 hours.
TEST(Options, WorkingDaysAndHoursAreReadFromTheFileAsAnyFigureIs) {
    // A real ini file in a temporary folder. The first block saves grouped counts and reads them
    // back through a fresh IniSettings; the loop then writes the file by hand.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"levyline1.ini"_qs);
    {
        auto settings = IniSettings::atPath(path);
        Options options(*settings);
        options.edit(Text::WorkingDays, u"1,300"_qs);
        options.edit(Text::WorkingHours, u"1,950.00"_qs);
        ASSERT_TRUE(options.SaveOptions());
        // A second IniSettings over the same path reads the file afresh, so the grouped counts
        // must survive writing and reading.
        auto reopened = IniSettings::atPath(path);
        EXPECT_EQ(Options(*reopened).text(Text::WorkingDays), u"1,300");
        EXPECT_EQ(Options(*reopened).text(Text::WorkingHours), u"1,950.00");
    }

    // Hand-written values and what Options shows for them. A quoted grouped count reads as typed.
    // "ten", a quoted "2,50", "0", a value too large to be a count and unquoted commas all fall
    // back to 260 and 40.00. OK stays on because those defaults are valid.
    const struct {
        const char* days;
        const char* hours;
        const char16_t* shownDays;
        const char16_t* shownHours;
    } cases[] = {
        {"260", "40.00", u"260", u"40.00"},
        {"250", "37.5", u"250", u"37.5"},
        {"\"1,300\"", "\"1,950\"", u"1,300", u"1,950"},
        {"ten", "\"2,50\"", u"260", u"40.00"},
        {"0", "10000000000000", u"260", u"40.00"},
        // Qt reads a comma outside quotes as a list, which no setting is.
        {"1,300", "1,950", u"260", u"40.00"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.days) + " / " + row.hours);
        QFile file(path);
        // Truncate leaves each case's file holding only its own lines and none of the previous
        // case's.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Only the two counts are written, so every other key is unset and reads as its default.
        file.write(QByteArray("[Defalts]\nWorkingDays=") + row.days +
                   "\nWorkingHours=" + row.hours + "\n");
        file.close();
        auto settings = IniSettings::atPath(path);
        Options options(*settings);
        EXPECT_EQ(options.text(Text::WorkingDays), QString::fromUtf16(row.shownDays));
        EXPECT_EQ(options.text(Text::WorkingHours), QString::fromUtf16(row.shownHours));
        EXPECT_TRUE(options.okEnabled());
    }
}

// The default function is saved as the pair P45 and PayslipScreen: P45Calculator gives True/False,
// Payslip gives False/True and None gives False/False.
TEST(Options, DefaultFunctionIsSavedAsAComplementaryPair) {
    struct Case {
        const char* name;
        Function chosen;
        const char16_t* p45;
        const char16_t* payslipScreen;
    };
    const Case cases[] = {
        {"P45 calculator", Function::P45Calculator, u"True", u"False"},
        {"payslip", Function::Payslip, u"False", u"True"},
        {"neither, as read from two False settings", Function::None, u"False", u"False"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        RecordingSettings settings;
        Options options(settings);
        options.chooseFunction(row.chosen);
        options.SaveOptions();
        EXPECT_EQ(settings.written(u"P45"_qs), QString::fromUtf16(row.p45));
        EXPECT_EQ(settings.written(u"PayslipScreen"_qs), QString::fromUtf16(row.payslipScreen));
    }
}

// Reading the pair: each single True selects its button and two False select neither. True/True
// shows Payslip, as when both buttons are selected in turn.
TEST(Options, StoredPairSelectsOneButtonOrNeither) {
    struct Case {
        const char16_t* p45;
        const char16_t* payslipScreen;
        Function shown;
    };
    const Case cases[] = {
        {u"True", u"False", Function::P45Calculator},
        {u"False", u"True", Function::Payslip},
        {u"False", u"False", Function::None},
        // Selecting the second button deselects the first.
        {u"True", u"True", Function::Payslip},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(QString::fromUtf16(row.p45).toStdString() + "/" +
                     QString::fromUtf16(row.payslipScreen).toStdString());
        RecordingSettings settings;
        settings.values[u"P45"_qs] = QString::fromUtf16(row.p45);
        settings.values[u"PayslipScreen"_qs] = QString::fromUtf16(row.payslipScreen);
        EXPECT_EQ(Options(settings).defaultFunction(), row.shown);
    }
}

// With Frequency "Lunar", toggling sets the basis to "W4" and toggling again clears it. A cleared
// basis stays cleared when the frequency changes. A set basis follows it: Weekly gives W1, Monthly
// M1 and Fortnightly W2. The P45 frequency and typing into the box leave the basis alone.
TEST(Options, BasisTogglesWithThePayslipFrequencyAndFollowsIt) {
    RecordingSettings settings;
    settings.values[u"Frequency"_qs] = u"Lunar"_qs;
    Options options(settings);
    options.toggleTaxBasis();
    EXPECT_EQ(options.text(Text::TaxBasis), u"W4");
    options.toggleTaxBasis();
    EXPECT_EQ(options.text(Text::TaxBasis), u"");

    options.choose(List::Frequency, u"Weekly"_qs);
    EXPECT_EQ(options.text(Text::TaxBasis), u"") << "a cumulative basis stays cumulative";
    options.toggleTaxBasis();
    EXPECT_EQ(options.text(Text::TaxBasis), u"W1");
    options.choose(List::Frequency, u"Monthly"_qs);
    EXPECT_EQ(options.text(Text::TaxBasis), u"M1");
    options.choose(List::Frequency, u"Fortnightly"_qs);
    EXPECT_EQ(options.text(Text::TaxBasis), u"W2");

    options.choose(List::P45Frequency, u"Lunar"_qs);
    EXPECT_EQ(options.text(Text::TaxBasis), u"W2") << "the P45 frequency has no such link";
    options.edit(Text::TaxBasis, u"M1"_qs);
    EXPECT_EQ(options.text(Text::TaxBasis), u"W2") << "the basis takes no typing";
}

// The NI method toggles between Exact and Table. The NI list offers ten codes, each with a
// trailing space and none of them X. Choosing "X " leaves the default "A ", while a listed "J " is
// chosen and saved.
TEST(Options, NIMethodTogglesAndTheNIListOffersNoX) {
    RecordingSettings settings;
    Options options(settings);
    options.toggleNIMethod();
    EXPECT_EQ(options.text(Text::NIMethod), u"Table");
    options.toggleNIMethod();
    EXPECT_EQ(options.text(Text::NIMethod), u"Exact");

    EXPECT_EQ(Options::items(List::NICode),
              QStringList({u"A "_qs, u"B "_qs, u"C "_qs, u"D "_qs, u"E "_qs, u"F "_qs, u"G "_qs,
                           u"S "_qs, u"J "_qs, u"L "_qs}));
    options.choose(List::NICode, u"X "_qs);
    EXPECT_EQ(options.choice(List::NICode), u"A ");
    options.choose(List::NICode, u"J "_qs);
    options.SaveOptions();
    EXPECT_EQ(settings.written(u"NICode"_qs), u"J ");
}

// Choosing or resetting the logo only changes the pending path, and the settings change on OK
// alone. An empty answer from the chooser keeps whatever is pending: the stored path, an earlier
// choice or a reset to empty.
TEST(Options, LogoPathIsPendingUntilOk) {
    const QString stored = u"/home/user/old.bmp"_qs;
    const QString chosen = u"/home/user/new logo.jpg"_qs;
    struct Case {
        const char* name;
        std::vector<QString> answers;  // the chooser's answers in turn; "" is Cancel
        bool reset;
        QString saved;
    };
    const Case cases[] = {
        {"chosen", {chosen}, false, chosen},
        {"chooser cancelled keeps the stored path", {u""_qs}, false, stored},
        {"chooser cancelled after a choice keeps the choice", {chosen, u""_qs}, false, chosen},
        {"reset", {}, true, u""_qs},
        {"reset, then the chooser cancelled", {u""_qs}, true, u""_qs},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        RecordingSettings settings;
        settings.values[u"LogoPath"_qs] = stored;
        Options options(settings);
        if (row.reset) options.resetLogo();
        for (const QString& answer : row.answers) options.logoChosen(answer);
        // value reads the map, which only save changes, so this shows nothing was saved before
        // SaveOptions.
        EXPECT_EQ(settings.value(u"LogoPath"_qs, QString()), stored) << "nothing saved before OK";
        options.SaveOptions();
        EXPECT_EQ(settings.written(u"LogoPath"_qs), row.saved);
    }
}

// Each visible change notifies the observer once. Choosing an entry the list lacks and cancelling
// the chooser do not. Leaving the box counts because it turns "k45" into "K45". After
// setObserver(nullptr), nothing more is heard.
TEST(Options, ObserverHearsEveryChangeOfWhatTheWindowShows) {
    CountingObserver<OptionsObserver> counter;
    // A reference to the counter's tally, so each check reads the current count.
    int& heard = counter.heard;
    RecordingSettings settings;
    Options options(settings);
    options.setObserver(&counter);
    options.choose(List::Frequency, u"Weekly"_qs);
    EXPECT_EQ(heard, 1);
    options.choose(List::Frequency, u"Hourly"_qs);
    EXPECT_EQ(heard, 1) << "no such entry";
    options.edit(Text::TaxCode, u"k45"_qs);
    EXPECT_EQ(heard, 2);
    options.leave(Text::TaxCode);
    EXPECT_EQ(heard, 3);
    options.toggleTaxBasis();
    EXPECT_EQ(heard, 4);
    // Choosing a function and a layout notifies once each, taking the count from 4 to 6.
    options.chooseFunction(Function::P45Calculator);
    options.chooseLayout(Layout::Classic);
    EXPECT_EQ(heard, 6);
    options.logoChosen(u""_qs);
    EXPECT_EQ(heard, 6) << "the chooser cancelled";
    options.resetLogo();
    EXPECT_EQ(heard, 7);
    options.setObserver(nullptr);
    options.toggleNIMethod();
    EXPECT_EQ(heard, 7);
}

}  // namespace
}  // namespace levyline::payslip
