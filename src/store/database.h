#pragma once

#include <optional>

#include <QSqlDatabase>
#include <QString>

#include "store/failure.h"

namespace levyline::store {

// The program's one database connection, opened at start-up and kept until the program ends.
// The file is SQLite. A database created here holds the code table with its two " Custom" codes
// and the empty payslip tables.
struct OpenResult {
    bool ok = false;
    QString message;  // why the database could not be opened, in the user's words
    std::optional<Failure::Kind> failure = std::nullopt;  // what kind of failure, when not ok
};

class Database {
  public:
    // Opens `path`. With `createIfMissing` (the default database) a missing file is created with
    // the code table; otherwise (a path given on the command line) a missing file is refused.
    // A file that is there is read, never written, until it has passed the checks: one that is
    // not a database, is in use by another program, is damaged, has no code table or was made by
    // a newer version of the program is refused as it is. A file of an older version, such as
    // one holding the code table alone, then gains the payslip tables in one transaction.
    static OpenResult open(const QString& path, bool createIfMissing);
    // Copies the database file `from` to `to`, which must not exist yet, while holding SQLite's
    // read lock on `from`, so that no other program's write lands in the copy half done. `from`
    // is only read. Refused as `open` refuses a file that is not a database or is in use.
    static OpenResult copy(const QString& from, const QString& to);
    // The open connection (invalid before a successful open).
    static QSqlDatabase connection();
    static void close();
};

}  // namespace levyline::store
