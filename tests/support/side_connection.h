#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace levyline::store {

// A connection of the test's own, to prepare or look into a file apart from the program's.
class SideConnection {
  public:
    explicit SideConnection(const QString& path) {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", kName);
        database.setDatabaseName(path);
        database.open();
    }
    ~SideConnection() {
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    SideConnection(const SideConnection&) = delete;
    SideConnection& operator=(const SideConnection&) = delete;
    bool exec(const QString& statement) const {
        QSqlQuery query(QSqlDatabase::database(kName, false));
        return query.exec(statement);
    }
    // The statement with its values bound in order.
    bool exec(const QString& statement, const QVariantList& values) const {
        QSqlQuery query(QSqlDatabase::database(kName, false));
        if (!query.prepare(statement)) return false;
        for (const QVariant& value : values) query.addBindValue(value);
        return query.exec();
    }

  private:
    static inline const QString kName = "side";
};

}  // namespace levyline::store
