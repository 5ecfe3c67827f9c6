// Texts cut and counted by whole characters: a character held as two UTF-16 units is never split.

#include <gtest/gtest.h>

#include "payslip/characters.h"
#include "support/qt_text.h"

namespace levyline::payslip {
namespace {

const QChar kHigh(0xD83D);  // the first half of "😀"
const QChar kLow(0xDE00);   // its second half

TEST(Characters, ACutNeverLeavesHalfACharacter) {
    struct Case {
        const char* name;
        QString text;
        qsizetype count;
        QString left;
    } cases[] = {
        {"plain", qs("Professor Emeritus"), 10, qs("Professor ")},
        {"a pair at the cut", qs("Dr 😀😀😀😀"), 10, qs("Dr 😀😀😀😀")},
        {"a pair past the cut", qs("Dr 😀😀😀😀😀😀😀😀"), 10, qs("Dr 😀😀😀😀😀😀😀")},
        {"shorter than the cut", qs("Mr"), 10, qs("Mr")},
        {"a stray half counts as one", u"ab"_qs + kHigh + u"cd"_qs, 3, u"ab"_qs + kHigh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(leftCharacters(c.text, c.count), c.left);
        EXPECT_TRUE(characterCount(c.left) <= c.count);
    }
    EXPECT_EQ(characterCount(qs("Dr 😀😀😀😀")), 7);
}

// U+FFFE and U+FFFF are treated as a stray half is: SQLite gives both back as U+FFFD.
TEST(Characters, AStrayHalfOrANonCharacterBecomesTheReplacementCharacterAndAWholeOneStays) {
    struct Case {
        const char* name;
        QString text;
        QString whole;
    } cases[] = {
        {"whole", qs("Dr 😀"), qs("Dr 😀")},
        {"first half alone before a letter", u"Dr "_qs + kHigh + u"x"_qs, qs("Dr �x")},
        {"second half alone", QString(kLow) + u"x"_qs, qs("�x")},
        {"first half at the end", u"x"_qs + kHigh, qs("x�")},
        {"two first halves then a pair", QString(kHigh) + kHigh + kLow, qs("�😀")},
        {"U+FFFE", u"Pay"_qs + QChar(0xFFFE) + u"x"_qs, qs("Pay�x")},
        {"U+FFFF", QString(QChar(0xFFFF)), qs("�")},
        {"the characters beside them stay", qs("\uFFFD\uFFFC\U0001FFFE"),
         qs("\uFFFD\uFFFC\U0001FFFE")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withWholeCharacters(c.text), c.whole);
    }
}

}  // namespace
}  // namespace levyline::payslip
