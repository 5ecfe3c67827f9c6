#pragma once

#include <optional>
#include <utility>
#include <variant>

#include <QSqlError>
#include <QString>

namespace levyline::store {

// What went wrong with the database, as a value the caller can show: the kind decides what the
// caller does, the message says in the user's words what failed and why.
struct Failure {
    enum class Kind {
        NotOpen,       // there is no open database to work on
        InUse,         // another program holds a lock the work needs
        Damaged,       // the file is damaged
        Unreadable,    // the file is not a database this program can read
        NotFound,      // the file, or a table the program needs, is not there
        NewerVersion,  // the file was made by a newer version of the program
        ReadOnly,   // the file cannot be written: it is read-only, or moved or deleted while open
        DiskFull,   // the disk has no room for what the work writes
        DiskError,  // the disk failed to read or write the file, or the file reached a size limit
        Refused,    // the database refused the work (a constraint, say)
    };

    Kind kind = Kind::Refused;
    QString message;

    // The failure of a statement on the database file `databaseFile`, sorted by SQLite's result
    // code. A lock held by another program, a damaged file, a file that cannot be written, a
    // full disk and a disk error are told in the user's words, naming the file when it is given;
    // for any other failure the message is the driver's.
    static Failure fromSqlError(const QSqlError& error, const QString& databaseFile = {});

    // Whether `fromSqlError` tells a failure of this kind in the user's words, with the file.
    bool toldInUsersWords() const;

    // The same failure told as part of the work that needed it: "<what>: <message>".
    Failure within(const QString& what) const;
};

// A value or the failure that stopped it.
template <typename T>
class Result {
  public:
    Result(T value) : state_(std::move(value)) {}            // NOLINT(google-explicit-constructor)
    Result(Failure failure) : state_(std::move(failure)) {}  // NOLINT(google-explicit-constructor)

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<T>(state_); }
    const T& value() const { return std::get<T>(state_); }
    const Failure& failure() const { return std::get<Failure>(state_); }

  private:
    std::variant<T, Failure> state_;
};

// Work that gives nothing back: done, or the failure that stopped it.
template <>
class Result<void> {
  public:
    Result() = default;
    Result(Failure failure)
        : failure_(std::move(failure)) {}  // NOLINT(google-explicit-constructor)

    bool ok() const { return !failure_.has_value(); }
    explicit operator bool() const { return ok(); }
    const Failure& failure() const { return *failure_; }

  private:
    std::optional<Failure> failure_;
};

using Done = Result<void>;

}  // namespace levyline::store
