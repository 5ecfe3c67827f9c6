#include "store/sql.h"

#include <QSqlError>
#include <QUrl>

#include "payslip/characters.h"

namespace levyline::store {
namespace {

// The path of the connection's file, which a failure names; the program opens its file by a
// "file:" address, a test may name it plainly.
QString databaseFile(const QSqlDatabase& database) {
    const QString name = database.databaseName();
    if (!name.startsWith(u"file:")) return name;
    return QUrl(name).toLocalFile();
}

}  // namespace

Result<QSqlQuery> runStatement(const QSqlDatabase& database, const QString& statement,
                               const QVariantList& values) {
    if (!database.isOpen()) {
        return Failure{Failure::Kind::NotOpen, QStringLiteral("The database is not open.")};
    }
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.prepare(statement)) {
        return Failure::fromSqlError(query.lastError(), databaseFile(database));
    }
    for (const QVariant& value : values) query.addBindValue(value);
    if (!query.exec()) return Failure::fromSqlError(query.lastError(), databaseFile(database));
    return query;
}

QVariant storedText(const QString& text) {
    // Qt binds a null text as NULL; an empty text is kept as the empty text it is.
    if (text.isEmpty()) return QStringLiteral("");
    return payslip::withWholeCharacters(text);
}

Result<bool> nextRow(QSqlQuery& query) {
    if (query.next()) return true;
    if (query.lastError().isValid()) return Failure::fromSqlError(query.lastError());
    return false;
}

Done forEachRow(QSqlQuery& query, const std::function<void(const QSqlQuery&)>& read) {
    for (;;) {
        const Result<bool> row = nextRow(query);
        if (!row) return row.failure();
        if (!row.value()) return {};
        read(query);
    }
}

// The statements that begin and end a unit of work all run as any other statement does: SQLite's
// failure then comes with its result code, which is what tells a lock from a full disk or a disk
// error (Qt's own transaction calls hand on SQLite's words without it), and the connection's
// state is SQLite's alone.
Result<Transaction> Transaction::begin(QSqlDatabase database) {
    const Result<QSqlQuery> begun = runStatement(database, QStringLiteral("BEGIN"));
    if (!begun) return begun.failure();
    return Transaction(std::move(database));
}

Transaction::Transaction(Transaction&& other) noexcept
    : database_(std::move(other.database_)), open_(other.open_) {
    other.open_ = false;
}

Transaction::~Transaction() {
    rollback();
}

Done Transaction::commit() {
    if (!open_) {
        return Failure{Failure::Kind::Refused, QStringLiteral("The work was already ended.")};
    }
    const Result<QSqlQuery> committed = runStatement(database_, QStringLiteral("COMMIT"));
    if (committed) {
        open_ = false;
        return {};
    }
    rollback();
    return committed.failure();
}

void Transaction::rollback() {
    if (!open_) return;
    open_ = false;
    // Nothing more can be done about a rollback that fails: SQLite has ended the work itself
    // (after a commit that failed on a full disk, say), or the connection is gone. A unit of work
    // begun while it stood open is refused, which says so.
    runStatement(database_, QStringLiteral("ROLLBACK"));
}

}  // namespace levyline::store
