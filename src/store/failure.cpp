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
    const Kind kind = kindOf(error);
    // SQLite's words for a lock or for damage ("database is locked Unable to fetch row") tell
    // the user nothing they can act on.
    switch (kind) {
        case Kind::InUse:
            return Failure{kind, QStringLiteral("the database file is in use by another program. "
                                                "Close that program, then try again.")};
        case Kind::Damaged:
            return Failure{kind, QStringLiteral("the database file is damaged.")};
        case Kind::NotOpen:
        case Kind::Unreadable:
        case Kind::NotFound:
        case Kind::NewerVersion:
        case Kind::Refused:
            break;
    }
    QString text = error.text();
    if (text.trimmed().isEmpty()) text = QStringLiteral("the database gave no reason");
    return Failure{kind, text};
}

Failure Failure::within(const QString& what) const {
    return Failure{kind, message.isEmpty() ? what : what + QStringLiteral(": ") + message};
}

}  // namespace levyline::store
