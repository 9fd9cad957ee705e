#include "cleanup.h"
#include "window.h"

#include "db/error.h"
#include "db/statement.h"

#include <QSet>

namespace cleanup {

const std::vector<QString>& insertTriggers()
{
    // Alphabetical up to ZIRORACUNI_BI; the last three came later.
    static const std::vector<QString> names = [] {
        std::vector<QString> v;
        for (const char* n :
             {"ANALITIKA_BI", "AVANSIPOFAKTURI_BI", "DNEVNIK_BI", "DOKUMENTINANALOGU_BI", "DOKUMENTI_BI",
              "DOPUNAKALKULACIJA_BI", "DOPUSTENJAZAOPERATERA_BI", "GARNITURE_BI", "GRAND_BI", "KAMATNESTOPE_BI",
              "KARTICAOS_BI", "KONTODEF_BI", "KURSNALISTA_BI", "NALOZI_BI", "NORMATIV_BI", "OPERATERI_BI", "OS_BI",
              "OTPREMNICEZAFAKTURU_BI", "OTPREMNICE_BI", "PODACINAFAKTURI_BI", "POPISOS_BI", "POREZAMORT_BI",
              "POREZUPERIODU_BI", "PROMENESALDA_BI", "PROMENEZALIHA_BI", "REAVLKOEFF_BI", "SIFRE_BI", "SINTETIKA_BI",
              "SITANINVENTAR_BI", "STATUSKONTA_BI", "STAVKEFAKTURE_BI", "STAVKEIZVODA_BI", "STAVKEKALKULACIJE_BI",
              "STAVKENIVELACIJE_BI", "STAVKEOBRACUNAKAMATE_BI", "STAVKEPOPISA_BI", "STAVKERAZDUZENJA_BI",
              "STAVKERNL_BI", "STAVKETROSKOVA_BI", "STAVKEZADUZENJA_BI", "STOPENADAN_BI", "STOPEZASTK_BI",
              "STOPEZASTN_BI", "TAKSENADAN_BI", "TIPOVIDOKUMENATA_BI", "TKUNOS_BI", "UPLATEPOFAKTURI_BI", "VALUTE_BI",
              "VRSTAROBE_BI", "VRSTASI_BI", "ZALIHE_BI", "ZIRORACUNI_BI", "KONTAKTI_BI", "TELEFONI_BI", "BLAGAJNE_BI"})
            v.push_back(QString::fromLatin1(n));
        return v;
    }();
    return names;
}

namespace {
// Every insert trigger through `st`; the first failure is thrown.
void alterInsertTriggers(db::Statement& st, bool off)
{
    const QString keyword = off ? QStringLiteral("inactive") : QStringLiteral("active");
    // The names come from the fixed list only, never from the operator.
    for (const QString& name : insertTriggers())
        window::execute(st, QStringLiteral("alter trigger ") + name + QLatin1Char(' ') + keyword);
}
} // namespace

bool switchTriggers(db::Session& s, bool off)
{
    try {
        alterInsertTriggers(window::trigInact(s), off);
    } catch (const db::Error&) {
        // A trigger this database lacks, or no connection: the caller skips its commit.
        return false;
    }
    return true;
}

namespace {
// The insert triggers this database has, read from its catalogue in `tr`.
QSet<QString> presentInsertTriggers(db::Session& s, db::Transaction& tr)
{
    db::Query q(QStringLiteral("TrigON"), s.db2, tr);
    q.setSelectSql(QStringLiteral("select trim(rdb$trigger_name) from rdb$triggers where trim(rdb$trigger_name) like '%\\_BI' escape '\\'"));
    q.open();
    q.fetchAll();
    QSet<QString> names;
    for (int i = 0; i < q.recordCount(); ++i)
        names.insert(q.cell(i, 0).toString());
    q.close();
    return names;
}
} // namespace

namespace {
// Every present trigger on in one transaction of our own, committed at once:
// one commit instead of one per trigger, each of which costs the disk a
// dozen synchronous page writes. False, with nothing changed, when a
// statement or the commit fails; a lost connection throws.
bool switchAllOn(db::Session& s, const QSet<QString>& present)
{
    db::Transaction own(s.db2, QStringLiteral("TrigON"));
    try {
        own.start();
        {
            db::Statement st(QStringLiteral("TrigON"), s.db2, own);
            for (const QString& name : insertTriggers())
                if (present.contains(name))
                    window::execute(st, QStringLiteral("alter trigger ") + name + QStringLiteral(" active"));
        }
        own.commit();
        return true;
    } catch (const db::Error& e) {
        if (own.isActive())
            own.rollback();
        if (e.connectionLost())
            throw;
        return false;
    }
}
} // namespace

bool switchTriggersOn(db::Session& s, console::Console* c)
{
    // In a transaction of its own, committed at once: what waits in tr2 (and
    // a rollback of it) cannot take a switch-on back. All together first;
    // when one will not switch, each by itself, so that it leaves the others on.
    s.tr2.requireActive();
    QSet<QString> present;
    {
        db::Transaction own(s.db2, QStringLiteral("TrigON"));
        own.start();
        present = presentInsertTriggers(s, own);
        own.commit();
    }
    if (switchAllOn(s, present)) {
        bool all = true;
        for (const QString& name : insertTriggers())
            if (!present.contains(name)) {
                all = false;
                if (c)
                    c->windowLog(window::Name, QStringLiteral("nema trigera> ") + name);
            }
        s.state<window::Statements>().triggersOff = false;
        return all;
    }
    bool all = true;
    for (const QString& name : insertTriggers()) {
        if (!present.contains(name)) {
            all = false;
            if (c)
                c->windowLog(window::Name, QStringLiteral("nema trigera> ") + name);
            continue;
        }
        db::Transaction own(s.db2, QStringLiteral("TrigON"));
        try {
            own.start();
            {
                db::Statement st(QStringLiteral("TrigON"), s.db2, own);
                window::execute(st, QStringLiteral("alter trigger ") + name + QStringLiteral(" active"));
            }
            own.commit();
        } catch (const db::Error& e) {
            if (own.isActive())
                own.rollback();
            if (e.connectionLost())
                throw;
            all = false;
            if (c)
                c->windowLog(window::Name, QStringLiteral("triger nije ukljucen> ") + name);
        }
    }
    s.state<window::Statements>().triggersOff = false;
    return all;
}

void restoreInsertTriggers(db::Session& s, console::Console* c)
{
    if (s.state<window::Statements>().triggersOff)
        switchTriggersOn(s, c);
}

} // namespace cleanup
