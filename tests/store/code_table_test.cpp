/*
 * Tests `CodeTable` against a fresh database that `Database::open` creates in a temporary folder
 * for each test, holding only the two " Custom" codes. The tests store, list, find and remove
 * payment and deduction codes, and read the raw rows back with SQL to check exactly what was
 * written. Titles match whatever their letter case or surrounding blanks, and never as LIKE
 * patterns or through quoting. Read-only, locked, closed and unconnected databases make the calls
 * answer false or empty and leave a reason in `lastError`. The fixture must create the table after
 * the connection is open and drop it before the connection closes.
 */
#include <gtest/gtest.h>

#include <optional>

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include "store/code_table.h"
#include "store/database.h"
#include "support/qt_text.h"
#include "support/side_connection.h"

namespace levyline::store {
namespace {

// Builds a code whose four letter flags come from one text, in the order taxable, NI-able,
// pensionable, pension scheme; for example "YNYY" sets taxable to Y, niable to N, and penable and
// pensScheam to Y.
CodeDefinition code(const QString& title, CodeType type = CodeType::Payment,
                    const QString& flags = "NNNN") {
    CodeDefinition definition;
    definition.title = title;
    definition.type = type;
    definition.taxable = flags.mid(0, 1);
    definition.niable = flags.mid(1, 1);
    definition.penable = flags.mid(2, 1);
    definition.pensScheam = flags.mid(3, 1);
    return definition;
}

// Keeps the titles in the order the table gave them, so a test can check both which codes were
// listed and how they were sorted.
QStringList titles(const std::vector<CodeDefinition>& list) {
    QStringList result;
    for (const CodeDefinition& definition : list) result << definition.title;
    return result;
}

// Every field of a code as one text, to compare whole codes in one expectation.
QString describe(const std::optional<CodeDefinition>& found) {
    // A missing code becomes "(none)", so an expectation that wants a code fails with readable
    // text instead of dereferencing an empty optional.
    if (!found) return "(none)";
    const CodeDefinition& c = *found;
    // The type appears as P or D, followed by the eleven texts in field order; the `section` calls
    // in the tests pick leading parts of this, such as 0 to 2 for title, type and taxable.
    return QStringList{c.title,       c.type == CodeType::Payment ? "P" : "D",
                       c.taxable,     c.niable,
                       c.penable,     c.pensScheam,
                       c.pensEE,      c.pensEEType,
                       c.pensER,      c.pensERType,
                       c.pensDisgard, c.pensDisgardType}
        .join('|');
}

// A new database of the program, with only the two " Custom" codes, per test.
class CodeTableTest : public ::testing::Test {
  protected:
    // The database is opened with creation allowed, and the table is built only once the
    // connection is open, so each test starts from a new file with just the two " Custom" codes.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("Levyline.db");
        const OpenResult opened = Database::open(path, true);
        ASSERT_TRUE(opened.ok) << opened.message.toStdString();
        table.emplace(Database::connection());
    }
    void TearDown() override {
        // The table is dropped before the connection closes, so no `CodeTable` goes on holding the
        // connection that `Database::close` ends.
        table.reset();
        Database::close();
    }

    // The rows of the table as they are stored, every field in order.
    QStringList rows() const {
        QSqlQuery query(Database::connection());
        EXPECT_TRUE(query.exec("SELECT * FROM SYS_Code ORDER BY rowid"));
        QStringList result;
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < query.record().count(); ++i) {
                // A NULL field shows as the word NULL, so a field stored as an empty text and one
                // never written at all look different in `rows()`.
                row << (query.isNull(i) ? "NULL" : query.value(i).toString());
            }
            result << row.join('|');
        }
        return result;
    }
    void exec(const QString& statement) const {
        QSqlQuery query(Database::connection());
        ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
    }

    QTemporaryDir dir;
    QString path;
    // Held in an optional because a `CodeTable` can only be built once `SetUp` has opened the
    // connection, and it must be dropped again in `TearDown`.
    std::optional<CodeTable> table;
};

TEST_F(CodeTableTest, ListsTheCodesOfOneTypeInTitleOrderWithCustomFirst) {
    for (const char* title : {"Overtime", "Bonus", "Commission"}) {
        ASSERT_TRUE(table->store(code(title)));
    }
    ASSERT_TRUE(table->store(code("Union", CodeType::Deduction)));

    const auto payments = table->codes(CodeType::Payment);
    // " Custom" comes first even though the others are stored out of order; after it, the titles
    // are alphabetical. The deduction "Union" is missing from the payment list.
    EXPECT_EQ(titles(payments), QStringList({" Custom", "Bonus", "Commission", "Overtime"}));
    for (const CodeDefinition& payment : payments) EXPECT_EQ(payment.type, CodeType::Payment);
    EXPECT_EQ(titles(table->codes(CodeType::Deduction)), QStringList({" Custom", "Union"}));
    EXPECT_TRUE(table->lastError().isEmpty());
}

TEST_F(CodeTableTest, ListsOnlyTheKeptCodesOfThePayrollAndReadsMissingFieldsAsEmpty) {
    // Rows as another tool may have left them: the lists select payroll 1, kept ("T") codes of
    // their type, the letters in either case.
    exec(
        "INSERT INTO SYS_Code (Payroll_SYS, \"Code Title\", \"Code Type\", Permanent_Temp) "
        "VALUES (1, 'Bare', 'P', 'T'), (2, 'Other payroll', 'P', 'T'), "
        "(1, 'Permanent', 'P', 'P'), (1, 'Deduction', 'D', 'T'), (1, 'Small letters', 'p', 't'), "
        "(NULL, 'No payroll', 'P', 'T'), (1, 'No type', NULL, 'T')");

    // Of the seven rows inserted above, only payroll 1, type P or p, kept T or t qualify: "Bare"
    // and "Small letters". Another payroll, a NULL payroll, a NULL type and a permanent code are
    // all left out.
    EXPECT_EQ(titles(table->codes(CodeType::Payment)),
              QStringList({" Custom", "Bare", "Small letters"}));
    EXPECT_EQ(titles(table->codes(CodeType::Deduction)), QStringList({" Custom", "Deduction"}));
    // The row left every flag and pension field NULL; `find` reads each of them as an empty text,
    // giving a title and type followed by ten empty fields.
    EXPECT_EQ(describe(table->find(CodeType::Payment, "Bare")), "Bare|P||||||||||");
    // `find` applies the same kept-only rule as the list, so a permanent code is not found even
    // though its payroll, type and title match.
    EXPECT_FALSE(table->find(CodeType::Payment, "Permanent"));
}

TEST_F(CodeTableTest, StoreWritesEveryFieldOfANewCode) {
    CodeDefinition pension = code("Pension", CodeType::Deduction, "YNYY");
    pension.pensEE = "5";
    pension.pensEEType = "%";
    pension.pensER = "3.5";
    pension.pensERType = "£";
    pension.pensDisgard = "100";
    pension.pensDisgardType = "£";
    CodeDefinition bare;  // every text unset: written as empty texts, never as NULL
    bare.title = "Tips";

    ASSERT_TRUE(table->store(pension));
    ASSERT_TRUE(table->store(bare));

    const QStringList stored = rows();
    // Two " Custom" rows from the new database come first, then the two codes stored here, in
    // rowid order.
    ASSERT_EQ(stored.size(), 4);
    // The stored row always gets payroll 1, code 0, a table name chosen by its type, T, 50 and 0,
    // followed by the definition's own flags and pension fields in field order.
    EXPECT_EQ(stored[2], "1|0|Pension|D|tblDeductions|T|50|0|Y|N|Y|Y|5|%|3.5|£|100|£");
    EXPECT_EQ(stored[3], "1|0|Tips|P|tblPayments|T|50|0||||||||||");
    // Looking up "PENSION" finds "Pension", so finding ignores letter case.
    EXPECT_EQ(describe(table->find(CodeType::Deduction, "PENSION")),
              "Pension|D|Y|N|Y|Y|5|%|3.5|£|100|£");
}

TEST_F(CodeTableTest, StoreRewritesTheCodeOfTheSameTypeAndTitleIgnoringCaseAndBlanks) {
    ASSERT_TRUE(table->store(code("Bonus", CodeType::Payment, "YYYN")));
    ASSERT_TRUE(table->store(code("Bonus", CodeType::Deduction, "YYYY")));
    ASSERT_TRUE(table->store(code("Bonus pay", CodeType::Payment, "YYYN")));
    const QStringList before = rows();

    // Spaces, a tab and mixed case still name the payment "Bonus". The deduction of the same title
    // and the payment "Bonus pay" are left alone.
    ASSERT_TRUE(table->store(code("  bONUS\t", CodeType::Payment, "NNNN")));

    // The code keeps the title it was stored under, so rows that bear it still find it.
    QStringList expected = before;
    // Row 2 is the first payment stored after the two " Custom" rows. Only its flags change, to
    // NNNN, and its title stays "Bonus" rather than the padded text used to rewrite it.
    expected[2] = "1|0|Bonus|P|tblPayments|T|50|0|N|N|N|N||||||";
    EXPECT_EQ(rows(), expected);
    // Titles sort ignoring letter case.
    EXPECT_EQ(titles(table->codes(CodeType::Payment)),
              QStringList({" Custom", "Bonus", "Bonus pay"}));
}

TEST_F(CodeTableTest, UnreadableTableSaysWhyInsteadOfAnEmptyList) {
    exec("DROP TABLE SYS_Code");
    QString failure;
    // Unlike `codes`, which answers an empty list, `readCodes` answers no value at all and fills
    // in the reason, so a caller can tell a table that failed to read from one that holds no
    // codes.
    EXPECT_FALSE(table->readCodes(CodeType::Payment, &failure).has_value());
    EXPECT_TRUE(failure.startsWith(QStringLiteral("The code list could not be read")));
}

TEST_F(CodeTableTest, TitlesWithQuotesAndPatternCharactersMatchOnlyThemselves) {
    // Each title beside the titles that a LIKE pattern or a badly quoted string made of it
    // would also reach.
    const QStringList titlesStored = {
        "O'Brien's allowance",
        "O",
        "OXBrienXs allowance",
        "100%",
        "100",
        "1000",
        "a_b",
        "axb",
        "ab",
        "*Tips",
        "Tips",
        "xTips",
        "[B]onus",
        "Bonus",
        "B",
        "Ünterhalt",
    };
    // Each look-alike title is stored as its own code, so a match that is too wide would show up
    // as the wrong code being found or removed.
    for (const QString& title : titlesStored) ASSERT_TRUE(table->store(code(title)));
    const QStringList before = titles(table->codes(CodeType::Payment));

    for (const QString& title : titlesStored) {
        SCOPED_TRACE(title.toStdString());
        // Searching in upper case must give back exactly the stored title, including "Ünterhalt",
        // whose case change goes beyond ASCII.
        EXPECT_EQ(describe(table->find(CodeType::Payment, title.toUpper())).section('|', 0, 0),
                  title);
    }
    for (const char* pattern : {"%", "_", "*", "?", "[B]*", "O'%", "' OR '1'='1", "100_"}) {
        SCOPED_TRACE(pattern);
        EXPECT_FALSE(table->find(CodeType::Payment, pattern));
        // Removing a title that matches no code still succeeds, because nothing needs removing.
        // The unchanged list shows that the pattern did not reach any stored code.
        EXPECT_TRUE(table->remove(CodeType::Payment, pattern));
        EXPECT_EQ(titles(table->codes(CodeType::Payment)), before);
    }
    for (const QString& title : titlesStored) {
        SCOPED_TRACE(title.toStdString());
        QStringList expected = titles(table->codes(CodeType::Payment));
        expected.removeOne(title);
        // Removing by the lower-case title takes out exactly that one code and leaves every
        // look-alike in place.
        EXPECT_TRUE(table->remove(CodeType::Payment, title.toLower()));
        EXPECT_EQ(titles(table->codes(CodeType::Payment)), expected);
    }
}

// SQLite keeps neither a stray half of a character nor U+FFFE and U+FFFF as they are: a stray
// first half took the letter after it into one other character, and U+FFFE and U+FFFF came back
// as U+FFFD, so a code titled with one was never found again under its title. Each is stored as
// U+FFFD, and the code is found and removed under the title it was stored with.
TEST_F(CodeTableTest, AStrayHalfOrANonCharacterInATitleIsStoredAsTheReplacementCharacter) {
    const struct {
        const char* name;
        QString title;
        QString stored;
    } cases[] = {
        {"a first half before a letter", u"Bonus "_qs + QChar(0xD800) + u" x"_qs, qs("Bonus � x")},
        {"a second half", QString(QChar(0xDC00)) + u"Tips"_qs, qs("�Tips")},
        {"U+FFFE", u"Shift "_qs + QChar(0xFFFE), qs("Shift �")},
        {"U+FFFF", QString(QChar(0xFFFF)) + u"Car"_qs, qs("�Car")},
        {"a whole pair", qs("Tips 😀"), qs("Tips 😀")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(table->store(code(c.title, CodeType::Payment, "YNNN")));
        // Each case starts from the " Custom" code alone, because the previous case removed its
        // code at the end.
        EXPECT_EQ(titles(table->codes(CodeType::Payment)), QStringList({" Custom", c.stored}));
        QSqlQuery bytes(Database::connection());
        // Reads the stored bytes as hex and compares them with the UTF-8 of the expected title, so
        // the check covers what SQLite keeps rather than what the driver decodes.
        ASSERT_TRUE(
            bytes.exec("SELECT hex(CAST(\"Code Title\" AS BLOB)) FROM SYS_Code "
                       "WHERE \"Code Type\" = 'P' AND \"Code Title\" <> ' Custom'"));
        ASSERT_TRUE(bytes.next());
        EXPECT_EQ(bytes.value(0).toString(),
                  QString::fromLatin1(c.stored.toUtf8().toHex().toUpper()));

        // The code must be found both under the title it was stored with and under the replaced
        // form that it now bears.
        for (const QString& title : {c.title, c.stored}) {
            EXPECT_EQ(describe(table->find(CodeType::Payment, title)).section('|', 0, 2),
                      c.stored + u"|P|Y"_qs);
        }
        // Stored again under its title, it is rewritten, not stored twice.
        ASSERT_TRUE(table->store(code(c.title, CodeType::Payment, "NYNN")));
        // Parts 0 to 3 are title, type, taxable and NI-able; "N|Y" comes from the flags NYNN, so
        // the second store rewrote the same row.
        EXPECT_EQ(describe(table->find(CodeType::Payment, c.title)).section('|', 0, 3),
                  c.stored + u"|P|N|Y"_qs);
        EXPECT_TRUE(table->remove(CodeType::Payment, c.title));
        // Removing under the original title leaves only " Custom", which also clears the ground
        // for the next case.
        EXPECT_EQ(titles(table->codes(CodeType::Payment)), QStringList{" Custom"});
    }
}

TEST_F(CodeTableTest, RemoveTakesOnlyTheCodeOfThatTypeAndTitle) {
    ASSERT_TRUE(table->store(code("Bonus", CodeType::Payment)));
    ASSERT_TRUE(table->store(code("Bonus", CodeType::Deduction)));

    EXPECT_TRUE(table->remove(CodeType::Payment, "BONUS"));
    EXPECT_EQ(titles(table->codes(CodeType::Payment)), QStringList{" Custom"});
    EXPECT_EQ(titles(table->codes(CodeType::Deduction)), QStringList({" Custom", "Bonus"}));

    // A code that is not there needs no removal.
    const QStringList before = rows();
    EXPECT_TRUE(table->remove(CodeType::Payment, "Bonus"));
    EXPECT_TRUE(table->lastError().isEmpty());
    EXPECT_EQ(rows(), before);
}

TEST_F(CodeTableTest, AReadOnlyDatabaseIsReadButRefusesChanges) {
    ASSERT_TRUE(table->store(code("Bonus")));
    const QStringList before = rows();
    {
        QSqlDatabase readOnly = QSqlDatabase::addDatabase("QSQLITE", "read-only");
        // A second connection opened read-only on the same file, so reads work but every write is
        // refused by SQLite.
        readOnly.setConnectOptions("QSQLITE_OPEN_READONLY");
        readOnly.setDatabaseName(path);
        ASSERT_TRUE(readOnly.open());
        CodeTable reader(readOnly);

        EXPECT_EQ(titles(reader.codes(CodeType::Payment)), QStringList({" Custom", "Bonus"}));
        EXPECT_FALSE(reader.store(code("Overtime")));
        // The error names the code that could not be stored.
        EXPECT_TRUE(reader.lastError().contains("Overtime")) << reader.lastError().toStdString();
        EXPECT_FALSE(reader.store(code("Bonus", CodeType::Payment, "YYYY")));
        EXPECT_FALSE(reader.remove(CodeType::Payment, "Bonus"));
        EXPECT_FALSE(reader.lastError().isEmpty());
        // The handle is closed inside the block and removed by name only after the block, once
        // `reader` and `readOnly` no longer use it; Qt warns when a connection still in use is
        // removed.
        readOnly.close();
    }
    QSqlDatabase::removeDatabase("read-only");
    // None of the refused store and remove calls changed the file.
    EXPECT_EQ(rows(), before);
}

// Another program reading the file lets a change be written but not committed. It was told in
// the driver's words ("database is locked Unable to commit transaction").
TEST_F(CodeTableTest, AChangeRefusedAtItsCommitIsToldInTheUsersWordsNamingTheFile) {
    ASSERT_TRUE(table->store(code("Bonus")));
    const QStringList before = rows();
    {
        const SideConnection otherProgram(path);
        // The deferred transaction and the read keep the other connection's read open until the
        // block ends. Because of that, the store's commit is refused, and its own change is not
        // kept.
        ASSERT_TRUE(otherProgram.exec("BEGIN"));
        ASSERT_TRUE(otherProgram.exec("SELECT COUNT(*) FROM SYS_Code"));
        EXPECT_FALSE(table->store(code("Overtime")));
    }
    // The message names the code and the file, with the path given in the platform's separators.
    EXPECT_EQ(table->lastError(),
              "The code \"Overtime\" could not be stored: the database file \"" +
                  QDir::toNativeSeparators(path) +
                  "\" is in use by another program. Close that program, then "
                  "try again.");
    EXPECT_EQ(rows(), before);
}

TEST_F(CodeTableTest, AClosedOrMissingDatabaseAnswersFalseAndEmpty) {
    // A default-built `QSqlDatabase` is not valid, so this table has no connection at all.
    CodeTable unconnected{QSqlDatabase()};
    // The fixture's table is dropped first, so `closed` is the only table left on the connection.
    // The handle from `Database::connection()` is then closed under it.
    table.reset();
    CodeTable closed(Database::connection());
    Database::connection().close();

    for (CodeTable* subject : {&unconnected, &closed}) {
        // `codes` has no error result, so it is checked for an empty list together with a reason
        // left in `lastError`.
        EXPECT_TRUE(subject->codes(CodeType::Payment).empty());
        EXPECT_FALSE(subject->lastError().isEmpty());
        EXPECT_FALSE(subject->find(CodeType::Payment, " Custom"));
        EXPECT_FALSE(subject->store(code("Bonus")));
        EXPECT_FALSE(subject->lastError().isEmpty());
        EXPECT_FALSE(subject->remove(CodeType::Payment, " Custom"));
        EXPECT_FALSE(subject->lastError().isEmpty());
    }
}

}  // namespace
}  // namespace levyline::store
