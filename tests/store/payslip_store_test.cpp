// Payslips kept in a database file and given back: field by field round trips, the numbering,
// the conversion of figure cells, and each unit of work all or nothing.

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "payslip/payslip_record.h"
#include "store/database.h"
#include "store/payslip_store.h"
#include "store/sql.h"
#include "support/file_bytes.h"
#include "support/qt_text.h"

namespace levyline::store {
namespace {

using payslip::DeductionLine;
using payslip::PaymentLine;
using payslip::PayslipColumn;
using payslip::PayslipRecord;

// With wages given, the line also gets three fixed figures; without them those fields stay empty,
// as on a line with no salary, days or hours. The three trailing flags are the same on every line.
PaymentLine payment(const QString& name, const QString& value, const QString& wages = {}) {
    return PaymentLine{name,
                       value,
                       wages,
                       wages.isEmpty() ? QString() : QStringLiteral("26000"),
                       wages.isEmpty() ? QString() : QStringLiteral("10"),
                       {},
                       {},
                       wages.isEmpty() ? QString() : QStringLiteral("260"),
                       {},
                       {},
                       {},
                       QStringLiteral("Y"),
                       QStringLiteral("Y"),
                       QStringLiteral("N")};
}

// Every deduction gets the same four "N" flags, so lines differ only in name and value.
DeductionLine deduction(const QString& name, const QString& value) {
    return DeductionLine{name,
                         value,
                         QStringLiteral("N"),
                         QStringLiteral("N"),
                         QStringLiteral("N"),
                         QStringLiteral("N")};
}

// A payslip with every field filled: texts that look like numbers but are texts ("007"), the
// figures as plain decimals, a figure that is no number and one that is empty.
PayslipRecord aPayslip() {
    // Each column first gets its own name plus " text", so every column holds a distinct value and
    // a column read back from the wrong place shows up in expectSame.
    PayslipRecord record;
    for (int index = 0; index < payslip::kPayslipColumnCount; ++index) {
        const auto column = static_cast<PayslipColumn>(index);
        record[column] = payslip::columnName(column) + QStringLiteral(" text");
    }
    // The store gives its own number, so this "0" is never what comes back; expected() puts the
    // given number in its place.
    record[PayslipColumn::Payslip_Number] = QStringLiteral("0");
    // "007" and "05" must come back with their leading zeros, which holds only if they are kept as
    // texts.
    record[PayslipColumn::Ref_Number] = QStringLiteral("007");
    record[PayslipColumn::Period] = QStringLiteral("05");
    record[PayslipColumn::Department] = QString();
    record[PayslipColumn::Gross_Pay] = QStringLiteral("1250.5");
    // "N/A", empty, negative and comma-separated figures exercise the text, null and number
    // bindings that the figure-cell test checks one by one.
    record[PayslipColumn::Tax_Gross] = QStringLiteral("N/A");
    record[PayslipColumn::Tax_Payed] = QString();
    record[PayslipColumn::Earn_For_NI] = QStringLiteral("-12.34");
    record[PayslipColumn::Nat_Ins_ER] = QStringLiteral("1,250.00");
    record[PayslipColumn::NI_Rebate_EE] = QStringLiteral("0.35");
    record[PayslipColumn::NI_Rebate] = QStringLiteral("0");
    record[PayslipColumn::Pension_ER] = QStringLiteral("37.5");
    record.payments = {payment(QStringLiteral("Salary"), {}, QStringLiteral("1000")),
                       payment(QStringLiteral("Overtime"), QStringLiteral("500")),
                       payment(QStringLiteral("O'Brien's * allowance"), QStringLiteral("N/A"))};
    record.deductions = {deduction(QStringLiteral("Union"), QStringLiteral("12.5")),
                         deduction(QString(), QStringLiteral("3"))};
    return record;
}

class PayslipStoreTest : public ::testing::Test {
  protected:
    // Each test gets its own database file in a new temporary directory, so numbers and ids always
    // start from an empty file.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Levyline.db"));
        const OpenResult opened = Database::open(path, true);
        ASSERT_TRUE(opened.ok) << opened.message.toStdString();
    }
    // Closes the connection before the directory goes, and resets the default locale that one test
    // sets to German.
    void TearDown() override {
        Database::close();
        QLocale::setDefault(QLocale::c());
    }

    // Gives the first column of the first row as text, or an empty string when the statement fails
    // or yields no row. The failure is recorded with EXPECT so the test goes on.
    static QString single(const char* statement) {
        Result<QSqlQuery> query = runStatement(Database::connection(), statement);
        EXPECT_TRUE(query.ok()) << query.failure().message.toStdString();
        // The check on query comes first, so nextRow is never called on a failed statement.
        if (!query || !nextRow(query.value()).value()) return {};
        return query.value().value(0).toString();
    }
    static void run(const char* statement) {
        const Result<QSqlQuery> done = runStatement(Database::connection(), statement);
        ASSERT_TRUE(done.ok()) << done.failure().message.toStdString();
    }

    // On failure it records the message and returns a default StoredPayslip, so the calling test
    // continues and fails on its own checks.
    StoredPayslip stored(const PayslipRecord& record = aPayslip()) {
        const Result<StoredPayslip> result = payslips().store(record);
        EXPECT_TRUE(result.ok()) << result.failure().message.toStdString();
        return result ? result.value() : StoredPayslip{};
    }

    // The record as a recall gives it back for the payslip `as`.
    static PayslipRecord expected(PayslipRecord record, StoredPayslip as) {
        // The recall fills the id and the number the store gave, whatever number the record
        // carried.
        record.Payslip_ID = as.Payslip_ID;
        record[PayslipColumn::Payslip_Number] = QString::number(as.Payslip_Number);
        return record;
    }

    // Compares the id, then every column by index with the column's name in the failure message,
    // then the payment and deduction lists whole.
    static void expectSame(const PayslipRecord& recalled, const PayslipRecord& wanted) {
        EXPECT_EQ(recalled.Payslip_ID, wanted.Payslip_ID);
        for (int index = 0; index < payslip::kPayslipColumnCount; ++index) {
            const auto column = static_cast<PayslipColumn>(index);
            EXPECT_EQ(recalled[column], wanted[column])
                << payslip::columnName(column).toStdString();
        }
        EXPECT_EQ(recalled.payments, wanted.payments);
        EXPECT_EQ(recalled.deductions, wanted.deductions);
    }

    QTemporaryDir dir;
    QString path;
    // A store is built on each call, so it always uses whichever connection is open at that
    // moment, including after a close and reopen.
    static PayslipStore payslips() { return PayslipStore(Database::connection()); }
};

// The first payslip in an empty file is numbered 1. The update replaces the lines wholesale,
// leaving one payment and no deductions, and ignores the record's "99": the recall still expects
// the first number. The second payslip is stored before the update to show that the update touches
// only the lines of the payslip it names.
TEST_F(PayslipStoreTest, APayslipComesBackFieldByFieldAndAgainAfterAnUpdate) {
    const StoredPayslip first = stored();
    EXPECT_EQ(first.Payslip_Number, 1);
    Result<PayslipRecord> recalled = payslips().recall(first.Payslip_ID);
    ASSERT_TRUE(recalled.ok()) << recalled.failure().message.toStdString();
    expectSame(recalled.value(), expected(aPayslip(), first));

    // The update rewrites the fields and the lines but never the number.
    PayslipRecord changed = aPayslip();
    changed[PayslipColumn::Surname] = QStringLiteral("Jones");
    changed[PayslipColumn::Gross_Pay] = QStringLiteral("1300");
    changed[PayslipColumn::Payslip_Number] = QStringLiteral("99");
    changed.payments = {payment(QStringLiteral("Basic Pay"), QStringLiteral("1300"))};
    changed.deductions.clear();
    const StoredPayslip second = stored();
    ASSERT_TRUE(payslips().update(first.Payslip_ID, changed).ok());

    recalled = payslips().recall(first.Payslip_ID);
    ASSERT_TRUE(recalled.ok());
    expectSame(recalled.value(), expected(changed, first));
    // The other payslip's lines are its own.
    recalled = payslips().recall(second.Payslip_ID);
    ASSERT_TRUE(recalled.ok());
    expectSame(recalled.value(), expected(aPayslip(), second));
}

// A cell that reads as a plain decimal is bound as a real, so trailing zeros are lost: "1250.50"
// comes back as "1250.5". Anything else is bound as text, and an empty cell as null.
TEST_F(PayslipStoreTest, FigureCellsAreBoundAsNumbersNullOrTextAndComeBackAsPlainDecimals) {
    struct Row {
        const char* name;
        QString cell;
        const char* storedType;
        QString recalled;
    };
    const Row rows[] = {
        {"plain decimal", QStringLiteral("1250.5"), "real", QStringLiteral("1250.5")},
        {"trailing zeros", QStringLiteral("1250.50"), "real", QStringLiteral("1250.5")},
        {"negative", QStringLiteral("-0.01"), "real", QStringLiteral("-0.01")},
        {"no amount", QStringLiteral("N/A"), "text", QStringLiteral("N/A")},
        {"empty", QString(), "null", QString()},
        {"thousands separator", QStringLiteral("1,250.00"), "text", QStringLiteral("1,250.00")},
    };
    // Whatever the user's locale: never a decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PayslipRecord record = aPayslip();
        record[PayslipColumn::Gross_Pay] = row.cell;
        record.payments = {payment(QStringLiteral("Basic Pay"), row.cell)};
        record.deductions = {deduction(QStringLiteral("Union"), row.cell)};
        const StoredPayslip as = stored(record);

        // typeof gives SQLite's storage class for each cell. With one payment and one deduction
        // the joins yield exactly one row.
        Result<QSqlQuery> types = runStatement(
            Database::connection(),
            "SELECT typeof(p.Gross_Pay), typeof(l.Value), typeof(l.WagesValue), typeof(d.Value) "
            "FROM tbl_Payslip p JOIN tblPayments l USING (Payslip_ID) "
            "JOIN tblDeductions d USING (Payslip_ID) WHERE p.Payslip_ID = ?",
            {as.Payslip_ID});
        ASSERT_TRUE(types.ok());
        ASSERT_TRUE(nextRow(types.value()).value());
        EXPECT_EQ(types.value().value(0).toString(), row.storedType);
        EXPECT_EQ(types.value().value(1).toString(), row.storedType);
        // Null here because payment() was given no wages.
        EXPECT_EQ(types.value().value(2).toString(), "null");
        EXPECT_EQ(types.value().value(3).toString(), row.storedType);

        const Result<PayslipRecord> recalled = payslips().recall(as.Payslip_ID);
        ASSERT_TRUE(recalled.ok());
        EXPECT_EQ(recalled.value()[PayslipColumn::Gross_Pay], row.recalled);
        EXPECT_EQ(recalled.value().payments.at(0).Value, row.recalled);
        EXPECT_EQ(recalled.value().deductions.at(0).Value, row.recalled);
    }
}

// Empty texts were written as NULL, where the tables keep texts as written and a nameless
// deduction is stored with an empty name. A file written so still reads them as empty.
TEST_F(PayslipStoreTest, EmptyTextsAreStoredAsEmptyTextsAndNullStillReadsAsEmpty) {
    // Basis is a null QString and Pay_Group an empty literal; both must be written as the empty
    // text ''. Department is already empty from aPayslip, and its second deduction has no name.
    PayslipRecord record = aPayslip();
    record[PayslipColumn::Basis] = QString();
    record[PayslipColumn::Pay_Group] = u""_qs;
    record.payments = {payment(u"Basic Pay"_qs, u"1250"_qs)};  // no salary, days or hours
    const struct {
        const char* table;
        const char* field;
    } texts[] = {
        {"tbl_Payslip", "Department"},       {"tbl_Payslip", "Basis"}, {"tbl_Payslip", "Pay_Group"},
        {"tblPayments", "Salary"},           {"tblPayments", "HOURS"}, {"tblPayments", "Rate"},
        {"tblDeductions", "Deduction_Name"},
    };
    // The WHERE clause matches only a field equal to ''. A NULL never equals '', so a field stored
    // as NULL yields no row and fails the nextRow check; typeof then confirms the stored class is
    // text.
    const auto expectEmptyTexts = [&texts](std::int32_t id, const char* by) {
        for (const auto& text : texts) {
            SCOPED_TRACE(std::string(by) + " " + text.table + "." + text.field);
            Result<QSqlQuery> query = runStatement(
                Database::connection(),
                QStringLiteral("SELECT typeof(%1) FROM %2 WHERE Payslip_ID = ? AND %1 = ''")
                    .arg(QString::fromLatin1(text.field), QString::fromLatin1(text.table)),
                {id});
            ASSERT_TRUE(query.ok()) << query.failure().message.toStdString();
            ASSERT_TRUE(nextRow(query.value()).value());
            EXPECT_EQ(query.value().value(0).toString(), "text");
        }
    };
    const StoredPayslip as = stored(record);
    expectEmptyTexts(as.Payslip_ID, "store");
    // Checks that the update binds empty texts the same way the store does.
    ASSERT_TRUE(payslips().update(as.Payslip_ID, record).ok());
    expectEmptyTexts(as.Payslip_ID, "update");
    // The amount not written stays empty, not an empty text: the recall takes a salary line's
    // amount from `WagesValue` whenever it holds anything.
    EXPECT_EQ(single("SELECT COUNT(*) FROM tblPayments WHERE WagesValue IS NULL"), "1");

    // Rewrites the fields as NULL, as in a file written the older way. Only the empty deduction
    // name is nulled, so "Union" keeps its name.
    run("UPDATE tbl_Payslip SET Department = NULL, Basis = NULL, Pay_Group = NULL");
    run("UPDATE tblPayments SET Salary = NULL, HOURS = NULL, Rate = NULL");
    run("UPDATE tblDeductions SET Deduction_Name = NULL WHERE Deduction_Name = ''");
    const Result<PayslipRecord> recalled = payslips().recall(as.Payslip_ID);
    ASSERT_TRUE(recalled.ok());
    // The recall must turn each NULL back into an empty text, giving the record exactly as it was
    // stored.
    expectSame(recalled.value(), expected(record, as));
}

// A stray half of a character cannot be kept as UTF-8: written as it was, the file held bytes
// another reader refuses, and read back it swallowed the letter after it.
TEST_F(PayslipStoreTest, AStrayHalfOfACharacterIsStoredAsTheReplacementCharacter) {
    // 0xD83D is a high surrogate with no low one after it, and 0xDE00 a low surrogate with none
    // before it. Each must be stored as U+FFFD, and the letter after it must survive.
    PayslipRecord record = aPayslip();
    record[PayslipColumn::Department] = u"Sales "_qs + QChar(0xD83D) + u"x"_qs;
    record.deductions = {deduction(QString(QChar(0xDE00)) + u"Union"_qs, u"12.5"_qs)};
    const StoredPayslip as = stored(record);
    // Compares the stored UTF-8 bytes as hex against the encoding of the text with U+FFFD in the
    // surrogate's place.
    EXPECT_EQ(single("SELECT hex(CAST(Department AS BLOB)) FROM tbl_Payslip"),
              QString::fromLatin1(qs("Sales �x").toUtf8().toHex().toUpper()));
    const Result<PayslipRecord> recalled = payslips().recall(as.Payslip_ID);
    ASSERT_TRUE(recalled.ok());
    EXPECT_EQ(recalled.value()[PayslipColumn::Department], qs("Sales �x"));
    EXPECT_EQ(recalled.value().deductions.at(0).Deduction_Name, qs("�Union"));
}

// SQLite keeps U+FFFE and U+FFFF but gives both back as U+FFFD: stored as U+FFFD, what is stored
// is what comes back.
TEST_F(PayslipStoreTest, ANonCharacterIsStoredAsTheReplacementCharacter) {
    // U+FFFE and U+FFFF are noncharacters. Both are written as U+FFFD, so the stored bytes already
    // match what a recall returns.
    PayslipRecord record = aPayslip();
    record[PayslipColumn::Department] = u"Sales "_qs + QChar(0xFFFE);
    record.deductions = {deduction(QString(QChar(0xFFFF)) + u"Union"_qs, u"12.5"_qs)};
    const StoredPayslip as = stored(record);
    EXPECT_EQ(single("SELECT hex(CAST(Department AS BLOB)) FROM tbl_Payslip"),
              QString::fromLatin1(qs("Sales �").toUtf8().toHex().toUpper()));
    EXPECT_EQ(single("SELECT hex(CAST(Deduction_Name AS BLOB)) FROM tblDeductions"),
              QString::fromLatin1(qs("�Union").toUtf8().toHex().toUpper()));
    const Result<PayslipRecord> recalled = payslips().recall(as.Payslip_ID);
    ASSERT_TRUE(recalled.ok());
    EXPECT_EQ(recalled.value()[PayslipColumn::Department], qs("Sales �"));
    EXPECT_EQ(recalled.value().deductions.at(0).Deduction_Name, qs("�Union"));
}

// A NULL or '' in a figure column recalls as "0", not as an empty text.
TEST_F(PayslipStoreTest, NothingStoredWhereAFigureIsNeededReadsAsZero) {
    const StoredPayslip as = stored();
    run("UPDATE tbl_Payslip SET NI_Rebate_EE = NULL, NI_Rebate = '', Pension_ER = NULL");
    const Result<PayslipRecord> recalled = payslips().recall(as.Payslip_ID);
    ASSERT_TRUE(recalled.ok());
    EXPECT_EQ(recalled.value()[PayslipColumn::NI_Rebate_EE], "0");
    EXPECT_EQ(recalled.value()[PayslipColumn::NI_Rebate], "0");
    EXPECT_EQ(recalled.value()[PayslipColumn::Pension_ER], "0");
}

// The next number is the highest plus one, compared as numbers. Compared as texts, "9" would rank
// above "10" and the next number would be 10. Gaps left by removals are not filled. Only removing
// the current highest lets its number be given again.
TEST_F(PayslipStoreTest, TheNextNumberFollowsTheHighestAsANumberAndReusesOnlyARemovedHighest) {
    std::vector<StoredPayslip> kept;
    for (int i = 0; i < 10; ++i) kept.push_back(stored());
    EXPECT_EQ(kept.back().Payslip_Number, 10);
    // 1, 2, 9 and 10 are left.
    for (int i = 2; i < 8; ++i) ASSERT_TRUE(payslips().remove(kept[i].Payslip_ID).ok());
    const StoredPayslip eleventh = stored();
    EXPECT_EQ(eleventh.Payslip_Number, 11);

    ASSERT_TRUE(payslips().remove(eleventh.Payslip_ID).ok());
    const StoredPayslip again = stored();
    EXPECT_EQ(again.Payslip_Number, 11);
    // The id of a removed payslip is never given again.
    EXPECT_GT(again.Payslip_ID, eleventh.Payslip_ID);

    // Number 2 is below the highest, 11, so the next number is still 12.
    ASSERT_TRUE(payslips().remove(kept[1].Payslip_ID).ok());
    EXPECT_EQ(stored().Payslip_Number, 12);
}

TEST_F(PayslipStoreTest, ARemovedPayslipIsNeverWrittenAgainNorRecalled) {
    const StoredPayslip gone = stored();
    const StoredPayslip kept = stored();
    ASSERT_TRUE(payslips().remove(gone.Payslip_ID).ok());
    EXPECT_FALSE(payslips().exists(gone.Payslip_ID).value());
    EXPECT_TRUE(payslips().exists(kept.Payslip_ID).value());

    // The bytes are taken before the failing calls and compared after close, so the comparison
    // covers everything the calls wrote to the file.
    const QByteArray before = bytesOf(path);
    const Done updated = payslips().update(gone.Payslip_ID, aPayslip());
    ASSERT_FALSE(updated.ok());
    EXPECT_EQ(updated.failure().kind, Failure::Kind::NotFound);
    EXPECT_FALSE(updated.failure().message.isEmpty());
    const Result<PayslipRecord> recalled = payslips().recall(gone.Payslip_ID);
    ASSERT_FALSE(recalled.ok());
    EXPECT_EQ(recalled.failure().kind, Failure::Kind::NotFound);
    const Done removed = payslips().remove(gone.Payslip_ID);
    ASSERT_FALSE(removed.ok());
    EXPECT_EQ(removed.failure().kind, Failure::Kind::NotFound);
    Database::close();
    EXPECT_TRUE(bytesOf(path) == before) << "the file changed";
}

// A trigger refuses the third line of a payslip, or the removal of its row, as a full disk or a
// broken constraint would half way through the work.
TEST_F(PayslipStoreTest, AFailureHalfWayLeavesTheFileByteForByteAsItWasAndUsesNoNumber) {
    // Both payslips carry aPayslip's three payments. The trigger fires when a payslip already has
    // two lines, so a store, or an update that rewrites the lines, fails on its third payment
    // after earlier rows were written.
    const StoredPayslip first = stored();
    const StoredPayslip second = stored();
    run("CREATE TRIGGER ThirdLineRefused BEFORE INSERT ON tblPayments "
        "WHEN (SELECT count(*) FROM tblPayments WHERE Payslip_ID = NEW.Payslip_ID) >= 2 "
        "BEGIN SELECT RAISE(ABORT, 'the third line is refused'); END");
    run("CREATE TRIGGER RemovalRefused BEFORE DELETE ON tbl_Payslip "
        "BEGIN SELECT RAISE(ABORT, 'the removal is refused'); END");
    PayslipRecord changed = aPayslip();
    changed[PayslipColumn::Surname] = QStringLiteral("Jones");

    struct Work {
        const char* name;
        std::function<Done(PayslipStore&)> run;
        const char* refusal;
    };
    const Work works[] = {
        {"store",
         [](PayslipStore& store) {
             const Result<StoredPayslip> result = store.store(aPayslip());
             return result ? Done() : Done(result.failure());
         },
         "the third line is refused"},
        {"update", [&](PayslipStore& store) { return store.update(first.Payslip_ID, changed); },
         "the third line is refused"},
        {"remove", [&](PayslipStore& store) { return store.remove(second.Payslip_ID); },
         "the removal is refused"},
    };
    for (const Work& work : works) {
        SCOPED_TRACE(work.name);
        // Closed so the file on disk is complete before its bytes are taken, then reopened for the
        // work.
        Database::close();
        const QByteArray before = bytesOf(path);
        ASSERT_TRUE(Database::open(path, false).ok);
        {
            PayslipStore store(Database::connection());
            const Done done = work.run(store);
            ASSERT_FALSE(done.ok());
            EXPECT_TRUE(done.failure().message.contains(work.refusal))
                << done.failure().message.toStdString();
        }
        Database::close();
        EXPECT_TRUE(bytesOf(path) == before) << "the file changed";
        // Only the database file may remain: no journal or other file is left beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Levyline.db"});
        ASSERT_TRUE(Database::open(path, false).ok);
    }

    // The updated payslip kept its old lines and the removed one is all there.
    PayslipStore store(Database::connection());
    // After the failures, the first payslip still has its old fields and lines and the second is
    // fully present, so each unit of work was undone whole.
    for (const StoredPayslip& as : {first, second}) {
        const Result<PayslipRecord> recalled = store.recall(as.Payslip_ID);
        ASSERT_TRUE(recalled.ok());
        expectSame(recalled.value(), expected(aPayslip(), as));
    }
    run("DROP TRIGGER ThirdLineRefused");
    // With the line trigger dropped, a store succeeds and gets number 3, which shows that the
    // failed store used up no number.
    const Result<StoredPayslip> third = store.store(aPayslip());
    ASSERT_TRUE(third.ok());
    EXPECT_EQ(third.value().Payslip_Number, 3);
}

}  // namespace
}  // namespace levyline::store
