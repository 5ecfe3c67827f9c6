/*
 * Checks what Database::open does to a file at each schema version. A codes-only file at version 0
 * gains the payslip tables in version 1's exact text, and a current file that is opened again is
 * not rewritten. A newer version is refused, and an upgrade that fails partway leaves the file's
 * bytes unchanged. The test files are built through SideConnection, a connection of their own, so
 * that nothing upgrades them before the open under test. A version 1 file with two payslips is
 * opened, and its payslips are recalled field by field and stored again. PayslipTablesTest then
 * checks, on a new database, the column list, ids, payslip numbers and stored value types that the
 * store relies on.
 */
#include <gtest/gtest.h>

#include <utility>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include "payslip/payslip_record.h"
#include "store/code_table.h"
#include "store/database.h"
#include "store/payslip_store.h"
#include "store/schema.h"
#include "store/sql.h"
#include "support/file_bytes.h"
#include "support/qt_text.h"
#include "support/side_connection.h"

namespace levyline::store {
namespace {

using payslip::DeductionLine;
using payslip::PaymentLine;
using payslip::PayslipColumn;
using payslip::PayslipRecord;

// The payslip tables as version 1 of the file made them, word for word: every file of version 1
// holds these, whatever the program's column table has become since.
const char* const kVersionOneTables[] = {
    "CREATE TABLE tbl_Payslip (Payslip_ID INTEGER PRIMARY KEY AUTOINCREMENT, "
    "Payslip_Number INTEGER NOT NULL, Display_Name TEXT, Title TEXT, Initials TEXT, "
    "Surname TEXT, Ref_Number TEXT, NI_Number TEXT, Department TEXT, Payment_Date TEXT, "
    "Calc_Date TEXT, payslip_date TEXT, Pay_Group TEXT, Frequency TEXT, Tax_Year TEXT, "
    "Period TEXT, Code TEXT, Basis TEXT, NI_Code TEXT, Dir TEXT, Display_Methord TEXT, "
    "PAYE_Tax TEXT, National_Ins TEXT, NI_Rebate_EE REAL, Gross_Pay, aGrossPay TEXT, Tax_Gross, "
    "Tax_Payed, Earn_For_NI, Nat_Ins_ER, Nat_Ins_EE, Earn_NI_Co, EE_NI_Co, NI_Rebate REAL, "
    "K_Not_Coll, Pension_EE, Pension_ER REAL, aTaxGross TEXT, aTaxPaid TEXT, aEarnForNI TEXT, "
    "aNatInsER TEXT, aNatInsEE TEXT, aEarnNICo TEXT, aEENICo TEXT, aNIRebate TEXT, "
    "aNI_Rebate_EE TEXT, aKNotColl TEXT, aEEPention TEXT, P111a TEXT, P111b TEXT, P111c TEXT, "
    "P111d TEXT, P111e TEXT, P111f TEXT, P111g TEXT, P111h TEXT, P111i TEXT, P111j TEXT, "
    "P112 TEXT, P113 TEXT, P114a TEXT, P114b TEXT, P115 TEXT, P116 TEXT, P116a TEXT, P116b TEXT, "
    "P117 TEXT, P118 TEXT, P119 TEXT)",
    "CREATE UNIQUE INDEX tbl_Payslip_Payslip_Number ON tbl_Payslip (Payslip_Number)",
    "CREATE TABLE tblPayments (Payslip_ID INTEGER NOT NULL, Payment_Name, Value, WagesValue, "
    "Salary TEXT, days TEXT, HOURS TEXT, Working_Days TEXT, Working_Hours TEXT, "
    "Hours_Units TEXT, Rate TEXT, Multiplier TEXT, NIable TEXT, Taxable TEXT, Penable TEXT)",
    "CREATE INDEX tblPayments_Payslip_ID ON tblPayments (Payslip_ID)",
    "CREATE TABLE tblDeductions (Payslip_ID INTEGER NOT NULL, Deduction_Name, Value, "
    "Taxable TEXT, NIable TEXT, Penable TEXT, Pens TEXT)",
    "CREATE INDEX tblDeductions_Payslip_ID ON tblDeductions (Payslip_ID)",
};

// fromLatin1 is enough because the statements are plain ASCII; the list compares directly with the
// sql column of sqlite_master.
QStringList versionOneText() {
    QStringList statements;
    for (const char* statement : kVersionOneTables) statements << QString::fromLatin1(statement);
    return statements;
}

// A database as the releases that kept codes only made it: the code table, its two " Custom"
// codes, version 0; here with one code of the user's as well.
void makeCodesOnlyDatabase(const QString& path) {
    // Written through a connection of its own, not through Database::open, which would upgrade the
    // file; nothing sets user_version, so SQLite leaves it at 0.
    const SideConnection side(path);
    for (const char* statement : {
             "CREATE TABLE SYS_Code ("
             "Payroll_SYS INTEGER, Code INTEGER, \"Code Title\" TEXT, \"Code Type\" TEXT, "
             "\"Table Name\" TEXT, Permanent_Temp TEXT, \"Code Length\" TEXT, \"Default Value\" "
             "TEXT, Taxable TEXT, NIable TEXT, Penable TEXT, PensScheam TEXT, "
             "Pens_EE TEXT, Pens_EE_Type TEXT, Pens_ER TEXT, Pens_ER_Type TEXT, "
             "Pens_Disgard TEXT, Pens_Disgard_Type TEXT)",
             "INSERT INTO SYS_Code VALUES (1, 0, ' Custom', 'P', 'tblPayments', 'T', '50', '0', "
             "'N', 'N', 'N', 'N', '', '%', '', '%', '', '%')",
             "INSERT INTO SYS_Code VALUES (1, 0, ' Custom', 'D', 'tblDeductions', 'T', '50', '0', "
             "'N', 'N', 'N', 'N', '', '%', '', '%', '', '%')",
             "INSERT INTO SYS_Code VALUES (1, 0, 'Union', 'D', 'tblDeductions', 'T', '50', '0', "
             "'Y', 'N', 'N', 'N', '', '%', '', '%', '', '%')",
         }) {
        // ASSERT returns from this helper at the first failing statement and prints that
        // statement; the caller carries on, so its later checks fail instead.
        ASSERT_TRUE(side.exec(statement)) << statement;
    }
}

// The rows of a query as texts, each field followed by its stored type.
QStringList rows(const QString& statement, const QVariantList& values = {}) {
    // Runs on Database::connection, so a database must be open; a failed query is reported and
    // gives an empty list, which the caller's comparison then catches.
    Result<QSqlQuery> query = runStatement(Database::connection(), statement, values);
    EXPECT_TRUE(query.ok()) << statement.toStdString();
    QStringList result;
    if (!query) return result;
    while (nextRow(query.value()).value()) {
        QStringList row;
        // Fields are joined by '|', with a null field as empty text; a stored type appears only
        // when the statement selects typeof.
        for (int i = 0; i < query.value().record().count(); ++i) {
            row << query.value().value(i).toString();
        }
        result << row.join('|');
    }
    return result;
}

QStringList columns(const QString& table) {
    QStringList names;
    // table_info gives one row per column as cid|name|type|..., so section 1 is the column name,
    // in the table's order.
    for (const QString& row : rows(QString("PRAGMA table_info(%1)").arg(table))) {
        names << row.section('|', 1, 1);
    }
    return names;
}

// The text of each payslip table and index as the file keeps it, in the order they were made.
QStringList payslipTablesText() {
    // SQLite makes sqlite_sequence for AUTOINCREMENT tables, and SYS_Code belongs to the
    // codes-only file, so neither is a payslip statement; sql is null for indexes that SQLite
    // makes itself.
    return rows(
        "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL "
        "AND name NOT IN ('SYS_Code', 'sqlite_sequence') ORDER BY rowid");
}

int version() {
    // -1 stands for a version that could not be read, after the failure has been recorded.
    const Result<int> read = schemaVersion(Database::connection());
    EXPECT_TRUE(read.ok());
    return read ? read.value() : -1;
}

TEST(SchemaUpgrade, ACodesOnlyDatabaseGainsThePayslipTablesAndKeepsItsCodes) {
    // As the trace names them, false is how a file named on the command line is opened and true is
    // how the default database is opened; both must upgrade alike.
    for (const bool createIfMissing : {false, true}) {
        SCOPED_TRACE(createIfMissing ? "as the default database" : "named on the command line");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("Levyline.mdb");
        makeCodesOnlyDatabase(path);
        const QString codesQuery = "SELECT * FROM SYS_Code ORDER BY rowid";
        QStringList codesBefore;
        {
            // The codes are read through an open, since rows() needs Database's connection, and
            // that open upgrades the file.
            ASSERT_TRUE(Database::open(path, false).ok);
            codesBefore = rows(codesQuery);
            Database::close();
        }
        ASSERT_EQ(codesBefore.size(), 3);
        // That first opening already upgraded it; start again from a codes-only file.
        ASSERT_TRUE(QFile::remove(path));
        makeCodesOnlyDatabase(path);

        const OpenResult opened = Database::open(path, createIfMissing);

        ASSERT_TRUE(opened.ok) << opened.message.toStdString();
        EXPECT_EQ(version(), kSchemaVersion);
        EXPECT_EQ(rows(codesQuery), codesBefore);
        // Only version 1's tables, word for word, whatever the current version, and no payslip
        // rows.
        EXPECT_EQ(payslipTablesText(), versionOneText());
        EXPECT_EQ(rows("SELECT count(*) FROM tbl_Payslip"), QStringList{"0"});
        Database::close();

        // Opened again it is already up to date: nothing is written.
        const QByteArray upgraded = bytesOf(path);
        ASSERT_TRUE(Database::open(path, createIfMissing).ok);
        EXPECT_EQ(rows(codesQuery), codesBefore);
        Database::close();
        EXPECT_EQ(bytesOf(path), upgraded);
        // The two opens leave no file in the directory other than the database.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Levyline.mdb"});
    }
}

TEST(SchemaUpgrade, AnUpgradeThatFailsHalfWayLeavesTheFileAsItWas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Levyline.mdb");
    makeCodesOnlyDatabase(path);
    {
        // A table of that name left by another tool: the last table cannot be made.
        const SideConnection side(path);
        // The tables are made in the order of kVersionOneTables, as payslipTablesText shows, so
        // tbl_Payslip and tblPayments come before this clash; unchanged bytes mean those two were
        // undone too.
        ASSERT_TRUE(side.exec("CREATE TABLE tblDeductions (Note TEXT)"));
    }
    const QByteArray before = bytesOf(path);

    const OpenResult opened = Database::open(path, false);

    EXPECT_FALSE(opened.ok);
    EXPECT_TRUE(opened.message.contains("could not be brought up to date"))
        << opened.message.toStdString();
    // The message names the file in double quotes.
    EXPECT_TRUE(opened.message.contains('"' + path + '"')) << opened.message.toStdString();
    // A failed open leaves no connection behind.
    EXPECT_FALSE(Database::connection().isValid());
    EXPECT_EQ(bytesOf(path), before);
}

TEST(SchemaUpgrade, ADatabaseOfANewerVersionIsRefusedUnwritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Levyline.mdb");
    makeCodesOnlyDatabase(path);
    {
        const SideConnection side(path);
        // One version above the program's own.
        ASSERT_TRUE(side.exec(QString("PRAGMA user_version = %1").arg(kSchemaVersion + 1)));
    }
    const QByteArray before = bytesOf(path);

    // Refused the same way whether or not the open may create a file.
    for (const bool createIfMissing : {false, true}) {
        SCOPED_TRACE(createIfMissing);
        const OpenResult opened = Database::open(path, createIfMissing);
        EXPECT_FALSE(opened.ok);
        EXPECT_EQ(opened.failure, Failure::Kind::NewerVersion);
        EXPECT_TRUE(opened.message.contains("newer version")) << opened.message.toStdString();
        EXPECT_FALSE(Database::connection().isValid());
        EXPECT_EQ(bytesOf(path), before);
    }
}

TEST(SchemaUpgrade, ANewDatabaseIsMadeAtTheCurrentVersion) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Levyline.mdb");
    ASSERT_TRUE(Database::open(path, true).ok);
    EXPECT_EQ(version(), kSchemaVersion);
    EXPECT_EQ(payslipTablesText(), versionOneText());
    // The store writes the fields of the column table into these tables.
    EXPECT_EQ(columns("tbl_Payslip"), QStringList{"Payslip_ID"} + payslipFields());
    EXPECT_EQ(columns("tblPayments"), paymentFields());
    EXPECT_EQ(columns("tblDeductions"), deductionFields());
    // A new database holds exactly one payment code.
    EXPECT_EQ(CodeTable(Database::connection()).codes(CodeType::Payment).size(), 1u);
    Database::close();
}

// A payslip as version 1 wrote it: `Payslip_ID` and the 68 fields, in the order of the columns
// of version 1's payslip table.
QVariantList versionOnePayslip(int id, const QString& surname) {
    // 69 values: the id twice (as Payslip_ID and Payslip_Number), 7 more header texts, then groups
    // of 4, 8, 3 and 13 as named below, 11 pair texts and 21 P11 texts, so 2+7+4+8+3+13+11+21 =
    // 69. They include "007" with its leading zeros, "N/A" and a null in columns with no declared
    // type, and reals.
    QVariantList values = {
        id, id, "Mr J " + surname, "Mr", "J", surname, "007", "AB123456C", "",
        // Payment_Date, Calc_Date, payslip_date, Pay_Group
        "30/04/2008", "13/05/2008", "30/04/2008", "Your Pay Group",
        // Frequency, Tax_Year, Period, Code, Basis, NI_Code, Dir, Display_Methord
        "Monthly", "08/09", "1", "543L", "", "A", "N", "Exact",
        // PAYE_Tax, National_Ins, NI_Rebate_EE
        "309.20", "170.17", 0.35,
        // Gross_Pay, aGrossPay, then Tax_Gross to Pension_ER
        2000.0, "0", "N/A", QVariant(), 2000.0, 198.02, 170.17, 0.0, 0.0, 0.0, 0.0, 37.5, 37.5};
    // aTaxGross to aEEPention
    for (int pair = 1; pair < 12; ++pair) values << QString::number(pair);
    // P111a to P119
    for (int value = 0; value < 21; ++value) values << "P11 " + QString::number(value);
    return values;
}

// A file of version 1, made by that version's own text, with the two payslips in it, as that
// version left it.
void makeVersionOneDatabase(const QString& path) {
    makeCodesOnlyDatabase(path);
    const SideConnection side(path);
    // The tables come from version 1's own text, not from the program's upgrade, so the open below
    // must bring them forward.
    for (const char* statement : kVersionOneTables) ASSERT_TRUE(side.exec(statement)) << statement;
    for (const auto& [id, surname] : {std::pair{1, "Smith"}, std::pair{2, "Jones"}}) {
        const QVariantList values = versionOnePayslip(id, surname);
        // One "?" per value, 69 in all, so the insert fills every column by position.
        const QStringList marks(values.size(), "?");
        ASSERT_TRUE(side.exec("INSERT INTO tbl_Payslip VALUES (" + marks.join(", ") + ")", values));
    }
    // Payslip 1 gets two payment lines and payslip 2 gets one; Value and WagesValue mix NULLs,
    // numbers and text, including "N/A".
    ASSERT_TRUE(side.exec(
        "INSERT INTO tblPayments (Payslip_ID, Payment_Name, Value, WagesValue, Salary, days, "
        "HOURS, Working_Days, Working_Hours, Hours_Units, Rate, Multiplier, NIable, Taxable, "
        "Penable) VALUES (1, 'Salary', NULL, 2000, '24000', '', '', '260', '', '', '', '', 'Y', "
        "'Y', 'Y'), (2, 'Overtime', 'N/A', NULL, '', '', '10', '', '40.00', '10', '12.50', '1.5', "
        "'Y', 'Y', 'N'), (1, 'Bonus', 150.5, NULL, '', '', '', '', '', '', '', '', 'N', 'Y', "
        "'N')"));
    ASSERT_TRUE(side.exec(
        "INSERT INTO tblDeductions (Payslip_ID, Deduction_Name, Value, Taxable, NIable, Penable, "
        "Pens) VALUES (1, 'Union', 12.5, 'N', 'N', 'N', 'N'), (1, 'Pension', 37.5, 'Y', 'N', 'N', "
        "'Y')"));
    // Marks the file as version 1, so the open runs only the steps after it.
    ASSERT_TRUE(side.exec("PRAGMA user_version = 1"));
}

// The payslip as the recall gives it back: each figure as its plain decimal, nothing as empty.
PayslipRecord recalledPayslip(int id, const QString& surname) {
    const QVariantList values = versionOnePayslip(id, surname);
    PayslipRecord record;
    record.Payslip_ID = id;
    // Each value is found by its column's name in the table as now opened, so it matches whatever
    // order the columns have; a name that version 1 lacked gives index -1, hence a null QVariant
    // and an empty field.
    const QStringList names = columns("tbl_Payslip");
    for (int index = 0; index < payslip::kPayslipColumnCount; ++index) {
        const auto column = static_cast<PayslipColumn>(index);
        const QVariant& value = values.value(names.indexOf(payslip::columnName(column)));
        // toString turns the bound numbers back into text, for example 0.35 into "0.35".
        record[column] = value.isNull() ? QString() : value.toString();
    }
    if (id == 1) {
        // The lines come in the order inserted, with fields in the order of the insert's columns
        // and each NULL as empty text.
        record.payments = {
            PaymentLine{"Salary", "", "2000", "24000", "", "", "260", "", "", "", "", "Y", "Y",
                        "Y"},
            PaymentLine{"Bonus", "150.5", "", "", "", "", "", "", "", "", "", "N", "Y", "N"}};
        record.deductions = {DeductionLine{"Union", "12.5", "N", "N", "N", "N"},
                             DeductionLine{"Pension", "37.5", "Y", "N", "N", "Y"}};
    } else {
        record.payments = {PaymentLine{"Overtime", "N/A", "", "", "", "10", "", "40.00", "10",
                                       "12.50", "1.5", "Y", "Y", "N"}};
    }
    return record;
}

// The files the users have kept: a later version of the tables is reached from version 1 by its
// own upgrade steps, and never by making version 1's tables otherwise.
TEST(SchemaUpgrade, AVersionOneFileWithPayslipsIsOpenedAndItsPayslipsRecalledWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Levyline.mdb");
    makeVersionOneDatabase(path);

    // false, because the file already exists and must not be made anew.
    const OpenResult opened = Database::open(path, false);

    ASSERT_TRUE(opened.ok) << opened.message.toStdString();
    EXPECT_EQ(version(), kSchemaVersion);
    {
        // Scoped so that the store is gone before the close.
        PayslipStore store(Database::connection());
        for (const auto& [id, surname] : {std::pair{1, "Smith"}, std::pair{2, "Jones"}}) {
            SCOPED_TRACE(surname);
            const Result<PayslipRecord> recalled = store.recall(id);
            ASSERT_TRUE(recalled.ok()) << recalled.failure().message.toStdString();
            EXPECT_EQ(recalled.value(), recalledPayslip(id, surname));
        }
        // A payslip stored in the file now comes back as it went in.
        const Result<PayslipRecord> first = store.recall(1);
        ASSERT_TRUE(first.ok());
        // Stored again, the payslip takes the next number, 3, after 1 and 2, and gets a new id.
        const Result<StoredPayslip> again = store.store(first.value());
        ASSERT_TRUE(again.ok()) << again.failure().message.toStdString();
        EXPECT_EQ(again.value().Payslip_Number, 3);
        // The same record except for its new id and number.
        PayslipRecord wanted = first.value();
        wanted.Payslip_ID = again.value().Payslip_ID;
        wanted[PayslipColumn::Payslip_Number] = "3";
        const Result<PayslipRecord> recalled = store.recall(again.value().Payslip_ID);
        ASSERT_TRUE(recalled.ok());
        EXPECT_EQ(recalled.value(), wanted);
    }
    Database::close();
}

// What the store relies on of the tables, on a new database of the program.
class PayslipTablesTest : public ::testing::Test {
  protected:
    // Each test gets a new database file in its own temporary directory, which lives as long as
    // the fixture.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(Database::open(dir.filePath("Levyline.mdb"), true).ok);
    }
    // The close in TearDown comes before the directory member is destroyed with the fixture.
    void TearDown() override { Database::close(); }

    // Only the number and surname are given; the returned Result lets tests check a refusal.
    static Result<QSqlQuery> addPayslip(const QVariant& number) {
        return runStatement(Database::connection(),
                            "INSERT INTO tbl_Payslip (Payslip_Number, Surname) VALUES (?, ?)",
                            {number, "Smith"});
    }

    QTemporaryDir dir;
};

// Dir and Display_Methord at 18 and 19, and the a-pair columns at 44 to 46, pin down the order,
// spelling included.
TEST_F(PayslipTablesTest, ThePayslipFieldsAreTheSixtyEightInTheirOrder) {
    const QStringList& fields = payslipFields();
    ASSERT_EQ(fields.size(), 68);
    EXPECT_EQ(fields.first(), "Payslip_Number");
    EXPECT_EQ(fields.mid(18, 2), QStringList({"Dir", "Display_Methord"}));
    EXPECT_EQ(fields.mid(44, 3), QStringList({"aNI_Rebate_EE", "aKNotColl", "aEEPention"}));
    EXPECT_EQ(fields.last(), "P119");
}

// With AUTOINCREMENT the deleted id 2 is not reused and the next row gets 3, where a plain rowid
// table would give max+1 = 2.
TEST_F(PayslipTablesTest, AnIdOnceHandedOutIsNeverHandedOutAgain) {
    ASSERT_TRUE(addPayslip(1));
    ASSERT_TRUE(addPayslip(2));
    ASSERT_TRUE(runStatement(Database::connection(),
                             "DELETE FROM tbl_Payslip WHERE Payslip_Number = ?", {2}));
    ASSERT_TRUE(addPayslip(2));
    EXPECT_EQ(rows("SELECT Payslip_ID, Payslip_Number FROM tbl_Payslip ORDER BY Payslip_ID"),
              QStringList({"1|1", "3|2"}));
}

// Payslip_Number is INTEGER, so the text "10" is stored as the integer 10; NOT NULL refuses the
// null and the unique index refuses the repeats, each reported as Refused.
TEST_F(PayslipTablesTest, PayslipNumbersAreWholeNumbersAndUnique) {
    ASSERT_TRUE(addPayslip(9));
    ASSERT_TRUE(addPayslip("10"));
    // A number that is already stored, as a number or as its text, is refused.
    for (const QVariant& number : {QVariant(9), QVariant("10"), QVariant()}) {
        SCOPED_TRACE(number.toString().toStdString());
        const Result<QSqlQuery> added = addPayslip(number);
        ASSERT_FALSE(added.ok());
        EXPECT_EQ(added.failure().kind, Failure::Kind::Refused);
    }
    // Compared as numbers: 10 is the highest, not 9.
    EXPECT_EQ(rows("SELECT max(Payslip_Number), typeof(max(Payslip_Number)) FROM tbl_Payslip"),
              QStringList{"10|integer"});
}

TEST_F(PayslipTablesTest, AmountsKeepTheFormTheyWereBoundIn) {
    struct Case {
        const char* name;
        QVariant bound;
        const char* stored;  // value|type
    };
    // Columns with no declared type keep each value as it was bound, so a text that reads as a
    // number stays text, with its zeros and separators, unlike in a column of numeric type.
    const Case cases[] = {
        {"a number", 1250.5, "1250.5|real"},
        {"a whole number", 1250, "1250|integer"},
        {"a text that is no amount", "N/A", "N/A|text"},
        {"a text that reads as a number", "1250.50", "1250.50|text"},
        {"a text with a thousands separator", "1,250.50", "1,250.50|text"},
        {"a text with leading zeros", "007", "007|text"},
        {"nothing", QVariant(), "|null"},
    };
    ASSERT_TRUE(addPayslip(1));
    // The id comes back as the text "1"; bound into the INTEGER Payslip_ID it is stored as an
    // integer, as the last check shows.
    const QString id = rows("SELECT Payslip_ID FROM tbl_Payslip").value(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(runStatement(Database::connection(),
                                 "INSERT INTO tblPayments (Payslip_ID, Payment_Name, Value, "
                                 "WagesValue) VALUES (?, ?, ?, ?)",
                                 {id, c.bound, c.bound, c.bound}));
        ASSERT_TRUE(runStatement(Database::connection(),
                                 "INSERT INTO tblDeductions (Payslip_ID, Deduction_Name, Value) "
                                 "VALUES (?, ?, ?)",
                                 {id, c.bound, c.bound}));
        // With only one payslip row, the update needs no WHERE.
        ASSERT_TRUE(runStatement(Database::connection(),
                                 "UPDATE tbl_Payslip SET Gross_Pay = ?, Pension_EE = ?",
                                 {c.bound, c.bound}));
        const QString expected = QString::fromLatin1(c.stored);
        // The line just inserted is the last one by rowid.
        const QString last = " ORDER BY rowid DESC LIMIT 1";
        EXPECT_EQ(rows("SELECT Payment_Name, typeof(Payment_Name), Value, typeof(Value), "
                       "WagesValue, typeof(WagesValue) FROM tblPayments" +
                       last),
                  QStringList{expected + '|' + expected + '|' + expected});
        EXPECT_EQ(rows("SELECT Deduction_Name, typeof(Deduction_Name), Value, typeof(Value) "
                       "FROM tblDeductions" +
                       last),
                  QStringList{expected + '|' + expected});
        EXPECT_EQ(rows("SELECT Gross_Pay, typeof(Gross_Pay), Pension_EE, typeof(Pension_EE) "
                       "FROM tbl_Payslip"),
                  QStringList{expected + '|' + expected});
    }
    // The lines of a payslip are found by its id: the id "1" does not reach 11 or 10.
    EXPECT_EQ(rows("SELECT typeof(Payslip_ID) FROM tblPayments LIMIT 1"), QStringList{"integer"});
}

}  // namespace
}  // namespace levyline::store
