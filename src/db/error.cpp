/*
 * Turns an isc status vector into a C++ exception. check() decides whether the vector holds an
 * error, statusText() words it, and DbError keeps its codes, so a caller can still test them once
 * only the exception is left.
 */
#include "error.h"

#include <QStringList>
#include <algorithm>

namespace db {

namespace {
std::string whatText(const QString& message, const QString& sql)
{
    if (sql.isEmpty())
        return message.toStdString();
    return (message + QStringLiteral("\nSQL: ") + sql).toStdString();
}
} // namespace

Error::Error(const QString& message, const QString& sql) : std::runtime_error(whatText(message, sql)), message_(message), sql_(sql) {}

DbError::DbError(const ISC_STATUS* status, const QString& message, const QString& sql)
    : Error(message, sql), sqlCode_(isc_sqlcode(status)), gdsCode_(status[1])
{
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        if (kind == isc_arg_gds)
            codes_.push_back(*p);
        // Each kind is followed by one value, but a counted string by two, its length and its
        // pointer; a wrong step would read a value as the next kind.
        p += kind == isc_arg_cstring ? 2 : 1;
    }
}

DbError::DbError(const DbError& cause, const QString& message, const QString& sql)
    : Error(message, sql), sqlCode_(cause.sqlCode_), gdsCode_(cause.gdsCode_), codes_(cause.codes_)
{
}

bool DbError::connectionLost() const
{
    // Only the first code of the vector decides here; hasCode() searches them all.
    switch (gdsCode_) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_lost_db_connection:
    case isc_conn_lost:
    case isc_att_shutdown:
    case isc_shutdown: return true;
    default: return false;
    }
}

bool DbError::hasCode(ISC_STATUS code) const { return std::find(codes_.begin(), codes_.end(), code) != codes_.end(); }

AppError::AppError(const QString& message, const QString& sql) : Error(message, sql) {}

QString statusText(const ISC_STATUS* status)
{
    QStringList lines;
    const ISC_STATUS* p = status;
    char buffer[1024];
    // fb_interpret moves p on to the next message and returns 0 after the last.
    while (fb_interpret(buffer, sizeof buffer, &p) > 0)
        lines << QString::fromUtf8(buffer);
    return lines.join(QLatin1Char('\n'));
}

void check(const ISC_STATUS* status, const QString& sql)
{
    // A leading 1 with a zero code means success, even when warnings follow.
    if (status[0] != 1 || status[1] == 0)
        return;
    throw DbError(status, statusText(status), sql);
}

} // namespace db
