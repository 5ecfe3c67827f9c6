/*
 * Checks the SQL helpers that stores go through: runStatement binds values and gives a Result
 * holding either a query or a Failure, nextRow steps through its rows, Transaction::begin and
 * commit bracket a piece of work, and Failure::fromSqlError turns SQLite's errors into kinds and
 * messages for the user. Each fixture test opens a fresh database file, and every call here takes
 * the program's one connection through database(), so closing the database makes the next call
 * report NotOpen. The trigger set up below lets a test force a refusal part way through a
 * transaction and then check on disk that nothing of it stayed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include "store/database.h"
#include "store/sql.h"
#include "support/file_bytes.h"
#include "support/qt_text.h"

namespace levyline::store {
namespace {

// A database file of the program with a table of lines whose third insert is refused by a
// trigger, as a full disk or a broken constraint would refuse it half way through a payslip.
class SqlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("Levyline.db");
        const OpenResult opened = Database::open(path, true);
        ASSERT_TRUE(opened.ok) << opened.message.toStdString();
        // Amount has no declared type, so typeof(Amount) reports how each value was stored: 1250.5
        // stays real and a text such as "N/A" stays text. The trigger fires only once two lines
        // exist, so one more insert still passes.
        for (const char* statement : {
                 "CREATE TABLE Lines (Name TEXT, Amount)",
                 "INSERT INTO Lines VALUES ('Basic Pay', 1250.5)",
                 "CREATE TRIGGER ThirdLineRefused BEFORE INSERT ON Lines "
                 "WHEN (SELECT count(*) FROM Lines) >= 2 "
                 "BEGIN SELECT RAISE(ABORT, 'the third line is refused'); END",
             }) {
            ASSERT_TRUE(runStatement(database(), statement).ok()) << statement;
        }
    }
    void TearDown() override { Database::close(); }

    static QSqlDatabase database() { return Database::connection(); }

    // Each row comes back as "Name|Amount|type" in rowid order, for example "Basic
    // Pay|1250.5|real", so two calls can be compared whole.
    QStringList lines() const {
        Result<QSqlQuery> query = runStatement(
            database(), "SELECT Name, Amount, typeof(Amount) FROM Lines ORDER BY rowid");
        EXPECT_TRUE(query.ok());
        QStringList result;
        while (query && nextRow(query.value()).value()) {
            const QSqlQuery& row = query.value();
            result << row.value(0).toString() + '|' + row.value(1).toString() + '|' +
                          row.value(2).toString();
        }
        return result;
    }

    QTemporaryDir dir;
    QString path;
};

// The first insert passes because one line exists, while the second meets the trigger with two
// lines already there.
TEST_F(SqlTest, AFailureHalfWayLeavesTheFileByteForByteAsItWas) {
    const QByteArray before = bytesOf(path);
    const QStringList linesBefore = lines();
    {
        Result<Transaction> transaction = Transaction::begin(database());
        ASSERT_TRUE(transaction.ok()) << transaction.failure().message.toStdString();
        ASSERT_TRUE(runStatement(database(), "INSERT INTO Lines VALUES (?, ?)", {"Overtime", 10}));
        const Result<QSqlQuery> third =
            runStatement(database(), "INSERT INTO Lines VALUES (?, ?)", {"Bonus", 20});
        ASSERT_FALSE(third.ok());
        // A trigger's RAISE(ABORT) counts as a refusal, and the message keeps the trigger's own
        // words.
        EXPECT_EQ(third.failure().kind, Failure::Kind::Refused);
        EXPECT_TRUE(third.failure().message.contains("the third line is refused"))
            << third.failure().message.toStdString();
        // Leaving the work here, as a store does on a failure, without committing.
    }
    // The same connection must no longer see "Overtime" once the transaction is left uncommitted.
    EXPECT_EQ(lines(), linesBefore);
    // The file is closed before its bytes are read, so they are the ones that stand on the disk.
    Database::close();
    EXPECT_EQ(bytesOf(path), before);
    // Only the database file may remain, with nothing else left in the folder beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Levyline.db"});
}

TEST_F(SqlTest, CommittedWorkStaysAndAnotherTransactionCanFollow) {
    for (const char* name : {"Overtime", "Holiday pay"}) {
        SCOPED_TRACE(name);
        // Trimming back to the single first line keeps the trigger quiet, so each pass inserts the
        // second line, and only the last pass's name ("Holiday pay") survives.
        ASSERT_TRUE(runStatement(database(), "DELETE FROM Lines WHERE rowid > 1"));
        Result<Transaction> transaction = Transaction::begin(database());
        ASSERT_TRUE(transaction.ok());
        ASSERT_TRUE(runStatement(database(), "INSERT INTO Lines VALUES (?, ?)", {name, "N/A"}));
        ASSERT_TRUE(transaction.value().commit().ok());
        // A second commit has nothing left to make lasting.
        EXPECT_FALSE(transaction.value().commit().ok());
    }
    Database::close();
    // Opening the file again shows that the commit reached the disk and not only the connection.
    ASSERT_TRUE(Database::open(path, false).ok);
    EXPECT_EQ(lines(), QStringList({"Basic Pay|1250.5|real", "Holiday pay|N/A|text"}));
}

TEST_F(SqlTest, WorkOnADatabaseThatIsNotOpenSaysSo) {
    Database::close();
    // After close, database() still returns a connection, so the failure has to come from the
    // helpers seeing that it is not open.
    const Result<Transaction> transaction = Transaction::begin(database());
    ASSERT_FALSE(transaction.ok());
    EXPECT_EQ(transaction.failure().kind, Failure::Kind::NotOpen);
    const Result<QSqlQuery> query = runStatement(database(), "SELECT 1");
    ASSERT_FALSE(query.ok());
    EXPECT_EQ(query.failure().kind, Failure::Kind::NotOpen);
    EXPECT_FALSE(query.failure().message.isEmpty());
}

TEST_F(SqlTest, ABadStatementGivesTheDriversReasonWithinTheWorkThatNeededIt) {
    const Result<QSqlQuery> query = runStatement(database(), "SELECT * FROM NoSuchTable");
    ASSERT_FALSE(query.ok());
    // within puts the context in front with ": " and keeps SQLite's reason and the failure's kind.
    const Failure told = query.failure().within("The payslip could not be stored");
    EXPECT_TRUE(told.message.startsWith("The payslip could not be stored: "))
        << told.message.toStdString();
    EXPECT_TRUE(told.message.contains("NoSuchTable")) << told.message.toStdString();
    EXPECT_EQ(told.kind, query.failure().kind);

    // A value too few or too many is refused, not bound as NULL.
    EXPECT_FALSE(runStatement(database(), "INSERT INTO Lines VALUES (?, ?)", {"Overtime"}).ok());
    EXPECT_FALSE(runStatement(database(), "SELECT ?", {1, 2}).ok());
}

// SQLite's own words for a lock, damage, a file it cannot write or a full disk mean nothing to
// a bookkeeper; they are told in the user's words, naming the file. A refusal such as a broken
// constraint keeps them, as they say what was refused.
TEST(SqlFailure, ALockDamageAReadOnlyFileOrAFullDiskIsToldInTheUsersWordsNamingTheFile) {
    struct Case {
        const char* name;
        const char* code;
        const char* driverText;
        Failure::Kind kind;
        const char* says;
    } cases[] = {
        {"locked", "5", "database is locked", Failure::Kind::InUse, "in use by another program"},
        {"locked, extended code", "517", "database is locked", Failure::Kind::InUse,
         "in use by another program"},
        {"table locked", "6", "database table is locked", Failure::Kind::InUse,
         "in use by another program"},
        {"damaged", "11", "database disk image is malformed", Failure::Kind::Damaged, "is damaged"},
        {"read-only", "8", "attempt to write a readonly database", Failure::Kind::ReadOnly,
         "cannot be written: it is read-only or has been moved."},
        {"moved or deleted while open", "1032", "attempt to write a readonly database",
         Failure::Kind::ReadOnly, "cannot be written: it is read-only or has been moved."},
        {"the disk full", "13", "database or disk is full", Failure::Kind::DiskFull,
         "the disk is full"},
        {"refused", "19", "UNIQUE constraint failed: Lines.Name", Failure::Kind::Refused,
         "UNIQUE constraint failed: Lines.Name"},
    };
    const QString file = u"/data/payroll/Levyline.mdb"_qs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Qt's words go in the first argument, SQLite's text in the second, and SQLite's numeric
        // code in the last, as the SQLite driver reports them.
        const QSqlError error(QStringLiteral("Unable to fetch row"),
                              QString::fromUtf8(c.driverText), QSqlError::StatementError,
                              QString::fromUtf8(c.code));
        const Failure told = Failure::fromSqlError(error, file)
                                 .within(QStringLiteral("The payslip could not be stored"));
        EXPECT_EQ(told.kind, c.kind);
        EXPECT_TRUE(told.message.startsWith(QStringLiteral("The payslip could not be stored: ")));
        EXPECT_TRUE(told.message.contains(QString::fromUtf8(c.says))) << told.message.toStdString();
        // A refusal keeps SQLite's words, so the checks on the file's name and on the hidden
        // driver text apply to every other kind.
        if (c.kind != Failure::Kind::Refused) {
            EXPECT_TRUE(told.message.contains(u"the database file \""_qs +
                                              QDir::toNativeSeparators(file) + u'"'))
                << told.message.toStdString();
            EXPECT_FALSE(told.message.contains(QStringLiteral("Unable to fetch row")))
                << told.message.toStdString();
            EXPECT_FALSE(told.message.contains(QString::fromUtf8(c.driverText)))
                << told.message.toStdString();
        }
    }
}

TEST_F(SqlTest, QuotesAndPatternCharactersInValuesAreJustCharacters) {
    // Twelve lines are inserted below, and the trigger would refuse every one of them after the
    // second.
    ASSERT_TRUE(runStatement(database(), "DROP TRIGGER ThirdLineRefused"));
    // Pairs such as "100%" and "100", "a_b" and "axb", or "O'Brien's allowance" and "O" would find
    // two rows, or the wrong one, if a value were read as a pattern or ended a quoted string
    // early, so each lookup must find exactly its own name.
    const QStringList names = {"O'Brien's allowance", "O", "100%", "100", "a_b", "axb",
                               "' OR '1'='1",         "%", "_",    "*",   "?",   "\"quoted\""};
    for (const QString& name : names) {
        ASSERT_TRUE(runStatement(database(), "INSERT INTO Lines VALUES (?, ?)", {name, 1}));
    }
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        Result<QSqlQuery> query =
            runStatement(database(), "SELECT Name FROM Lines WHERE Name = ?", {name});
        ASSERT_TRUE(query.ok());
        QStringList found;
        while (nextRow(query.value()).value()) found << query.value().value(0).toString();
        EXPECT_EQ(found, QStringList{name});
    }
}

}  // namespace
}  // namespace levyline::store
