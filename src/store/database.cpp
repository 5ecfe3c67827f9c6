#include "store/database.h"

#include "store/code_table.h"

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
bool insertCustomCodes(QSqlDatabase& database, QString& error) {
    for (const CodeType type : {CodeType::Payment, CodeType::Deduction}) {
        CodeDefinition custom;
        custom.title = QStringLiteral(" Custom");
        custom.type = type;
        custom.taxable = custom.niable = custom.penable = custom.pensScheam = QStringLiteral("N");
        custom.pensEEType = custom.pensERType = custom.pensDisgardType = QStringLiteral("%");
        if (!insertCode(database, custom, error)) return false;
    }
    return true;
}

// Creates the code table with its two " Custom" codes, all or nothing.
bool createCodeTable(QSqlDatabase& database, QString& error) {
    if (!database.transaction()) {
        error = database.lastError().text();
        return false;
    }
    QSqlQuery query(database);
    if (!query.exec(QString::fromLatin1(kCreateCodeTable))) {
        error = query.lastError().text();
        database.rollback();
        return false;
    }
    if (!insertCustomCodes(database, error)) {
        database.rollback();
        return false;
    }
    if (!database.commit()) {
        error = database.lastError().text();
        database.rollback();
        return false;
    }
    return true;
}

// SQLite's result codes that decide what a failed read tells the user. The driver hands the
// code on as the native error code; an extended code keeps the primary one in its low byte.
constexpr int kSqliteBusy = 5;      // another connection holds a lock this one needs
constexpr int kSqliteLocked = 6;    // the same, within one connection's shared cache
constexpr int kSqliteCorrupt = 11;  // "database disk image is malformed"

enum class ReadFailure { InUse, Damaged, Unreadable };

ReadFailure readFailure(const QSqlError& error) {
    bool isNumber = false;
    const int code = error.nativeErrorCode().toInt(&isNumber);
    if (!isNumber) return ReadFailure::Unreadable;
    switch (code & 0xff) {
        case kSqliteBusy:
        case kSqliteLocked:
            return ReadFailure::InUse;
        case kSqliteCorrupt:
            return ReadFailure::Damaged;
        default:
            return ReadFailure::Unreadable;
    }
}

// SQLite's own report of the damage names pages and cells: nothing a user can act on.
QString damaged(const QString& path) {
    return QStringLiteral("The database file %1 is damaged and cannot be used.").arg(quoted(path));
}

QString cannotRead(const QString& path, const QSqlError& error) {
    switch (readFailure(error)) {
        case ReadFailure::InUse:
            return QStringLiteral(
                       "The database file %1 is in use by another program. Close that program, "
                       "then start this one again.")
                .arg(quoted(path));
        case ReadFailure::Damaged:
            return damaged(path);
        case ReadFailure::Unreadable:
            break;
    }
    return QStringLiteral("The file %1 is not a database that this program can read (%2).")
        .arg(quoted(path), error.text());
}

// Reads only. Empty when SQLite finds every page of the file sound, otherwise why not. A damaged
// page shows only when a read reaches it: unchecked, the code lists would come up short with no
// word of why.
QString checkFile(QSqlDatabase& database, const QString& path) {
    QSqlQuery query(database);
    // Opening a file that is not a SQLite database succeeds; the first read is what fails.
    if (!query.exec(QStringLiteral("PRAGMA quick_check"))) {
        return cannotRead(path, query.lastError());
    }
    QStringList problems;
    while (query.next()) problems << query.value(0).toString();
    if (query.lastError().isValid()) return cannotRead(path, query.lastError());
    if (problems != QStringList{QStringLiteral("ok")}) return damaged(path);
    return {};
}

// Reads only. Empty when the database holds a code table with every field the program uses,
// otherwise why not.
QString checkCodeTable(QSqlDatabase& database, const QString& path) {
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        return cannotRead(path, query.lastError());
    }
    bool found = false;
    while (query.next()) {
        // SQLite table names do not depend on letter case.
        if (query.value(0).toString().compare(u"SYS_Code", Qt::CaseInsensitive) == 0) {
            found = true;
        }
    }
    if (!found) {
        return QStringLiteral("The database file %1 has no code table (SYS_Code).")
            .arg(quoted(path));
    }
    const QSqlRecord record = database.record(QStringLiteral("SYS_Code"));
    for (const QString& field : kCodeFields) {
        if (record.indexOf(field) < 0) {
            return QStringLiteral(
                       "The code table (SYS_Code) of the database file %1 has no field "
                       "\"%2\".")
                .arg(quoted(path), field);
        }
    }
    return {};
}

// Opens the connection made by `open` and, for a new file, creates the code table; for a file
// that was there, checks it without writing. Empty on success, otherwise why it failed.
QString openConnection(const QString& path, bool create) {
    if (create) {
        // The empty file is made here first, so that the file removed after a failure is always
        // one this program made, never one that another program created meanwhile.
        QFile made(path);
        if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            return QStringLiteral("The database file %1 could not be created: %2")
                .arg(quoted(path), made.errorString());
        }
    }
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnectionName);
    database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    database.setDatabaseName(sqliteUri(path, OpenMode::ReadWrite));
    if (!database.open()) {
        if (create) QFile::remove(path);
        return QStringLiteral("The database file %1 could not be %2: %3")
            .arg(quoted(path), create ? QStringLiteral("created") : QStringLiteral("opened"),
                 database.lastError().text());
    }
    if (create) {
        QString error;
        if (createCodeTable(database, error)) return {};
        database.close();
        // A half-made file would be refused at the next start; without it the next start
        // tries again.
        QFile::remove(path);
        return QStringLiteral("The database file %1 could not be created: %2")
            .arg(quoted(path), error);
    }
    QString problem = checkFile(database, path);
    if (problem.isEmpty()) problem = checkCodeTable(database, path);
    if (!problem.isEmpty()) database.close();
    return problem;
}

// Copies `from` while a read transaction on `source`, opened on it, holds SQLite's shared lock:
// until the transaction ends no other program can commit a write to the file. Empty on success,
// otherwise why it failed.
QString copyWhileRead(QSqlDatabase& source, const QString& from, const QString& to) {
    if (!source.open()) {
        return QStringLiteral("The database file %1 could not be opened: %2")
            .arg(quoted(from), source.lastError().text());
    }
    if (!source.transaction()) return cannotRead(from, source.lastError());
    QString problem;
    {
        // A read inside the transaction takes the lock; it is held until the rollback.
        QSqlQuery query(source);
        if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            problem = cannotRead(from, query.lastError());
        }
    }
    if (problem.isEmpty()) {
        QFile file(from);
        if (!file.copy(to)) {
            problem = QStringLiteral("The database file %1 could not be copied to %2: %3")
                          .arg(quoted(from), quoted(to), file.errorString());
        }
    }
    source.rollback();
    return problem;
}

}  // namespace

OpenResult Database::copy(const QString& from, const QString& to) {
    const QString connectionName = QStringLiteral("levyline-copy");
    QString problem;
    {
        QSqlDatabase source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        source.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        source.setDatabaseName(sqliteUri(from, OpenMode::ReadOnly));
        problem = copyWhileRead(source, from, to);
        source.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return OpenResult{problem.isEmpty(), problem};
}

OpenResult Database::open(const QString& path, bool createIfMissing) {
    close();
    if (path.isEmpty()) return OpenResult{false, QStringLiteral("No database file was named.")};

    const QFileInfo info(path);
    const bool create = !info.exists();
    if (create && !createIfMissing) {
        return OpenResult{false,
                          QStringLiteral("The database file %1 does not exist.").arg(quoted(path))};
    }
    if (!create && !info.isFile()) {
        return OpenResult{false, QStringLiteral("%1 is not a database file.").arg(quoted(path))};
    }
    const QString problem = openConnection(path, create);
    if (problem.isEmpty()) return OpenResult{true, {}};
    dropConnection();
    return OpenResult{false, problem};
}

QSqlDatabase Database::connection() {
    return QSqlDatabase::database(kConnectionName, false);
}

void Database::close() {
    dropConnection();
}

}  // namespace levyline::store
