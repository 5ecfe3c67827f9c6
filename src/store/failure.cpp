#include "store/failure.h"

namespace levyline::store {
namespace {

// SQLite's primary result codes that change what a failure means to the user. The driver hands
// the code on as the native error code; an extended code keeps the primary one in its low byte.
constexpr int kSqliteBusy = 5;      // another connection holds a lock this one needs
constexpr int kSqliteLocked = 6;    // the same, within one connection's shared cache
constexpr int kSqliteCorrupt = 11;  // "database disk image is malformed"
constexpr int kSqliteNotADatabase = 26;

Failure::Kind kindOf(const QSqlError& error) {
    bool isNumber = false;
    const int code = error.nativeErrorCode().toInt(&isNumber);
    if (!isNumber) return Failure::Kind::Refused;
    switch (code & 0xff) {
        case kSqliteBusy:
        case kSqliteLocked:
            return Failure::Kind::InUse;
        case kSqliteCorrupt:
            return Failure::Kind::Damaged;
        case kSqliteNotADatabase:
            return Failure::Kind::Unreadable;
        default:
            return Failure::Kind::Refused;
    }
}

}  // namespace

Failure Failure::fromSqlError(const QSqlError& error) {
    QString text = error.text();
    if (text.trimmed().isEmpty()) text = QStringLiteral("the database gave no reason");
    return Failure{kindOf(error), text};
}

Failure Failure::within(const QString& what) const {
    return Failure{kind, message.isEmpty() ? what : what + QStringLiteral(": ") + message};
}

}  // namespace levyline::store
