#include "store/code_table.h"

#include <utility>

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace levyline::store {
namespace {

// One code of a list with the row it came from, so that a rewrite or removal touches exactly
// the row that the look-up found.
struct ListedCode {
    qint64 rowId = 0;
    CodeDefinition code;
};

// The list query of the code lists: the codes of one type of the payroll system 1 that are kept
// ("T"). The three fields are compared with LIKE on fixed texts without wildcards, which ignores
// letter case, so a letter written in lower case by another tool still counts.
const char* const kListCodes =
    "SELECT rowid, \"Code Title\", Taxable, NIable, Penable, PensScheam, Pens_EE, Pens_EE_Type, "
    "Pens_ER, Pens_ER_Type, Pens_Disgard, Pens_Disgard_Type FROM SYS_Code "
    "WHERE Payroll_SYS LIKE ? AND \"Code Type\" LIKE ? AND Permanent_Temp LIKE ? "
    "ORDER BY \"Code Title\" COLLATE NOCASE, rowid";

const char* const kInsertCode =
    "INSERT INTO SYS_Code (Payroll_SYS, Code, \"Code Title\", \"Code Type\", \"Table Name\", "
    "Permanent_Temp, \"Code Length\", \"Default Value\", Taxable, NIable, Penable, PensScheam, "
    "Pens_EE, Pens_EE_Type, Pens_ER, Pens_ER_Type, Pens_Disgard, Pens_Disgard_Type) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

const char* const kUpdateCode =
    "UPDATE SYS_Code SET Payroll_SYS = ?, Code = ?, \"Code Title\" = ?, \"Code Type\" = ?, "
    "\"Table Name\" = ?, Permanent_Temp = ?, \"Code Length\" = ?, \"Default Value\" = ?, "
    "Taxable = ?, NIable = ?, Penable = ?, PensScheam = ?, Pens_EE = ?, Pens_EE_Type = ?, "
    "Pens_ER = ?, Pens_ER_Type = ?, Pens_Disgard = ?, Pens_Disgard_Type = ? WHERE rowid = ?";

const char* const kDeleteCode = "DELETE FROM SYS_Code WHERE rowid = ?";

QString typeLetter(CodeType type) {
    return type == CodeType::Payment ? QStringLiteral("P") : QStringLiteral("D");
}

// A NULL field reads as an empty text.
QString text(const QSqlQuery& query, int column) {
    const QVariant value = query.value(column);
    return value.isNull() ? QStringLiteral("") : value.toString();
}

// An unset text is written as an empty one; Qt would write it as NULL.
QString written(const QString& value) {
    return value.isNull() ? QStringLiteral("") : value;
}

// Every field of the table in the order in which a code is written.
QVariantList fieldValues(const CodeDefinition& code) {
    return {
        1,
        0,
        written(code.title),
        typeLetter(code.type),
        code.type == CodeType::Payment ? QStringLiteral("tblPayments")
                                       : QStringLiteral("tblDeductions"),
        QStringLiteral("T"),
        QStringLiteral("50"),
        QStringLiteral("0"),
        written(code.taxable),
        written(code.niable),
        written(code.penable),
        written(code.pensScheam),
        written(code.pensEE),
        written(code.pensEEType),
        written(code.pensER),
        written(code.pensERType),
        written(code.pensDisgard),
        written(code.pensDisgardType),
    };
}

bool isUsable(const QSqlDatabase& database, QString& error) {
    if (database.isOpen()) return true;
    error = QStringLiteral("The database is not open.");
    return false;
}

// The list of a type in title order; false (and `error`) when the database could not give it.
bool listCodes(const QSqlDatabase& database, CodeType type, std::vector<ListedCode>& list,
               QString& error) {
    list.clear();
    if (!isUsable(database, error)) return false;
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.prepare(QString::fromLatin1(kListCodes))) {
        error = query.lastError().text();
        return false;
    }
    query.addBindValue(QStringLiteral("1"));
    query.addBindValue(typeLetter(type));
    query.addBindValue(QStringLiteral("T"));
    if (!query.exec()) {
        error = query.lastError().text();
        return false;
    }
    while (query.next()) {
        ListedCode listed;
        listed.rowId = query.value(0).toLongLong();
        CodeDefinition& code = listed.code;
        code.type = type;
        code.title = text(query, 1);
        code.taxable = text(query, 2);
        code.niable = text(query, 3);
        code.penable = text(query, 4);
        code.pensScheam = text(query, 5);
        code.pensEE = text(query, 6);
        code.pensEEType = text(query, 7);
        code.pensER = text(query, 8);
        code.pensERType = text(query, 9);
        code.pensDisgard = text(query, 10);
        code.pensDisgardType = text(query, 11);
        list.push_back(std::move(listed));
    }
    if (query.lastError().isValid()) {
        error = query.lastError().text();
        list.clear();
        return false;
    }
    return true;
}

// The first code of the list, in title order, whose title equals `title` ignoring letter case.
// The comparison is made here rather than in SQL: SQLite's own case folding knows only the
// letters A to Z, and a title is compared as a whole, never as a pattern.
const ListedCode* findListed(const std::vector<ListedCode>& list, const QString& title) {
    // The same title in another letter case is taken only when the exact title is not there.
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (const ListedCode& listed : list) {
            if (listed.code.title.compare(title, cs) == 0) return &listed;
        }
    }
    return nullptr;
}

bool execute(QSqlQuery& query, const QString& statement, const QVariantList& values,
             QString& error) {
    if (!query.prepare(statement)) {
        error = query.lastError().text();
        return false;
    }
    for (const QVariant& value : values) query.addBindValue(value);
    if (!query.exec()) {
        error = query.lastError().text();
        return false;
    }
    return true;
}

}  // namespace

CodeTable::CodeTable(QSqlDatabase database) : database_(std::move(database)) {}

std::optional<std::vector<CodeDefinition>> CodeTable::readCodes(CodeType type,
                                                                QString* failure) const {
    lastError_.clear();
    std::vector<ListedCode> list;
    QString error;
    if (!listCodes(database_, type, list, error)) {
        lastError_ = QStringLiteral("The code list could not be read: %1").arg(error);
        if (failure) *failure = lastError_;
        return std::nullopt;
    }
    std::vector<CodeDefinition> result;
    result.reserve(list.size());
    for (ListedCode& listed : list) result.push_back(std::move(listed.code));
    return result;
}

std::optional<CodeDefinition> CodeTable::find(CodeType type, const QString& title) const {
    lastError_.clear();
    std::vector<ListedCode> list;
    QString error;
    if (!listCodes(database_, type, list, error)) {
        lastError_ = QStringLiteral("The code \"%1\" could not be looked up: %2").arg(title, error);
        return std::nullopt;
    }
    const ListedCode* found = findListed(list, title);
    if (found == nullptr) return std::nullopt;
    return found->code;
}

bool CodeTable::store(const CodeDefinition& code) {
    lastError_.clear();
    const QString title = code.title.trimmed();
    std::vector<ListedCode> list;
    QString error;
    if (listCodes(database_, code.type, list, error)) {
        CodeDefinition stored = code;
        stored.title = title;
        if (const ListedCode* found = findListed(list, title)) {
            stored.title = found->code.title;
            QSqlQuery query(database_);
            QVariantList values = fieldValues(stored);
            values.push_back(found->rowId);
            if (execute(query, QString::fromLatin1(kUpdateCode), values, error)) return true;
        } else if (insertCode(database_, stored, error)) {
            return true;
        }
    }
    lastError_ = QStringLiteral("The code \"%1\" could not be stored: %2").arg(title, error);
    return false;
}

bool CodeTable::remove(CodeType type, const QString& title) {
    lastError_.clear();
    std::vector<ListedCode> list;
    QString error;
    if (listCodes(database_, type, list, error)) {
        const ListedCode* found = findListed(list, title);
        if (found == nullptr) return true;
        QSqlQuery query(database_);
        if (execute(query, QString::fromLatin1(kDeleteCode), {found->rowId}, error)) return true;
    }
    lastError_ = QStringLiteral("The code \"%1\" could not be removed: %2").arg(title, error);
    return false;
}

bool insertCode(QSqlDatabase& database, const CodeDefinition& code, QString& error) {
    QSqlQuery query(database);
    return execute(query, QString::fromLatin1(kInsertCode), fieldValues(code), error);
}

}  // namespace levyline::store
