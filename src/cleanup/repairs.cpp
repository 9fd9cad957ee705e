// The clean-up commands beside the deletion run: documents alone, invoices
// without lines, used-up advance invoices, identifier ranges. None of them
// commits; "Potvrdi" or "Otkaži" decides.

#include "cleanup.h"
#include "definitions.h"
#include "window.h"

#include "console/format.h"
#include "db/error.h"

#include <limits>

namespace cleanup {

namespace {
using namespace window;

// UF works on incoming invoices, IF on outgoing ones.
bool incoming(console::Console& c) { return c.checked(Uf); }

// The grid empties first; an impossible cut-off date then stops before the open.
void show(console::Console& c, db::Query& q, int tip)
{
    q.close();
    q.setParam(QStringLiteral("tip"), tip);
    q.setParam(QStringLiteral("dat"), cutOffDate(c));
    q.open();
    q.fetchAll();
}

// Deletes the listed rows, each by its key pair (DOK_ID, DOK_BAZA) through the given steps.
struct Step {
    const char* text;
    const char* sql;
    const char* param;
};

template <std::size_t N> void deleteListed(db::Session& s, console::Console& c, db::Query& q, const Step (&steps)[N])
{
    if (!q.isOpen() || q.isEmpty())
        return; // nothing shown yet, or nothing to delete
    db::Statement& st = del(s);
    const int n = q.recordCount();
    c.progressMaximum(PhaseBar, n);
    c.progressReset(PhaseBar);
    q.first();
    while (!q.atEnd()) {
        const std::int64_t id = q.field(QStringLiteral("DOK_ID")).asInteger(), base = q.field(QStringLiteral("DOK_BAZA")).asInteger();
        c.progressStep(PhaseBar, QString(), q.recNo(), n);
        for (const Step& step : steps) {
            showStep(c, QString::fromLatin1(step.text));
            execute(st, QString::fromLatin1(step.sql), QString::fromLatin1(step.param), id, base);
        }
        q.next();
    }
}

const Step InvoiceSteps[] = {
    {"APF...", "delete from avansipofakturi where apf_fak_id=:idf and apf_fak_baza=:baza;", "idf"},
    {"FAK...", "delete from fakture where fak_id=:idf and fak_baza=:baza;", "idf"},
    {"DOK...", "delete from dokumenti where dok_id=:idd and dok_baza=:baza;", "idd"},
};

const Step AdvanceSteps[] = {
    {"APF...", "delete from avansipofakturi where apf_avans_id=:idf and apf_avans_baza=:baza;", "idf"},
    {"STF...", "delete from stavkefakture where stf_fak_id=:idf and stf_fak_baza=:baza;", "idf"},
    {"PNF...", "delete from podacinafakturi where pnf_fak_id=:idf and pnf_fak_baza=:baza;", "idf"},
    {"OZF...", "delete from otpremnicezafakturu where ozf_fak_id=:idf and ozf_fak_baza=:baza;", "idf"},
    {"FAK...", "delete from fakture where fak_id=:idf and fak_baza=:baza;", "idf"},
    {"PRS...", "delete from promenesalda where prs_dok_id=:idd and prs_dok_baza=:baza;", "idd"},
    {"DOK...", "delete from dokumenti where dok_id=:idd and dok_baza=:baza;", "idd"},
};

// An identifier of the range: an integer that IDE_ID can hold.
std::int64_t identifier(console::Console& c, const QString& control)
{
    const QString text = c.text(control);
    const std::int64_t v = format::parseInteger(text);
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw db::AppError(QStringLiteral("'%1' is not a valid identifier").arg(text));
    return v;
}
} // namespace

void deleteDocumentsOnly(db::Session& s, console::Console& c)
{
    beginPhase(s, c, QStringLiteral("Dokumenti..."));
    db::Query& q = definitions::zaBrisanjeDoksKILL(s);
    q.setParam(QStringLiteral("par"), cutOffDate(c));
    q.open();
    q.fetchAll();
    db::Statement& st = del(s);
    walkWithProgress(c, q, [&](db::Query& row) {
        const std::int64_t id = row.field(QStringLiteral("DOK_ID")).asInteger();
        try {
            execute(st,
                    QStringLiteral("delete from dokumenti d where d.dok_id=:par and d.dok_baza=:baza and not exists (select * from "
                                   "avansipofakturi where apf_fak_id=d.dok_id and apf_fak_baza=d.dok_baza)"),
                    QStringLiteral("par"), id, row.field(QStringLiteral("DOK_BAZA")).asInteger());
            c.windowLog(Name, QString::number(id));
        } catch (const db::Error& e) {
            // A refused document gets its line; a lost connection ends the command.
            if (e.connectionLost())
                throw;
            c.windowLog(Name, QStringLiteral("except ") + QString::number(id));
        }
    });
}

void showInvoicesWithoutLines(db::Session& s, console::Console& c) { show(c, invoicesToDelete(s), incoming(c) ? 15 : 17); }

void deleteInvoicesWithoutLines(db::Session& s, console::Console& c) { deleteListed(s, c, invoicesToDelete(s), InvoiceSteps); }

void showUsedAdvances(db::Session& s, console::Console& c) { show(c, advancesToDelete(s), incoming(c) ? 51 : 50); }

void deleteUsedAdvances(db::Session& s, console::Console& c) { deleteListed(s, c, advancesToDelete(s), AdvanceSteps); }

void insertIdentifiers(db::Session& s, console::Console& c)
{
    const std::int64_t first = identifier(c, FirstId);
    const std::int64_t last = identifier(c, LastId);
    db::Statement& st = work(s);
    // The identifier is bound, so the statement is prepared once for the whole range.
    for (std::int64_t id = first; id <= last; ++id)
        execute(st, QStringLiteral("insert into IDENTIFIKATORI(IDE_BAZA,IDE_ID) values (0, :id);"), QStringLiteral("id"), id);
}

} // namespace cleanup
