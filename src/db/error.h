#pragma once
// Errors of the database layer. Every failure is a DbError whose text is what
// the operator sees in the error box: the server's own message, then the SQL
// text of the statement that failed, if any. Passwords never get in here.

#include <QString>
#include <stdexcept>
#include <vector>
#include <ibase.h>

namespace db {

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, const QString& sql = {}, long sqlCode = 0);

    // The message alone, without the SQL text.
    const QString& message() const { return message_; }
    const QString& sql() const { return sql_; }
    // The server's SQLCODE, 0 for errors raised by this layer itself.
    long sqlCode() const { return sqlCode_; }
    // The server's GDS code of the first error in the vector (isc_unique_key_violation, ...), 0 if none.
    ISC_STATUS gdsCode() const { return gdsCode_; }
    // Whether the status vector held that GDS code anywhere (isc_transliteration_failed, ...).
    bool hasCode(ISC_STATUS code) const;
    // The attachment is gone (the server went away, the connection was shut
    // down): no later statement on it can work, whatever row it is about.
    bool connectionLost() const;

private:
    friend void check(const ISC_STATUS*, const QString&);
    QString message_;
    QString sql_;
    long sqlCode_ = 0;
    ISC_STATUS gdsCode_ = 0;
    std::vector<ISC_STATUS> codes_;
};

// The server's message of a status vector, one line per fb_interpret entry.
QString statusText(const ISC_STATUS* status);

// Throws DbError if the status vector holds an error. `sql` goes with the
// message when a statement failed.
void check(const ISC_STATUS* status, const QString& sql = {});

} // namespace db
