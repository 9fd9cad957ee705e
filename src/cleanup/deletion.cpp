// The deletion run: last year's journal rows, links, orders, calculations,
// invoices with their detail rows, balance and stock movements, bank
// statements, payments, retail book entries, levellings, inventory counts and
// finally the documents, everything dated before the cut-off date. Phases
// commit as they end, so a run that stops half-way keeps what it finished.

#include "cleanup.h"
#include "definitions.h"
#include "window.h"

#include "console/format.h"
#include "db/error.h"
#include "prepare/keptdocuments.h"

#include <utility>


namespace cleanup {

namespace {
using namespace window;

const QString Par = QStringLiteral("par");

// A set-based phase bound to the cut-off date. Rows tied to a document (line2
// names it as d, the closing parenthesis follows) go only with a document the
// run deletes: one the run keeps (booked in a surviving order, of a type
// outside the list, named by an advance link) keeps them whatever its date.
struct ByDate {
    const char* phase;
    int steps; // of prog
    const char* line1;
    const char* line2; // null: by the row's own date alone
};

void deleteByDate(db::Session& s, console::Console& c, const ByDate& d, db::DateTime cutOff)
{
    beginPhase(s, c, QString::fromUtf8(d.phase), d.steps);
    db::Statement& st = del(s);
    st.setText(QString::fromUtf8(d.line1));
    if (d.line2)
        st.addLine(QString::fromUtf8(d.line2) + QStringLiteral(" and ") + prepare::documentGoes(QStringLiteral("d"), Par) +
                   QLatin1Char(')'));
    st.setParam(Par, cutOff);
    st.execute();
}

const ByDate Calculations[] = {
    {"Tabela STOPEZASTK u toku...", 1, "delete from stopezastk s where exists ",
     "(select * from stavkekalkulacije inner join dokumenti d on (stk_kal_id=d.dok_id and stk_kal_baza=d.dok_baza) where "
     "s.szs_stk_id=stk_id and s.szs_stk_baza=stk_baza"},
    {"Tabela STAVKEKALKULACIJE u toku...", 1, "delete from stavkekalkulacije s where exists ",
     "(select * from dokumenti d where s.stk_kal_id=d.dok_id and s.stk_kal_baza=d.dok_baza"},
    {"Tabela KALKULACIJE u toku...", 1, "delete from kalkulacije s where exists ",
     "(select * from dokumenti d where s.kal_id=d.dok_id and s.kal_baza=d.dok_baza"},
};

const ByDate StockDocuments[] = {
    {"promenezaliha...", 1, "delete from promenezaliha s where exists ",
     "(select * from dokumenti d where s.pzl_dok_id=d.dok_id and s.pzl_dok_baza=d.dok_baza"},
    {"Stavkezaduzenja...", 1, "delete from stavkezaduzenja s where exists ",
     "(select * from dokumenti d where s.stz_zad_id=d.dok_id and s.stz_zad_baza=d.dok_baza"},
    {"Stavkerazduzenja...", 1, "delete from stavkerazduzenja s where exists ",
     "(select * from dokumenti d where s.str_raz_id=d.dok_id and s.str_raz_baza=d.dok_baza"},
    {"zaduzenje magacina...", 1, "delete from zaduzenjemagacina s where exists ",
     "(select * from dokumenti d where s.zad_id=d.dok_id and s.zad_baza=d.dok_baza"},
    {"razduzenje magacina...", 1, "delete from razduzenje s where exists ",
     "(select * from dokumenti d where s.raz_id=d.dok_id and s.raz_baza=d.dok_baza"},
};

const ByDate BooksLevellingsCounts[] = {
    {"Kepu unos...", 1, "delete from kepuunos where kep_datum<:par ", nullptr},
    {"Stavke nivelacije...", 1, "delete from stavkenivelacije s where exists ",
     "(select * from dokumenti d where s.stn_niv_id=d.dok_id and s.stn_niv_baza=d.dok_baza"},
    {"Nivelacije...", 1, "delete from nivelacije s where exists ",
     "(select * from dokumenti d where s.niv_id=d.dok_id and s.niv_baza=d.dok_baza"},
    {"Stavke popisa...", 1, "delete from stavkepopisa s where exists ",
     "(select * from dokumenti d where s.spo_pop_id=d.dok_id and s.spo_pop_baza=d.dok_baza"},
    {"Popisi...", 2, "delete from popisi s where exists ",
     "(select * from dokumenti d where s.pop_id=d.dok_id and s.pop_baza=d.dok_baza"},
};

// The guarded deletes below absorb the database refusing a row (a trigger, a
// reference); a lost connection refuses nothing and ends the run in the error
// box like any other failure, instead of passing for a row that stayed.

// A phase over the document selection: one statement per document, bound to its DOK_ID.
struct PerDocument {
    const char* phase;
    int steps;
    const char* sql;
    bool guarded = false; // the walk ends at its first failure with a message, the run goes on
};

const PerDocument InvoiceDetails[] = {
    {"Otpermnicezafakturu...", 1, "delete from otpremnicezafakturu where ozf_fak_id=:par and ozf_fak_baza=:baza"},
    {"Podacinafakturi...", 0, "delete from podacinafakturi where pnf_fak_id=:par and pnf_fak_baza=:baza"},
    {"Stavkefakture...", 1, "delete from stavkefakture where stf_fak_id=:par and stf_fak_baza=:baza"},
    {"Uplatepofakturi...", 1, "delete from uplatepofakturi where upf_fak_id=:par and upf_fak_baza=:baza", true},
    {"Stavke obracuna kamate...", 1, "delete from Stavkeobracunakamate where sok_fak_id=:par and sok_fak_baza=:baza"},
    {"Obracun kamate...", 1, "delete from obracunkamate where obk_id=:par and obk_baza=:baza"},
    {"Fakture...", 1,
     "delete from fakture f where f.fak_id=:par and f.fak_baza=:baza and not exists (select * from avansipofakturi where "
     "apf_fak_id=f.fak_id and apf_fak_baza=f.fak_baza)"},
    {"Promenesalda...", 1, "delete from promenesalda where prs_dok_id=:par and prs_dok_baza=:baza"},
};

// A bank statement phase: walked while its cursor is open, every delete guarded by itself.
struct Guarded {
    const char* phase;
    db::Query& (*selection)(db::Session&);
    const char* field;
    const char* baseField;
    const char* sql;
    const char* param;
    const char* failure;
};

const Guarded BankStatements[] = {
    {"uplate...", definitions::uplate, "UPL_ID", "UPL_BAZA", "delete from uplate where upl_id=:uplid and upl_baza=:baza;", "uplid", "nije obrisana uplata id> "},
    {"stavkeizvoda...", definitions::sti, "STI_ID", "STI_BAZA", "delete from stavkeizvoda where sti_id=:stiid and sti_baza=:baza;", "stiid",
     "nije obrisana stavka izvoda id> "},
    {"izvodi...", definitions::izvodi, "IZV_ID", "IZV_BAZA", "delete from izvodi where izv_id=:izvid and izv_baza=:baza;", "izvid", "nije obrisan  izvod id> "},
};

const QString DeleteDocument = QStringLiteral(
    "delete from dokumenti d where d.dok_id=:par and d.dok_baza=:baza and not exists (select * from avansipofakturi where "
    "apf_fak_id=d.dok_id and apf_fak_baza=d.dok_baza)");

// The selections admit rows of every database number: each row is deleted by its own pair.
std::int64_t linkId(db::Query& q) { return q.field(QStringLiteral("DNN_ID")).asInteger(); }
std::int64_t linkBase(db::Query& q) { return q.field(QStringLiteral("DNN_BAZA")).asInteger(); }
std::int64_t documentId(db::Query& q) { return q.field(QStringLiteral("DOK_ID")).asInteger(); }
std::int64_t documentBase(db::Query& q) { return q.field(QStringLiteral("DOK_BAZA")).asInteger(); }

// The kept order: its id (Edit1) and its database number (Edit4), both
// integers that the order's key pair can hold. Ids of several database
// numbers repeat, so the id alone could keep another number's old order.
struct KeptPair {
    std::int64_t base = 0, id = -1;
};
KeptPair keptOrder(console::Console& c) { return {format::parseInt32(c.text(KeptOrderBase)), format::parseInt32(c.text(KeptOrder))}; }

// As the operator knows it: the id, and the database number where it is not 0.
QString keptText(const KeptPair& k)
{
    return k.base == 0 ? QString::number(k.id) : QStringLiteral("%1 (baza %2)").arg(k.id).arg(k.base);
}

void bindKeptOrder(db::Query& q, const KeptPair& k)
{
    q.setParam(QStringLiteral("nal_baza"), k.base);
    q.setParam(QStringLiteral("nal_id"), k.id);
}

// The run deletes a whole year: before anything changes the operator sees in
// which database and how much it takes and leaves, and confirms. A kept order
// that the database does not have is a typo that would take every order.
bool confirmed(db::Session& s, console::Console& c, const KeptPair& keptOrder, const db::DateTime& cutOff)
{
    db::Query& q = definitions::brojZaBrisanje(s);
    bindKeptOrder(q, keptOrder);
    q.setParam(QStringLiteral("dat"), cutOff);
    q.open();
    auto n = [&](const char* field) { return q.field(QString::fromLatin1(field)).asInteger(); };
    const std::int64_t orders = n("NAL_SVE"), ordersGone = n("NAL_BRISI"), documents = n("DOK_SVE"),
                       documentsGone = n("DOK_BRISI"), rows = n("DNE_SVE"), rowsGone = n("DNE_BRISI"), kept = n("NAL_CUVA");
    q.close();
    const QString database = s.db2.databaseName();
    if (keptOrder.id != -1 && kept == 0)
        throw db::AppError(QStringLiteral("PS nalog ID %1 ne postoji u bazi %2: brisanje nije pokrenuto.")
                               .arg(keptText(keptOrder), database));
    const QString keeps = keptOrder.id == -1 ? QStringLiteral("PS nalog ID -1: nijedan nalog se ne cuva.")
                                             : QStringLiteral("PS nalog ID %1 se cuva.").arg(keptText(keptOrder));
    const QString text = QStringLiteral("Brisanje prethodne godine u bazi %1, sve pre %2.\n%3\n"
                                        "Nalozi: brise se %4, ostaje %5.\n"
                                        "Dokumenti: brise se %6, ostaje %7.\n"
                                        "Stavke dnevnika: brise se %8, ostaje %9.\n"
                                        "Nastaviti?")
                             .arg(database, format::date(cutOff), keeps)
                             .arg(ordersGone)
                             .arg(orders - ordersGone)
                             .arg(documentsGone)
                             .arg(documents - documentsGone)
                             .arg(rowsGone)
                             .arg(rows - rowsGone);
    return c.confirm(text) == console::ModalResult::Ok;
}

// Steps 2 to 21 of the run; the caller switches the triggers around them.
void run(db::Session& s, console::Console& c, const KeptPair& keptOrder, const db::DateTime& cutOff)
{
    db::Statement& st = del(s);

    // Stock rows keep their rows; only the reference to the last document goes.
    execute(st, QStringLiteral("update zalihe set zal_last_dok_baza=null;"));
    execute(st, QStringLiteral("update zalihe set zal_last_dok_id=null;"));
    s.tr2.commitRetaining();

    db::Query& links = definitions::zabrisanjeDNE(s);
    bindKeptOrder(links, keptOrder);
    links.setParam(QStringLiteral("dat"), cutOff);
    links.openAll();
    beginPhase(s, c, QStringLiteral("Tabela DNEVNIK u toku..."));
    walkWithProgress(c, links, [&](db::Query& q) {
        execute(st, QStringLiteral("delete from dnevnik where dne_dnn_id=:par and dne_dnn_baza=:baza"), Par, linkId(q), linkBase(q));
    });
    s.tr2.commitRetaining();

    beginPhase(s, c, QStringLiteral("Tabela DNN u toku..."), 0);
    walkWithProgress(c, links, [&](db::Query& q) {
        execute(st, QStringLiteral("delete from dokumentinanalogu where dnn_id=:par and dnn_baza=:baza"), Par, linkId(q), linkBase(q));
    });
    s.tr2.commitRetaining();

    // An order whose links survive stays with them: the kept order, and an
    // order still holding a link the steps above did not take.
    beginPhase(s, c, QStringLiteral("Tabela NALOZI u toku..."));
    st.setText(QStringLiteral("delete from nalozi n where n.nal_datum<:par and not (n.nal_baza=:nal_baza and n.nal_id=:nal_id)"));
    st.addLine(QStringLiteral("and not exists (select * from dokumentinanalogu where dnn_nalog_id=n.nal_id and dnn_nalog_baza=n.nal_baza)"));
    st.setParam(Par, cutOff);
    st.setParam(QStringLiteral("nal_baza"), keptOrder.base);
    st.setParam(QStringLiteral("nal_id"), keptOrder.id);
    st.execute();
    s.tr2.commitRetaining();

    for (const ByDate& d : Calculations)
        deleteByDate(s, c, d, cutOff);
    s.tr2.commitRetaining();

    // Read in full before the first delete, so the deletes never disturb the walks.
    db::Query& documents = definitions::zabrisanjeDOKS(s);
    documents.setParam(Par, cutOff);
    documents.open();
    documents.fetchAll();

    for (const PerDocument& d : InvoiceDetails) {
        beginPhase(s, c, QString::fromUtf8(d.phase), d.steps);
        const QString sql = QString::fromUtf8(d.sql);
        auto each = [&](db::Query& q) { execute(st, sql, Par, documentId(q), documentBase(q)); };
        if (d.guarded) {
            try {
                walkWithProgress(c, documents, each);
            } catch (const db::Error& e) {
                if (e.connectionLost())
                    throw;
                c.message(QStringLiteral("nisu sve upf obrisane"));
            }
        } else {
            walkWithProgress(c, documents, each);
        }
        s.tr2.commitRetaining();
    }

    for (const ByDate& d : StockDocuments)
        deleteByDate(s, c, d, cutOff);
    s.tr2.commitRetaining();

    for (const Guarded& g : BankStatements) {
        beginPhase(s, c, QString::fromUtf8(g.phase));
        db::Query& q = g.selection(s);
        q.setParam(QStringLiteral("dat"), cutOff);
        q.open();
        const QString sql = QString::fromUtf8(g.sql), param = QString::fromLatin1(g.param), field = QString::fromLatin1(g.field),
                      baseField = QString::fromLatin1(g.baseField);
        while (!q.atEnd()) {
            const std::int64_t id = q.field(field).asInteger();
            try {
                execute(st, sql, param, id, q.field(baseField).asInteger());
            } catch (const db::Error& e) {
                if (e.connectionLost())
                    throw;
                c.windowLog(Name, QString::fromUtf8(g.failure) + QString::number(id));
            }
            q.next();
            c.processEvents();
        }
    }
    s.tr2.commitRetaining();

    for (const ByDate& d : BooksLevellingsCounts)
        deleteByDate(s, c, d, cutOff);

    c.message(QStringLiteral("Zavrseno brisanje naloga i dokumenata!"));
    s.tr2.commitRetaining();

    beginPhase(s, c, QStringLiteral("Dokumenti..."));
    walkWithProgress(c, documents, [&](db::Query& q) {
        const std::int64_t id = documentId(q);
        try {
            execute(st, DeleteDocument, Par, id, documentBase(q));
            c.windowLog(Name, QString::number(id));
        } catch (const db::Error& e) {
            if (e.connectionLost())
                throw;
            c.windowLog(Name, QStringLiteral("except> ") + QString::number(id));
        }
    });

    // What is left of the outgoing invoices, then last year's delivery notes;
    // failures are of no interest here. Invoices still booked in a surviving order or
    // named by an advance link stay, as they stayed above.
    try {
        st.setText(QStringLiteral("delete from dokumenti d where d.dok_tip_id=17 and dok_datum<:par"));
        st.addLine(QStringLiteral("and not exists (select * from dokumentinanalogu where dnn_dokument_id=d.dok_id and "
                                  "dnn_dokument_baza=d.dok_baza)"));
        st.addLine(QStringLiteral("and not exists (select * from avansipofakturi where apf_fak_id=d.dok_id and apf_fak_baza=d.dok_baza)"));
        st.setParam(Par, cutOff);
        st.execute();
        // A delivery note shares its document's key pair. The new year's
        // notes stay; those of last year lost their documents just above.
        st.setText(QStringLiteral("delete from otpremnice o where not exists"));
        st.addLine(QStringLiteral("(select * from dokumenti where dok_id=o.otp_id and dok_baza=o.otp_baza and dok_datum>=:par)"));
        st.setParam(Par, cutOff);
        st.execute();
    } catch (const db::Error& e) {
        if (e.connectionLost())
            throw;
    }
}
} // namespace

void deletePreviousYear(db::Session& s, console::Console& c)
{
    // Without a destination there is nothing to delete from: say so before
    // anything else (the trigger switch would fail silently).
    s.tr2.requireActive();
    // Both inputs are read once, before anything changes: a bad one stops the
    // run with nothing done, and the window answers events during the run,
    // while every phase must work on the same order and date as the selections.
    const KeptPair keptOrder = cleanup::keptOrder(c);
    const db::DateTime cutOff = cutOffDate(c);
    if (!confirmed(s, c, keptOrder, cutOff))
        return; // "Cancel": nothing changed
    const bool switching = c.checked(SwitchOff);
    if (switching) {
        // Committed even when a trigger is missing (the ones before it are
        // off): the switch-on, in transactions of its own, must find the
        // switch-off committed, not waiting in tr2 for a later commit.
        s.state<Statements>().triggersOff = true;
        switchTriggers(s, true);
        s.tr2.commitRetaining();
    }
    try {
        run(s, c, keptOrder, cutOff);
    } catch (...) {
        // The run stops here; the triggers must not stay off with it, whether
        // the operator then confirms or cancels what waits in tr2 (psbatch rolls
        // it back). Without a connection that cannot be done now; "Otkaži",
        // "Potvrdi" or program end do it.
        if (switching) {
            try {
                switchTriggersOn(s, &c);
            } catch (const db::Error&) {
            }
        }
        throw;
    }
    // Otherwise, as with a trigger missing, the last two phases wait for
    // "Potvrdi" or "Otkaži".
    if (switching && switchTriggersOn(s, &c))
        s.tr2.commitRetaining();
    s.state<Statements>().runCompleted = true;
}

bool takeCompletedRun(db::Session& s) { return std::exchange(s.state<Statements>().runCompleted, false); }

void confirmDeletion(db::Session& s, console::Console& c)
{
    s.tr2.commitRetaining();
    restoreInsertTriggers(s, &c);
}

void cancelDeletion(db::Session& s, console::Console& c)
{
    s.tr2.rollbackRetaining();
    restoreInsertTriggers(s, &c);
}

} // namespace cleanup
