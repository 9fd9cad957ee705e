#pragma once
// Errors. Every failure is an Error whose text is what the operator sees in
// the error box: the message, then the SQL text of the statement that failed,
// if any. Two kinds: DbError for what the server or the client library
// reported, with its codes; AppError for what this program finds itself (a
// check of this layer, a conversion, the operator's input). A catch that only
// shows or logs the text takes Error. Passwords never get in here.

#include <QString>
#include <stdexcept>
#include <vector>
#include <ibase.h>

namespace db {

class Error : public std::runtime_error {
public:
    // The message alone, without the SQL text.
    const QString& message() const { return message_; }
    const QString& sql() const { return sql_; }
    // The attachment is gone (the server went away, the connection was shut
    // down): no later statement on it can work, whatever row it is about.
    // Only the server or the client library can tell.
    virtual bool connectionLost() const { return false; }

protected:
    Error(const QString& message, const QString& sql);

private:
    QString message_;
    QString sql_;
};

class DbError : public Error {
public:
    // The error of a status vector that holds one, told by `message`
    // (statusText(status) as a rule).
    DbError(const ISC_STATUS* status, const QString& message, const QString& sql = {});
    // The same error told otherwise: the codes stay, so a caller can still
    // test them after a layer added what it knows.
    DbError(const DbError& cause, const QString& message, const QString& sql);

    // The server's SQLCODE.
    long sqlCode() const { return sqlCode_; }
    // The GDS code of the first error in the vector (isc_unique_key_violation, ...).
    ISC_STATUS gdsCode() const { return gdsCode_; }
    // Whether the status vector held that GDS code anywhere (isc_transliteration_failed, ...).
    bool hasCode(ISC_STATUS code) const;
    bool connectionLost() const override;

private:
    long sqlCode_ = 0;
    ISC_STATUS gdsCode_ = 0;
    std::vector<ISC_STATUS> codes_;
};

class AppError : public Error {
public:
    explicit AppError(const QString& message, const QString& sql = {});
};

// The server's message of a status vector, one line per fb_interpret entry.
QString statusText(const ISC_STATUS* status);

// Throws DbError if the status vector holds an error. `sql` goes with the
// message when a statement failed.
void check(const ISC_STATUS* status, const QString& sql = {});

} // namespace db
