#include "store/code_table.h"

#include <utility>

#include <QSqlQuery>
#include <QVariant>

#include "payslip/characters.h"
#include "store/sql.h"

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

// A title as the table keeps it: the title looked up is the title stored.
QString keptTitle(const QString& title) {
    return payslip::withWholeCharacters(title);
}

// Every field of the table in the order in which a code is written.
QVariantList fieldValues(const CodeDefinition& code) {
    return {
        1,
        0,
        storedText(code.title),
        typeLetter(code.type),
        code.type == CodeType::Payment ? QStringLiteral("tblPayments")
                                       : QStringLiteral("tblDeductions"),
        QStringLiteral("T"),
        QStringLiteral("50"),
        QStringLiteral("0"),
        storedText(code.taxable),
        storedText(code.niable),
        storedText(code.penable),
        storedText(code.pensScheam),
        storedText(code.pensEE),
        storedText(code.pensEEType),
        storedText(code.pensER),
        storedText(code.pensERType),
        storedText(code.pensDisgard),
        storedText(code.pensDisgardType),
    };
}

// The list of a type in title order, or why the database could not give it.
Result<std::vector<ListedCode>> listCodes(const QSqlDatabase& database, CodeType type) {
    Result<QSqlQuery> query =
        runStatement(database, QString::fromLatin1(kListCodes),
                     {QStringLiteral("1"), typeLetter(type), QStringLiteral("T")});
    if (!query) return query.failure();
    std::vector<ListedCode> list;
    const Done listed = forEachRow(query.value(), [&list, type](const QSqlQuery& read) {
        ListedCode listed;
        listed.rowId = read.value(0).toLongLong();
        CodeDefinition& code = listed.code;
        code.type = type;
        code.title = text(read, 1);
        code.taxable = text(read, 2);
        code.niable = text(read, 3);
        code.penable = text(read, 4);
        code.pensScheam = text(read, 5);
        code.pensEE = text(read, 6);
        code.pensEEType = text(read, 7);
        code.pensER = text(read, 8);
        code.pensERType = text(read, 9);
        code.pensDisgard = text(read, 10);
        code.pensDisgardType = text(read, 11);
        list.push_back(std::move(listed));
    });
    if (!listed) return listed.failure();
    return list;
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

}  // namespace

CodeTable::CodeTable(QSqlDatabase database) : database_(std::move(database)) {}

std::optional<std::vector<CodeDefinition>> CodeTable::readCodes(CodeType type,
                                                                QString* failure) const {
    lastError_.clear();
    Result<std::vector<ListedCode>> list = listCodes(database_, type);
    if (!list) {
        lastError_ =
            list.failure().within(QStringLiteral("The code list could not be read")).message;
        if (failure) *failure = lastError_;
        return std::nullopt;
    }
    std::vector<CodeDefinition> result;
    result.reserve(list.value().size());
    for (ListedCode& listed : list.value()) result.push_back(std::move(listed.code));
    return result;
}

std::optional<CodeDefinition> CodeTable::find(CodeType type, const QString& title) const {
    lastError_.clear();
    const Result<std::vector<ListedCode>> list = listCodes(database_, type);
    if (!list) {
        lastError_ =
            list.failure()
                .within(QStringLiteral("The code \"%1\" could not be looked up").arg(title))
                .message;
        return std::nullopt;
    }
    const ListedCode* found = findListed(list.value(), keptTitle(title));
    if (found == nullptr) return std::nullopt;
    return found->code;
}

namespace {

// Adds the code, or rewrites the code of its type and title, in one transaction: the look-up and
// the write see the same table.
Done storeCode(const QSqlDatabase& database, const CodeDefinition& code) {
    Result<Transaction> transaction = Transaction::begin(database);
    if (!transaction) return transaction.failure();
    const Result<std::vector<ListedCode>> list = listCodes(database, code.type);
    if (!list) return list.failure();
    if (const ListedCode* found = findListed(list.value(), code.title)) {
        CodeDefinition stored = code;
        stored.title = found->code.title;
        QVariantList values = fieldValues(stored);
        values.push_back(found->rowId);
        if (Result<QSqlQuery> updated =
                runStatement(database, QString::fromLatin1(kUpdateCode), values);
            !updated) {
            return updated.failure();
        }
    } else if (Done inserted = insertCode(database, code); !inserted) {
        return inserted;
    }
    return transaction.value().commit();
}

Done removeCode(const QSqlDatabase& database, CodeType type, const QString& title) {
    Result<Transaction> transaction = Transaction::begin(database);
    if (!transaction) return transaction.failure();
    const Result<std::vector<ListedCode>> list = listCodes(database, type);
    if (!list) return list.failure();
    const ListedCode* found = findListed(list.value(), keptTitle(title));
    if (found == nullptr) return {};
    if (Result<QSqlQuery> removed =
            runStatement(database, QString::fromLatin1(kDeleteCode), {found->rowId});
        !removed) {
        return removed.failure();
    }
    return transaction.value().commit();
}

}  // namespace

bool CodeTable::store(const CodeDefinition& code) {
    lastError_.clear();
    CodeDefinition trimmed = code;
    trimmed.title = keptTitle(code.title.trimmed());
    const Done stored = storeCode(database_, trimmed);
    if (stored) return true;
    lastError_ =
        stored.failure()
            .within(QStringLiteral("The code \"%1\" could not be stored").arg(trimmed.title))
            .message;
    return false;
}

bool CodeTable::remove(CodeType type, const QString& title) {
    lastError_.clear();
    const Done removed = removeCode(database_, type, title);
    if (removed) return true;
    lastError_ = removed.failure()
                     .within(QStringLiteral("The code \"%1\" could not be removed").arg(title))
                     .message;
    return false;
}

Done insertCode(const QSqlDatabase& database, const CodeDefinition& code) {
    const Result<QSqlQuery> inserted =
        runStatement(database, QString::fromLatin1(kInsertCode), fieldValues(code));
    if (!inserted) return inserted.failure();
    return {};
}

}  // namespace levyline::store
