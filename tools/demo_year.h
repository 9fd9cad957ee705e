#pragma once
// Rows every accounting database of the installation starts with: the system
// document types, the order types and the two built-in operators.

#include "demo_db.h"

#include <QString>
#include <map>
#include <memory>

namespace mkdemo {

// Lazily prepared inserts of one attachment, one per table.
class Tables {
public:
    explicit Tables(Attachment& a) : a_(a) {}
    // The insert of `name`; the columns count only on the first call.
    Table& operator()(const QString& name, const QStringList& columns);
    // Tables written on connections of their own.
    void writeInBackground(const QStringList& names) { background_ = names; }
    qint64 rows(const QString& name) const;
    // Writes and commits what the background tables hold, then lets go of
    // every prepared insert (before DDL on the tables).
    void finish();

private:
    Attachment& a_;
    QStringList background_;
    std::map<QString, std::unique_ptr<Table>> tables_;
};

// Document types with TDO_SISTEMSKI 1 (all of them for the source), order
// types, operators 100 and 101 with their permissions. Returns the highest id used.
int writeFixedRows(Tables& t, int base, bool withUserTypes);

} // namespace mkdemo
