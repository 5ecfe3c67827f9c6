/*
 * Tests `Database`, which keeps a single connection, on opening, creating, refusing and copying
 * database files. Opening creates a missing file with the SYS_Code table and both " Custom" codes
 * when that is allowed, and reopening adds nothing. It refuses missing, non-database, foreign,
 * locked, damaged, unwritable and uncreatable files with a sentence that names the path. After any
 * refused opening the test checks that the folder holds exactly the bytes it had before and that
 * no connection is left. Each successful opening replaces the previous connection, and `copy`
 * refuses a source another program holds locked and refuses to write over an existing file.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include "store/code_table.h"
#include "store/database.h"
#include "support/file_size_limit.h"
#include "support/qt_text.h"
#include "support/side_connection.h"

namespace levyline::store {
namespace {

// The code table's field names in stored order; the created table must have exactly these.
const QStringList kCodeFields = {
    "Payroll_SYS",    "Code",         "Code Title",       "Code Type",    "Table Name",
    "Permanent_Temp", "Code Length",  "Default Value",    "Taxable",      "NIable",
    "Penable",        "PensScheam",   "Pens_EE",          "Pens_EE_Type", "Pens_ER",
    "Pens_ER_Type",   "Pens_Disgard", "Pens_Disgard_Type"};

// Every file of a folder with its bytes: a refused opening must leave it exactly so.
std::map<QString, QByteArray> contents(const QString& folder) {
    std::map<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        QFile file(dir.filePath(name));
        // A folder entry that cannot be opened for reading is recorded as "<folder>", so a folder
        // created or removed by an opening still changes the snapshot.
        files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<folder>");
    }
    return files;
}

TEST(DatabaseOpen, CreatesAMissingDatabaseWithTheCodeTableAndBothCustomCodes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Characters that mean something in a URI or to SQL must reach the file system unchanged.
    const QString name = "Levy line #1 ?%41 '£'.db";
    const QString path = dir.filePath(name);

    const OpenResult opened = Database::open(path, true);
    ASSERT_TRUE(opened.ok) << opened.message.toStdString();
    EXPECT_TRUE(opened.message.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{name});

    QSqlDatabase database = Database::connection();
    ASSERT_TRUE(database.isOpen());
    const QSqlRecord record = database.record("SYS_Code");
    QStringList fields;
    for (int i = 0; i < record.count(); ++i) fields << record.fieldName(i);
    EXPECT_EQ(fields, kCodeFields);

    QSqlQuery query(database);
    ASSERT_TRUE(
        query.exec("SELECT *, typeof(Payroll_SYS), typeof(Code) FROM SYS_Code "
                   "ORDER BY \"Code Type\" DESC"));
    QStringList rows;
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.record().count(); ++i) row << query.value(i).toString();
        rows << row.join('|');
    }
    EXPECT_EQ(rows, QStringList({
                        "1|0| Custom|P|tblPayments|T|50|0|N|N|N|N||%||%||%|integer|integer",
                        "1|0| Custom|D|tblDeductions|T|50|0|N|N|N|N||%||%||%|integer|integer",
                    }));
    // The query and handle are released before reopening, so that `Database::open` can replace the
    // connection while no copy of it is in use.
    query = QSqlQuery();
    database = QSqlDatabase();

    // Opening it again, as the default database or as one given explicitly, adds nothing.
    for (const bool createIfMissing : {true, false}) {
        SCOPED_TRACE(createIfMissing);
        const OpenResult reopened = Database::open(path, createIfMissing);
        ASSERT_TRUE(reopened.ok) << reopened.message.toStdString();
        const CodeTable table(Database::connection());
        // One code of each type after every reopening, so a second opening does not add the "
        // Custom" codes again.
        EXPECT_EQ(table.codes(CodeType::Payment).size(), 1u);
        EXPECT_EQ(table.codes(CodeType::Deduction).size(), 1u);
    }
    Database::close();
    // After `close` the connection handle is no longer valid.
    EXPECT_FALSE(Database::connection().isValid());
}

TEST(DatabaseOpen, RefusesAFileThatIsNotADatabaseOfCodesWithoutWritingAnything) {
    struct Case {
        const char* name;
        std::function<void(const QString& path)> prepare;
        bool createIfMissing;
        const char* says;
    };
    const auto nothing = [](const QString&) {};
    const auto garbage = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 200 copies of one line: a plain text file, well beyond the size of a file header.
        file.write(QByteArray("Payslips of 2008, kept as plain text.\n").repeated(200));
    };
    const auto otherTables = [](const QString& path) {
        const SideConnection side(path);
        ASSERT_TRUE(side.exec("CREATE TABLE tbl_Payslip (Name TEXT)"));
        ASSERT_TRUE(side.exec("INSERT INTO tbl_Payslip VALUES ('Smith')"));
    };
    const auto codeTableWithoutFlags = [](const QString& path) {
        const SideConnection side(path);
        ASSERT_TRUE(
            side.exec("CREATE TABLE SYS_Code (Payroll_SYS INTEGER, \"Code Title\" TEXT, "
                      "\"Code Type\" TEXT, Permanent_Temp TEXT)"));
    };
    // A folder at the database path; every case must leave it in place and untouched.
    const auto folder = [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); };
    const Case cases[] = {
        {"missing file", nothing, false, "does not exist"},
        {"text file", garbage, false, "not a database"},
        {"text file as the default database", garbage, true, "not a database"},
        {"database of other tables", otherTables, false, "no code table"},
        {"database of other tables as the default", otherTables, true, "no code table"},
        {"code table without the flags", codeTableWithoutFlags, false, "no field \"Code\""},
        {"folder", folder, false, "not a database file"},
        {"folder as the default database", folder, true, "not a database file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("Levyline.db");
        c.prepare(path);
        // A snapshot of the folder, taken after the case has prepared it, which the refused
        // opening must leave byte for byte the same.
        const auto before = contents(dir.path());

        const OpenResult opened = Database::open(path, c.createIfMissing);

        EXPECT_FALSE(opened.ok);
        EXPECT_TRUE(opened.message.contains(c.says)) << opened.message.toStdString();
        // The message quotes the path as given.
        EXPECT_TRUE(opened.message.contains('"' + path + '"')) << opened.message.toStdString();
        EXPECT_EQ(contents(dir.path()), before);
        // A refused opening leaves no connection behind.
        EXPECT_FALSE(Database::connection().isValid());
    }
}

// Another program writing to the database holds SQLite's exclusive lock until it is done.
TEST(DatabaseOpen, ADatabaseLockedByAnotherProgramIsSaidToBeInUseNotUnreadable) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Levyline.mdb");
    // The file is created with the code table, then closed, before the other connection locks it.
    ASSERT_TRUE(Database::open(path, true).ok);
    Database::close();
    const SideConnection otherProgram(path);
    // `BEGIN EXCLUSIVE` holds SQLite's exclusive lock until the rollback at the end.
    ASSERT_TRUE(otherProgram.exec("BEGIN EXCLUSIVE"));
    const auto before = contents(dir.path());

    const OpenResult opened = Database::open(path, false);

    EXPECT_FALSE(opened.ok);
    EXPECT_TRUE(opened.message.contains("is in use by another program"))
        << opened.message.toStdString();
    // A locked file must not be reported as one that is not a database.
    EXPECT_FALSE(opened.message.contains("not a database")) << opened.message.toStdString();
    EXPECT_EQ(contents(dir.path()), before);
    EXPECT_FALSE(Database::connection().isValid());
    EXPECT_TRUE(otherProgram.exec("ROLLBACK"));
}

// A database whose code table spans several pages, one of them then overwritten: SQLite opens it
// and reads its first rows, the damage shows only further on.
TEST(DatabaseOpen, ADamagedDatabaseIsRefusedNotOpenedWithAnEmptyCodeList) {
    for (const bool createIfMissing : {false, true}) {
        SCOPED_TRACE(createIfMissing ? "as the default database" : "named on the command line");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("Levyline.mdb");
        ASSERT_TRUE(Database::open(path, true).ok);
        {
            CodeTable codes(Database::connection());
            // 200 long titles make the code table span several pages, so the root page points to
            // the others.
            for (int i = 0; i < 200; ++i) {
                CodeDefinition code;
                code.title = QStringLiteral("Payment with a long title, number %1").arg(i);
                ASSERT_TRUE(codes.store(code));
            }
        }
        qint64 codeTablePage = 0;
        {
            QSqlQuery query(Database::connection());
            // The code table's root page number, read from SQLite's own schema table.
            ASSERT_TRUE(query.exec("SELECT rootpage FROM sqlite_master WHERE name = 'SYS_Code'"));
            ASSERT_TRUE(query.next());
            codeTablePage = query.value(0).toLongLong();
        }
        Database::close();
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // The page size is kept big-endian at offset 16 of the file's header.
            const QByteArray header = file.read(100);
            ASSERT_EQ(header.size(), 100);
            // Two bytes combined high byte first; for example 0x10 and 0x00 give 4096.
            const qint64 pageSize = (uchar(header[16]) << 8) | uchar(header[17]);
            ASSERT_GE(file.size(), codeTablePage * pageSize);
            // The code table's first page (pages count from 1), which by now points to the others.
            ASSERT_TRUE(file.seek((codeTablePage - 1) * pageSize + 8));
            file.write(QByteArray(200, '\xff'));
        }
        const auto before = contents(dir.path());

        const OpenResult opened = Database::open(path, createIfMissing);

        EXPECT_FALSE(opened.ok);
        EXPECT_TRUE(opened.message.contains("is damaged")) << opened.message.toStdString();
        // One plain sentence, not SQLite's list of damaged cells.
        EXPECT_FALSE(opened.message.contains('\n')) << opened.message.toStdString();
        EXPECT_TRUE(opened.message.contains('"' + path + '"')) << opened.message.toStdString();
        EXPECT_EQ(contents(dir.path()), before);
        EXPECT_FALSE(Database::connection().isValid());
    }
}

TEST(DatabaseOpen, ADatabaseThatCannotBeCreatedLeavesNothingBehind) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder named in the path does not exist, so the file cannot be made.
    const QString path = dir.filePath("no such folder/Levyline.db");

    const OpenResult opened = Database::open(path, true);

    EXPECT_FALSE(opened.ok);
    EXPECT_TRUE(opened.message.contains("could not be created")) << opened.message.toStdString();
    // Nothing is left in the temporary folder, not even an empty file.
    EXPECT_TRUE(contents(dir.path()).empty());
    EXPECT_FALSE(Database::connection().isValid());
}

// The disk takes the empty file but not its tables: SQLite refuses the commit that writes them,
// as a limit on the file's size does. It was told in the driver's words ("disk I/O error Unable
// to commit transaction").
TEST(DatabaseOpen, ANewDatabaseTheDiskWillNotTakeIsToldInTheUsersWordsNamingTheFileOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Levyline.db");
    OpenResult opened;
    {
        // The limit lasts only for this block, so the assertions after it run without it.
        const FileSizeLimit limit(16 * 1024);
        opened = Database::open(path, true);
    }
    EXPECT_FALSE(opened.ok);
    // The path appears once, in native separators, inside one sentence that names both possible
    // causes.
    EXPECT_EQ(opened.message, "The database could not be created: the database file \"" +
                                  QDir::toNativeSeparators(path) +
                                  "\" could not be written or read: the disk failed, or the file "
                                  "reached a limit on its size.");
    // Even the empty file that the disk accepted is gone.
    EXPECT_TRUE(contents(dir.path()).empty());
    EXPECT_FALSE(Database::connection().isValid());
}

TEST(DatabaseOpen, AnotherOpeningReplacesTheConnection) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath("first.db");
    const QString second = dir.filePath("second.db");
    CodeDefinition bonus;
    bonus.title = "Bonus";
    ASSERT_TRUE(Database::open(first, true).ok);
    ASSERT_TRUE(CodeTable(Database::connection()).store(bonus));

    ASSERT_TRUE(Database::open(second, true).ok);
    // The second file is new, so it holds no "Bonus", which shows that the connection now reaches
    // that file.
    EXPECT_FALSE(CodeTable(Database::connection()).find(CodeType::Payment, "Bonus"));

    // A refused opening leaves no connection, not the one before.
    EXPECT_FALSE(Database::open(dir.filePath("missing.db"), false).ok);
    // After the refused opening, the previous connection to the second file is gone too.
    EXPECT_FALSE(Database::connection().isValid());

    ASSERT_TRUE(Database::open(first, false).ok);
    // Reopening the first file without creating finds the code stored before, so that file kept
    // its data through the other openings.
    EXPECT_TRUE(CodeTable(Database::connection()).find(CodeType::Payment, "Bonus"));
    Database::close();
}

// A plain file copy taken while another program writes can hold half of its write.
TEST(DatabaseCopy, ADatabaseInUseByAnotherProgramIsNotCopiedHalfWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString from = dir.filePath("program/Levyline.mdb");
    const QString to = dir.filePath("data/Levyline.mdb");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("program")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("data")));
    ASSERT_TRUE(Database::open(from, true).ok);
    Database::close();
    QFile original(from);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The original's bytes, used later to check that both the copy and the source match it
    // exactly.
    const QByteArray bytes = original.readAll();
    original.close();

    {
        const SideConnection otherProgram(from);
        ASSERT_TRUE(otherProgram.exec("BEGIN EXCLUSIVE"));
        // While the other connection holds the exclusive lock, the copy is refused and nothing is
        // written to the data folder.
        const OpenResult copied = Database::copy(from, to);
        EXPECT_FALSE(copied.ok);
        EXPECT_TRUE(copied.message.contains("is in use by another program"))
            << copied.message.toStdString();
        EXPECT_TRUE(contents(dir.filePath("data")).empty());
        EXPECT_TRUE(otherProgram.exec("ROLLBACK"));
    }

    const OpenResult copied = Database::copy(from, to);
    ASSERT_TRUE(copied.ok) << copied.message.toStdString();
    // After the lock is released, the copy holds the same bytes as the source, and the source is
    // unchanged.
    EXPECT_TRUE(contents(dir.filePath("data")) ==
                (std::map<QString, QByteArray>{{"Levyline.mdb", bytes}}));
    EXPECT_TRUE(contents(dir.filePath("program")) ==
                (std::map<QString, QByteArray>{{"Levyline.mdb", bytes}}));
    // A copy is never written over.
    EXPECT_FALSE(Database::copy(from, to).ok);
}

}  // namespace
}  // namespace levyline::store
