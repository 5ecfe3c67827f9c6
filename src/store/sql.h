#pragma once

#include <functional>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "store/failure.h"

namespace levyline::store {

// Runs one statement with its values bound in order, never spliced into the text: a quote or a
// pattern character in a value is just a character. The query comes back standing before its
// first row (forward only); a failure to prepare or run it comes back with the driver's reason.
Result<QSqlQuery> runStatement(const QSqlDatabase& database, const QString& statement,
                               const QVariantList& values = {});

// A text as it is bound, in every table: the empty text as the empty text, never NULL, and a
// stray half of a character, U+FFFE and U+FFFF as the replacement character U+FFFD, which is how
// SQLite would give them back, or worse.
QVariant storedText(const QString& text);

// Steps to the next row of a query from `runStatement`: true on a row, false at the end, or the
// failure of a read that broke off half way.
Result<bool> nextRow(QSqlQuery& query);
// Hands every row of a query from `runStatement` to `read`, in order; the failure of a read that
// broke off half way.
Done forEachRow(QSqlQuery& query, const std::function<void(const QSqlQuery&)>& read);

// One unit of work on the database: begun when made, rolled back when it goes out of scope
// without `commit`, so that a failure on any path leaves the database as it was.
class Transaction {
  public:
    static Result<Transaction> begin(QSqlDatabase database);

    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&&) = delete;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    // Makes the work lasting. After a failed commit the work is rolled back as well.
    Done commit();

  private:
    explicit Transaction(QSqlDatabase database) : database_(std::move(database)) {}
    void rollback();

    QSqlDatabase database_;
    bool open_ = true;
};

}  // namespace levyline::store
