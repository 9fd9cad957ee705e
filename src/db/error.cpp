#include "error.h"

#include <QStringList>

namespace db {

namespace {
std::string whatText(const QString& message, const QString& sql)
{
    if (sql.isEmpty())
        return message.toStdString();
    return (message + QStringLiteral("\nSQL: ") + sql).toStdString();
}
} // namespace

DbError::DbError(const QString& message, const QString& sql, long sqlCode)
    : std::runtime_error(whatText(message, sql)), message_(message), sql_(sql), sqlCode_(sqlCode)
{
}

bool DbError::connectionLost() const
{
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

QString statusText(const ISC_STATUS* status)
{
    QStringList lines;
    const ISC_STATUS* p = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &p) > 0)
        lines << QString::fromUtf8(buffer);
    return lines.join(QLatin1Char('\n'));
}

void check(const ISC_STATUS* status, const QString& sql)
{
    if (status[0] != 1 || status[1] == 0)
        return;
    DbError error(statusText(status), sql, isc_sqlcode(status));
    error.gdsCode_ = status[1];
    throw error;
}

} // namespace db
