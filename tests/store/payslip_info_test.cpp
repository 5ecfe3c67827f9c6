// The employee's details as the information dialog edits them: the entry tests and marks, the
// rewrites on leaving a box, the pay group offered, Clear, and OK writing the header, carrying
// out the request that waits for it and showing the payment date as the payslip date.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "store/database.h"
#include "store/payslip_book.h"
#include "store/payslip_info.h"
#include "store/payslip_store.h"
#include "store/sql.h"
#include "support/book_fixture.h"
#include "support/qt_text.h"

namespace levyline::store {
namespace {

using payslip::Field;
using payslip::Grid;
using payslip::Payslip;
using payslip::PayslipHarness;

// The six boxes that count as required: the tests expect each marked while empty or malformed, and
// Department and PayGroup are left out because they are never marked.
constexpr InfoBox kRequired[] = {InfoBox::Title, InfoBox::Initials, InfoBox::Surname,
                                 InfoBox::Ref,   InfoBox::NINumber, InfoBox::PayDate};

// Every dialog made by open() works on the same payslip, book, requests, messages and settings. So
// what one dialog's OK writes, whether to the header or to the request flags, is what the next
// dialog opens with.
class PayslipInfoTest : public BookFixture {
  protected:
    // The store or update that waits for the dialog's OK, kept from one opening to the next.
    StoreRequests requests;
    // Month 1 of 2008-09, 2,000.00 of pay, worked out by the real engines.
    void calculate() {
        // Starts the payslip, enters month one and requires Calculate to succeed, joining any
        // messages into the failure text. The messages are then cleared so a test sees only what
        // the dialog itself shows.
        Payslip& p = h.payslip;
        p.start();
        enterMonthOne(p);
        ASSERT_TRUE(p.Calculate()) << h.messages.shown.join(u" | "_qs).toStdString();
        h.messages.shown.clear();
    }
    // The requests are passed in so that OK can take up a waiting request and the test can read
    // the flag afterwards.
    PayslipInfo open() { return PayslipInfo(h.payslip, *book, requests, h.messages, h.settings); }
    // Fills all eight boxes from one header, so a header that passes every check leaves OK
    // enabled; a test can then spoil a single box and see its effect alone.
    static void fill(PayslipInfo& info, const payslip::PayslipHeader& header) {
        info.setText(InfoBox::Title, header.Title);
        info.setText(InfoBox::Initials, header.Initials);
        info.setText(InfoBox::Surname, header.Surname);
        info.setText(InfoBox::Ref, header.Ref_Number);
        info.setText(InfoBox::NINumber, header.NI_Number);
        info.setText(InfoBox::Department, header.Department);
        info.setText(InfoBox::PayDate, header.Payment_Date);
        info.setText(InfoBox::PayGroup, header.Pay_Group);
    }
    // The number of rows in tbl_Payslip, which tells whether an OK stored a payslip or only wrote
    // the header.
    static int storedPayslips() { return count(u"tbl_Payslip"_qs); }
};

// The rule as these rows show it: nine characters in all; the first two fail only when both are
// digits, so "1A" passes and "12" fails; then six digits and a last character that is not a digit.
// Lower case passes the test as it stands.
TEST(PayslipInfoEntries, AnNINumberIsTwoNonNumbersSixDigitsAndANonNumber) {
    struct Case {
        const char* name;
        QString text;
        bool passes;
    };
    const Case cases[] = {
        {"letters, digits, letter", u"AB123456C"_qs, true},
        {"lower case", u"ab123456c"_qs, true},
        {"eight characters", u"AB12345C"_qs, false},
        {"ten characters", u"AB123456CD"_qs, false},
        {"first two a number", u"12345678C"_qs, false},
        {"last a number", u"AB1234567"_qs, false},
        {"middle not a number", u"ABCDEFGHI"_qs, false},
        {"first two not together a number", u"1A123456C"_qs, true},
        {"empty", u""_qs, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PayslipInfo::isNINumber(row.text, payslip::kUnitedKingdom), row.passes);
    }
}

// The length is counted before the text is read as a date. "1/4/2008" is eight characters and
// passes, while "1/4/08" is six and gives a null QDate although it would read as a date. A day
// that does not exist, such as 31 February, also gives a null date.
TEST(PayslipInfoEntries, APaymentDateNeedsEightCharactersThatReadAsADate) {
    struct Case {
        const char* name;
        QString text;
        QDate date;
    };
    const Case cases[] = {
        {"four-digit year", u"01/04/2008"_qs, QDate(2008, 4, 1)},
        {"two-digit year is this century's", u"01/04/08"_qs, QDate(2008, 4, 1)},
        {"single digits, four-digit year", u"1/4/2008"_qs, QDate(2008, 4, 1)},
        {"six characters, though a date", u"1/4/08"_qs, QDate()},
        {"no date", u"abcdefgh"_qs, QDate()},
        {"no such day", u"31/02/2008"_qs, QDate()},
        {"empty", u""_qs, QDate()},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PayslipInfo::paymentDateOf(row.text, payslip::kUnitedKingdom), row.date);
    }
}

// Each row opens a fresh dialog so no text carries over. A surname is trimmed at both ends and
// each blank-separated word gets an upper-case first letter and lower case after it. An apostrophe
// or hyphen does not start a new word, so "SMITH-JONES" leaves as "Smith-jones". The other boxes
// are left exactly as typed.
TEST_F(PayslipInfoTest, LeavingABoxRewritesOnlyInitialsNINumberAndSurname) {
    struct Case {
        const char* name;
        InfoBox box;
        QString typed;
        QString left;
    };
    const Case cases[] = {
        {"initials upper case", InfoBox::Initials, u"jk"_qs, u"JK"_qs},
        {"NI number upper case", InfoBox::NINumber, u"ab123456c"_qs, u"AB123456C"_qs},
        {"surname words, inner blanks kept", InfoBox::Surname, u"  smith  jones "_qs,
         u"Smith  Jones"_qs},
        {"surname after an apostrophe", InfoBox::Surname, u"o'brien"_qs, u"O'brien"_qs},
        {"surname after a hyphen", InfoBox::Surname, u"SMITH-JONES"_qs, u"Smith-jones"_qs},
        {"title as typed", InfoBox::Title, u"mr"_qs, u"mr"_qs},
        {"reference as typed", InfoBox::Ref, u"e1042"_qs, u"e1042"_qs},
        {"payment date as typed", InfoBox::PayDate, u"01/04/08"_qs, u"01/04/08"_qs},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        PayslipInfo info = open();
        info.setText(row.box, row.typed);
        info.leave(row.box);
        EXPECT_EQ(info.text(row.box), row.left);
    }
}

// Lower case already passes the NI number test, so after the rewrite to upper case the box is
// still valid. With every other box filled from kHeader, OK stays enabled.
TEST_F(PayslipInfoTest, LeavingTheNINumberBoxLowerCaseClearsItsMark) {
    PayslipInfo info = open();
    fill(info, kHeader);
    info.setText(InfoBox::NINumber, u"ab123456c"_qs);
    info.leave(InfoBox::NINumber);
    EXPECT_FALSE(info.marked(InfoBox::NINumber));
    EXPECT_TRUE(info.okEnabled());
}

// The key is judged against the text as it stands before the key is added: nine characters take a
// tenth, ten refuse an eleventh. Backspace, code 8, is accepted even at ten characters, so a full
// box can still be shortened.
TEST_F(PayslipInfoTest, TheTitleBoxRefusesAnEleventhCharacterButNotBackspace) {
    PayslipInfo info = open();
    info.setText(InfoBox::Title, u"Brigadier"_qs);  // 9 characters
    EXPECT_TRUE(info.acceptsTitleKey(u'x'));
    info.setText(InfoBox::Title, u"Brigadiers"_qs);
    EXPECT_FALSE(info.acceptsTitleKey(u'x'));
    EXPECT_TRUE(info.acceptsTitleKey(8));
}

// However a text reaches a box, the box keeps whole characters within its limit and shows what it
// keeps: a title past ten characters was kept whole, and the store then cut it, half a character
// and all.
TEST_F(PayslipInfoTest, ABoxKeepsWholeCharactersWithinItsLimitAndShowsWhatItKeeps) {
    // Records the box named by each textChanged notice, so the test can require exactly one
    // notice, for the box that was set.
    struct Told final : PayslipInfoObserver {
        void textChanged(InfoBox box) override { boxes.push_back(box); }
        std::vector<InfoBox> boxes;
    } told;
    PayslipInfo info = open();
    info.setObserver(&told);
    // The limits count whole characters, not UTF-16 units. "Professor Emeritus" keeps its first
    // ten characters, trailing blank included. "Dr " plus eight emoji is eleven characters in
    // nineteen units, so the last emoji is dropped whole. A lone high surrogate is replaced by
    // U+FFFD rather than kept.
    struct Case {
        const char* name;
        InfoBox box;
        QString entered;
        QString kept;
    } cases[] = {
        {"title past ten", InfoBox::Title, u"Professor Emeritus"_qs, u"Professor "_qs},
        {"title of pairs", InfoBox::Title, qs("Dr 😀😀😀😀😀😀😀😀"), qs("Dr 😀😀😀😀😀😀😀")},
        {"initials of pairs", InfoBox::Initials, qs("😀😀😀😀😀"), qs("😀😀😀😀")},
        {"stray half", InfoBox::Surname, u"Sm"_qs + QChar(0xD83D) + u"ith"_qs, qs("Sm�ith")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared on each row so only the notices from this row's setText are compared.
        told.boxes.clear();
        info.setText(c.box, c.entered);
        EXPECT_EQ(info.text(c.box), c.kept);
        EXPECT_EQ(told.boxes, std::vector<InfoBox>{c.box});
    }
    // Seven characters in eleven units take three more keys.
    info.setText(InfoBox::Title, qs("Dr 😀😀😀😀"));
    EXPECT_TRUE(info.acceptsTitleKey(u'x'));
}

// A payslip with no header opens with only the six required boxes marked. OK is disabled until
// they are filled. Department and pay group are not marked even though one is empty.
TEST_F(PayslipInfoTest, ANewPayslipOpensWithTheRequiredBoxesMarkedAndTheDefaultPayGroup) {
    PayslipInfo info = open();
    for (InfoBox box : kRequired) EXPECT_TRUE(info.marked(box));
    EXPECT_FALSE(info.marked(InfoBox::Department));
    EXPECT_FALSE(info.marked(InfoBox::PayGroup));
    EXPECT_TRUE(info.text(InfoBox::Department).isEmpty());
    EXPECT_EQ(info.text(InfoBox::PayGroup), u"Your Pay Group"_qs);
    EXPECT_FALSE(info.okEnabled());
}

// The header's own pay group is offered only when both it and the payment date are non-empty. In
// any other case the box shows the PayGroup setting, here "Office".
TEST_F(PayslipInfoTest, ThePayslipsOwnPayGroupIsShownOnlyWithItsPaymentDate) {
    struct Case {
        const char* name;
        QString payGroup;
        QString paymentDate;
        QString shown;
    };
    const Case cases[] = {
        {"both", u"Monthly staff"_qs, u"30/04/2008"_qs, u"Monthly staff"_qs},
        {"no payment date", u"Monthly staff"_qs, u""_qs, u"Office"_qs},
        {"no pay group", u""_qs, u"30/04/2008"_qs, u"Office"_qs},
    };
    // Set once before the loop; each row sets a new header on the payslip and opens a new dialog,
    // so earlier rows do not affect later ones.
    h.settings.setValue(u"PayGroup"_qs, u"Office"_qs);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        payslip::PayslipHeader header = kHeader;
        header.Pay_Group = row.payGroup;
        header.Payment_Date = row.paymentDate;
        h.payslip.setHeader(header);
        EXPECT_EQ(open().text(InfoBox::PayGroup), row.shown);
    }
}

// Details already on the payslip fill the boxes and are all valid, so nothing is marked and OK is
// enabled at once.
TEST_F(PayslipInfoTest, AStoredPayslipsDetailsOpenUnmarkedWithOKEnabled) {
    h.payslip.setHeader(kHeader);
    PayslipInfo info = open();
    EXPECT_EQ(info.text(InfoBox::Surname), u"Smith"_qs);
    for (InfoBox box : kRequired) EXPECT_FALSE(info.marked(box));
    EXPECT_TRUE(info.okEnabled());
}

// Each row starts from a fully valid fill and spoils one box. The mark and the disabled OK follow
// from setText alone, with no leave() needed.
TEST_F(PayslipInfoTest, EachMissingOrMalformedRequiredEntryMarksItsBoxAndDisablesOK) {
    struct Case {
        const char* name;
        InfoBox box;
        QString text;
    };
    const Case cases[] = {
        {"no title", InfoBox::Title, u""_qs},
        {"no initials", InfoBox::Initials, u""_qs},
        {"no surname", InfoBox::Surname, u""_qs},
        {"no reference", InfoBox::Ref, u""_qs},
        {"short date", InfoBox::PayDate, u"1/4/08"_qs},
        {"bad NI number", InfoBox::NINumber, u"AB1234567"_qs},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        PayslipInfo info = open();
        fill(info, kHeader);
        ASSERT_TRUE(info.okEnabled());
        info.setText(row.box, row.text);
        EXPECT_TRUE(info.marked(row.box));
        EXPECT_FALSE(info.okEnabled());
    }
    PayslipInfo blanks = open();
    fill(blanks, kHeader);
    // A single blank is not empty, so the required check does not trim before testing.
    blanks.setText(InfoBox::Title, u" "_qs);
    EXPECT_FALSE(blanks.marked(InfoBox::Title)) << "a text of blanks counts as filled";
    EXPECT_TRUE(blanks.okEnabled());
}

// Clear acts only on the boxes. The header on the payslip is untouched because only OK writes it.
TEST_F(PayslipInfoTest, ClearEmptiesEveryBoxAndLeavesTheHeaderAsItWas) {
    h.payslip.setHeader(kHeader);
    const payslip::PayslipHeader before = h.payslip.data().header;
    PayslipInfo info = open();
    info.Clear();
    // Walks every box by casting 0 to kInfoBoxCount - 1, so this covers the two optional boxes as
    // well as the required ones.
    for (int box = 0; box < kInfoBoxCount; ++box) {
        EXPECT_TRUE(info.text(static_cast<InfoBox>(box)).isEmpty());
    }
    for (InfoBox box : kRequired) EXPECT_TRUE(info.marked(box));
    EXPECT_FALSE(info.okEnabled());
    EXPECT_EQ(h.payslip.data().header.Surname, before.Surname);
    EXPECT_EQ(h.payslip.data().header.Pay_Group, before.Pay_Group);
}

// With no request waiting, OK writes the payslip's header in memory only: no row is added and no
// message is shown. The display name is built from title, initials and surname joined by blanks.
TEST_F(PayslipInfoTest, OKWithNothingWaitingWritesTheHeaderOnlyWithItsDisplayName) {
    calculate();
    PayslipInfo info = open();
    fill(info, kHeader);
    info.OK();
    const payslip::PayslipHeader& header = h.payslip.data().header;
    EXPECT_EQ(header.Display_Name, u"Mr J Smith"_qs);
    EXPECT_EQ(header.NI_Number, u"AB123456C"_qs);
    EXPECT_EQ(header.Pay_Group, u"Monthly staff"_qs);
    EXPECT_EQ(storedPayslips(), 0);
    EXPECT_TRUE(h.messages.shown.isEmpty());
}

// The flag is set before the dialog opens. OK stores the payslip as number 1, the first in an
// empty book, shows the message and clears the flag.
TEST_F(PayslipInfoTest, OKWithAStoreWaitingStoresThePayslip) {
    calculate();
    requests.StoreRequested = true;
    PayslipInfo info = open();
    fill(info, kHeader);
    info.OK();
    EXPECT_EQ(storedPayslips(), 1);
    EXPECT_EQ(h.messages.shown.value(0),
              u"the current payslip has been\r\nstored as Payslip No: 1"_qs);
    // The request is taken up: the next OK of the dialog stores nothing again.
    EXPECT_FALSE(requests.StoreRequested);
    // A new dialog opens with the flag now false, so its OK leaves the count at one.
    PayslipInfo again = open();
    again.OK();
    EXPECT_EQ(storedPayslips(), 1);
}

// With both flags set, the update is carried out and the store is not. Because no stored payslip
// is on screen, the update writes nothing and shows one message.
TEST_F(PayslipInfoTest, AnUpdateAskedForWithNoStoredPayslipOnScreenWritesNothingAndSaysWhy) {
    calculate();
    // A store waits too: one OK runs only the update.
    requests.StoreRequested = true;
    requests.UpdateRequested = true;
    PayslipInfo info = open();
    fill(info, kHeader);
    info.OK();
    EXPECT_EQ(storedPayslips(), 0);
    ASSERT_EQ(h.messages.shown.size(), 1);
    EXPECT_TRUE(h.messages.shown[0].startsWith(u"No stored payslip is on screen"_qs));
    // Only the update is taken up; the store still waits.
    EXPECT_FALSE(requests.UpdateRequested);
    EXPECT_TRUE(requests.StoreRequested);
}

// The typed text is always kept as the header's Payment_Date. It replaces the payslip date only
// when it reads as a date inside the period, and it is then written with a four-digit year.
// 05/05/2008 is the period's last day and counts as inside. 01/04/08 and 06/05/08 fall outside, so
// the date stays 06/04/2008.
TEST_F(PayslipInfoTest, ThePaymentDateBecomesThePayslipDateOnlyInFullAndWithinThePeriod) {
    struct Case {
        const char* name;
        QString typed;
        QString payslipDate;
    };
    // Month 1 of 2008-09 runs from 6 April to 5 May 2008; its payslip date starts as 06/04/2008.
    const Case cases[] = {
        {"two-digit year in the period", u"20/04/08"_qs, u"20/04/2008"_qs},
        {"four-digit year in the period", u"05/05/2008"_qs, u"05/05/2008"_qs},
        {"before the period", u"01/04/08"_qs, u"06/04/2008"_qs},
        {"after the period", u"06/05/08"_qs, u"06/04/2008"_qs},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Recalculated on each row so the payslip date is back at 06/04/2008 before this row's OK,
        // whatever the last row's OK set.
        calculate();
        ASSERT_EQ(h.payslip.text(Field::PayslipDate), u"06/04/2008"_qs);
        PayslipInfo info = open();
        fill(info, kHeader);
        info.setText(InfoBox::PayDate, row.typed);
        info.OK();
        EXPECT_EQ(h.payslip.text(Field::PayslipDate), row.payslipDate);
        EXPECT_EQ(h.payslip.data().header.Payment_Date, row.typed);
    }
}

}  // namespace
}  // namespace levyline::store
