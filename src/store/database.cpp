#include "store/database.h"

#include "store/code_table.h"
#include "store/schema.h"
#include "store/sql.h"

#include <optional>

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QUrl>
#include <QVariant>

namespace levyline::store {
namespace {

const QString kConnectionName = QStringLiteral("levyline");

// The fields of the code table in the order in which a code is written.
const QStringList kCodeFields = {
    QStringLiteral("Payroll_SYS"),  QStringLiteral("Code"),
    QStringLiteral("Code Title"),   QStringLiteral("Code Type"),
    QStringLiteral("Table Name"),   QStringLiteral("Permanent_Temp"),
    QStringLiteral("Code Length"),  QStringLiteral("Default Value"),
    QStringLiteral("Taxable"),      QStringLiteral("NIable"),
    QStringLiteral("Penable"),      QStringLiteral("PensScheam"),
    QStringLiteral("Pens_EE"),      QStringLiteral("Pens_EE_Type"),
    QStringLiteral("Pens_ER"),      QStringLiteral("Pens_ER_Type"),
    QStringLiteral("Pens_Disgard"), QStringLiteral("Pens_Disgard_Type"),
};

const char* const kCreateCodeTable =
    "CREATE TABLE SYS_Code ("
    "Payroll_SYS INTEGER, Code INTEGER, \"Code Title\" TEXT, \"Code Type\" TEXT, "
    "\"Table Name\" TEXT, Permanent_Temp TEXT, \"Code Length\" TEXT, \"Default Value\" TEXT, "
    "Taxable TEXT, NIable TEXT, Penable TEXT, PensScheam TEXT, "
    "Pens_EE TEXT, Pens_EE_Type TEXT, Pens_ER TEXT, Pens_ER_Type TEXT, "
    "Pens_Disgard TEXT, Pens_Disgard_Type TEXT)";

QString quoted(const QString& path) {
    return u'"' + path + u'"';
}

void dropConnection() {
    // Every copy of the connection has to be gone before it is removed, or Qt warns that
    // queries on it will stop working.
    {
        QSqlDatabase database = QSqlDatabase::database(kConnectionName, false);
        if (database.isOpen()) database.close();
    }
    if (QSqlDatabase::contains(kConnectionName)) QSqlDatabase::removeDatabase(kConnectionName);
}

enum class OpenMode { ReadOnly, ReadWrite };

// SQLite always creates a missing file when it opens one for writing, unless it is given a URI
// with "mode=rw"; a database named on the command line must never be created by mistake, not
// even when the file disappears between the check and the opening.
QString sqliteUri(const QString& path, OpenMode mode) {
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
           (mode == OpenMode::ReadOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw"));
}

// The two " Custom" codes, as the code dialog writes a new code with nothing filled in. The
// leading blank sorts them first in the lists.
Done insertCustomCodes(const QSqlDatabase& database) {
    for (const CodeType type : {CodeType::Payment, CodeType::Deduction}) {
        CodeDefinition custom;
        custom.title = QStringLiteral(" Custom");
        custom.type = type;
        custom.taxable = custom.niable = custom.penable = custom.pensScheam = QStringLiteral("N");
        custom.pensEEType = custom.pensERType = custom.pensDisgardType = QStringLiteral("%");
        if (Done inserted = insertCode(database, custom); !inserted) return inserted;
    }
    return {};
}

// Creates every table, the code table with its two " Custom" codes, all or nothing.
Done createTables(const QSqlDatabase& database) {
    Result<Transaction> transaction = Transaction::begin(database);
    if (!transaction) return transaction.failure();
    if (Result<QSqlQuery> created = runStatement(database, QString::fromLatin1(kCreateCodeTable));
        !created) {
        return created.failure();
    }
    if (Done inserted = insertCustomCodes(database); !inserted) return inserted;
    if (Done upgraded = upgradeSchema(database, 0); !upgraded) return upgraded;
    return transaction.value().commit();
}

// The failure of the work on the file `path` that `what` says could not be done ("could not be
// opened"), with the file named once: a failure told in the user's words names it already.
Failure failedOn(const QString& path, const QString& what, const Failure& failure) {
    if (failure.toldInUsersWords()) return failure.within(QStringLiteral("The database ") + what);
    return failure.within(QStringLiteral("The database file %1 ").arg(quoted(path)) + what);
}

// SQLite's own report of the damage names pages and cells: nothing a user can act on.
Failure damaged(const QString& path) {
    return Failure{
        Failure::Kind::Damaged,
        QStringLiteral("The database file %1 is damaged and cannot be used.").arg(quoted(path))};
}

// What a failed read of the file `path` tells the user.
Failure cannotRead(const QString& path, const Failure& failure) {
    switch (failure.kind) {
        case Failure::Kind::InUse:
            return Failure{Failure::Kind::InUse,
                           QStringLiteral("The database file %1 is in use by another program. "
                                          "Close that program, then start this one again.")
                               .arg(quoted(path))};
        case Failure::Kind::Damaged:
            return damaged(path);
        case Failure::Kind::ReadOnly:
        case Failure::Kind::DiskFull:
        case Failure::Kind::DiskError:
            // Even a read may have to write: a file left half written by a program that broke
            // off is put right first.
            return failedOn(path, QStringLiteral("could not be opened"), failure);
        case Failure::Kind::NotOpen:
        case Failure::Kind::Unreadable:
        case Failure::Kind::NotFound:
        case Failure::Kind::NewerVersion:
        case Failure::Kind::Refused:
            break;
    }
    return Failure{Failure::Kind::Unreadable,
                   QStringLiteral("The file %1 is not a database that this program can read (%2).")
                       .arg(quoted(path), failure.message)};
}

// Reads only. Nothing when SQLite finds every page of the file sound, otherwise why not. A
// damaged page shows only when a read reaches it: unchecked, the code lists would come up short
// with no word of why.
std::optional<Failure> checkFile(const QSqlDatabase& database, const QString& path) {
    // Opening a file that is not a SQLite database succeeds; the first read is what fails.
    Result<QSqlQuery> query = runStatement(database, QStringLiteral("PRAGMA quick_check"));
    if (!query) return cannotRead(path, query.failure());
    QStringList problems;
    const Done checked = forEachRow(
        query.value(), [&problems](const QSqlQuery& row) { problems << row.value(0).toString(); });
    if (!checked) return cannotRead(path, checked.failure());
    if (problems != QStringList{QStringLiteral("ok")}) return damaged(path);
    return std::nullopt;
}

// Reads only. Nothing when the database holds the table `table` with every field in `fields`,
// otherwise why not; `description` names the table to the user.
std::optional<Failure> checkTable(const QSqlDatabase& database, const QString& path,
                                  const QString& table, const QString& description,
                                  const QStringList& fields) {
    Result<QSqlQuery> query = runStatement(
        database, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    if (!query) return cannotRead(path, query.failure());
    bool found = false;
    const Done listed = forEachRow(query.value(), [&found, &table](const QSqlQuery& row) {
        // SQLite table names do not depend on letter case.
        if (row.value(0).toString().compare(table, Qt::CaseInsensitive) == 0) found = true;
    });
    if (!listed) return cannotRead(path, listed.failure());
    if (!found) {
        return Failure{Failure::Kind::NotFound,
                       QStringLiteral("The database file %1 has no %2 (%3).")
                           .arg(quoted(path), description, table)};
    }
    const QSqlRecord record = database.record(table);
    for (const QString& field : fields) {
        if (record.indexOf(field) < 0) {
            return Failure{Failure::Kind::NotFound,
                           QStringLiteral("The %1 (%2) of the database file %3 has no field "
                                          "\"%4\".")
                               .arg(description, table, quoted(path), field)};
        }
    }
    return std::nullopt;
}

// Reads the file's version and checks its tables; a file of an older version is then brought up
// to date in one transaction, its codes untouched. A file of a newer version is only read.
std::optional<Failure> checkAndUpgrade(const QSqlDatabase& database, const QString& path) {
    const Result<int> version = schemaVersion(database);
    if (!version) return cannotRead(path, version.failure());
    if (version.value() > kSchemaVersion) {
        return Failure{Failure::Kind::NewerVersion,
                       QStringLiteral("The database file %1 was made by a newer version of this "
                                      "program and cannot be used by this one.")
                           .arg(quoted(path))};
    }
    if (auto problem = checkTable(database, path, QStringLiteral("SYS_Code"),
                                  QStringLiteral("code table"), kCodeFields)) {
        return problem;
    }
    if (version.value() < kSchemaVersion) {
        const auto upgradeFailed = [&path](const Failure& failure) {
            return failedOn(
                path,
                QStringLiteral("could not be brought up to date for this version of the "
                               "program"),
                failure);
        };
        Result<Transaction> transaction = Transaction::begin(database);
        if (!transaction) return upgradeFailed(transaction.failure());
        if (Done upgraded = upgradeSchema(database, version.value()); !upgraded) {
            return upgradeFailed(upgraded.failure());
        }
        if (Done committed = transaction.value().commit(); !committed) {
            return upgradeFailed(committed.failure());
        }
    }
    const struct {
        const char* table;
        const char* description;
        const QStringList& fields;
    } payslipTables[] = {
        {"tbl_Payslip", "payslip table", payslipFields()},
        {"tblPayments", "table of payment lines", paymentFields()},
        {"tblDeductions", "table of deduction lines", deductionFields()},
    };
    for (const auto& table : payslipTables) {
        if (auto problem = checkTable(database, path, QString::fromLatin1(table.table),
                                      QString::fromLatin1(table.description), table.fields)) {
            return problem;
        }
    }
    return std::nullopt;
}

// Opens the connection made by `open` and, for a new file, creates the tables; a file that was
// there is checked without writing, then brought up to date. Nothing on success, otherwise why
// it failed.
std::optional<Failure> openConnection(const QString& path, bool create) {
    if (create) {
        // The empty file is made here first, so that the file removed after a failure is always
        // one this program made, never one that another program created meanwhile.
        QFile made(path);
        if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            return Failure{Failure::Kind::Refused,
                           QStringLiteral("The database file %1 could not be created: %2")
                               .arg(quoted(path), made.errorString())};
        }
    }
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnectionName);
    database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    database.setDatabaseName(sqliteUri(path, OpenMode::ReadWrite));
    if (!database.open()) {
        if (create) QFile::remove(path);
        return failedOn(
            path,
            create ? QStringLiteral("could not be created") : QStringLiteral("could not be opened"),
            Failure::fromSqlError(database.lastError(), path));
    }
    if (create) {
        const Done created = createTables(database);
        if (created) return std::nullopt;
        database.close();
        // A half-made file would be refused at the next start; without it the next start
        // tries again.
        QFile::remove(path);
        return failedOn(path, QStringLiteral("could not be created"), created.failure());
    }
    std::optional<Failure> problem = checkFile(database, path);
    if (!problem) problem = checkAndUpgrade(database, path);
    if (problem) database.close();
    return problem;
}

// Copies `from` while a read transaction on `source`, opened on it, holds SQLite's shared lock:
// until the transaction ends no other program can commit a write to the file. Nothing on
// success, otherwise why it failed.
std::optional<Failure> copyWhileRead(const QSqlDatabase& source, const QString& from,
                                     const QString& to) {
    Result<Transaction> transaction = Transaction::begin(source);
    if (!transaction) return cannotRead(from, transaction.failure());
    // A read inside the transaction takes the lock; it is held until the transaction ends.
    if (Result<QSqlQuery> read =
            runStatement(source, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        !read) {
        return cannotRead(from, read.failure());
    }
    QFile file(from);
    if (!file.copy(to)) {
        return Failure{Failure::Kind::Refused,
                       QStringLiteral("The database file %1 could not be copied to %2: %3")
                           .arg(quoted(from), quoted(to), file.errorString())};
    }
    return std::nullopt;
}

OpenResult result(const std::optional<Failure>& problem) {
    if (!problem) return OpenResult{true, {}, std::nullopt};
    return OpenResult{false, problem->message, problem->kind};
}

}  // namespace

OpenResult Database::copy(const QString& from, const QString& to) {
    const QString connectionName = QStringLiteral("levyline-copy");
    std::optional<Failure> problem;
    {
        QSqlDatabase source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        source.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        source.setDatabaseName(sqliteUri(from, OpenMode::ReadOnly));
        if (source.open()) {
            problem = copyWhileRead(source, from, to);
        } else {
            problem = failedOn(from, QStringLiteral("could not be opened"),
                               Failure::fromSqlError(source.lastError(), from));
        }
        source.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return result(problem);
}

OpenResult Database::open(const QString& path, bool createIfMissing) {
    close();
    if (path.isEmpty()) {
        return result(
            Failure{Failure::Kind::NotFound, QStringLiteral("No database file was named.")});
    }
    const QFileInfo info(path);
    const bool create = !info.exists();
    if (create && !createIfMissing) {
        return result(
            Failure{Failure::Kind::NotFound,
                    QStringLiteral("The database file %1 does not exist.").arg(quoted(path))});
    }
    if (!create && !info.isFile()) {
        return result(Failure{Failure::Kind::Unreadable,
                              QStringLiteral("%1 is not a database file.").arg(quoted(path))});
    }
    const std::optional<Failure> problem = openConnection(path, create);
    if (problem) dropConnection();
    return result(problem);
}

QSqlDatabase Database::connection() {
    return QSqlDatabase::database(kConnectionName, false);
}

void Database::close() {
    dropConnection();
}

}  // namespace levyline::store
