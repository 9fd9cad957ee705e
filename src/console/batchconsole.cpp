#include "batchconsole.h"
#include "controls.h"
#include "db/error.h"

#include <unistd.h>

namespace console {

BatchConsole::BatchConsole(std::FILE* out, std::FILE* err)
    : out_(out), err_(err), progressShown_(err && isatty(fileno(err)))
{
    for (const auto& c : controls())
        values_.insert(c.name, c.defaultText);
}

void BatchConsole::line(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

void BatchConsole::log(const QString& l) { line(l); }
void BatchConsole::message(const QString& text) { line(QStringLiteral("[PS] ") + text); }
void BatchConsole::error(const QString& text) { line(QStringLiteral("[PS error] ") + text); }
void BatchConsole::debug(const QString& l) { line(QStringLiteral("debugform: ") + l); }
void BatchConsole::windowLog(const QString& window, const QString& l) { line(window + QStringLiteral(": ") + l); }

void BatchConsole::showDone(const QString& marker) { values_.insert(marker, QStringLiteral("1")); }

void BatchConsole::progressReset(const QString&) {}
void BatchConsole::progressMaximum(const QString&, int) {}

void BatchConsole::progressStep(const QString& bar, const QString&, int row, int count)
{
    if (!progressShown_)
        return;
    std::fprintf(err_, "\r%s %d/%d", bar.toUtf8().constData(), row, count);
    if (row >= count)
        std::fputc('\n', err_);
    std::fflush(err_);
}

QString BatchConsole::text(const QString& control) const
{
    const auto it = values_.constFind(control);
    if (it == values_.cend())
        throw db::DbError(QStringLiteral("Unknown control %1").arg(control));
    return *it;
}

void BatchConsole::setText(const QString& control, const QString& value)
{
    const ControlInfo* info = findControl(control);
    if (!info && !values_.contains(control))
        throw db::DbError(QStringLiteral("Unknown control %1").arg(control));
    if (info && info->kind == ControlKind::Radio && value == QLatin1String("1")) {
        for (const auto& c : controls())
            if (c.kind == ControlKind::Radio && c.group == info->group)
                values_.insert(c.name, QStringLiteral("0"));
    }
    values_.insert(control, value);
}

ModalResult BatchConsole::showModal(const QString&) { return answer_; }

} // namespace console
