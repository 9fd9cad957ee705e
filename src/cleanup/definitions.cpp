/*
 * Holds the SQL by which the deletion window picks or counts what goes, each selection registered
 * with the session under its own name. The caller binds the parameters by name, opens the query
 * and reads it. The order of the run matters: some conditions hold only once the old links are
 * deleted, others only while the rows they look through still exist. Rows are identified by id and
 * database number together.
 */
#include "definitions.h"
#include "cleanup.h"
#include "db/fields.h"
#include "prepare/keptdocuments.h"

#include <QStringList>

namespace cleanup {

namespace {
// Starts with "and" and names the alias d, so it fits only after a condition on `dokumenti d`.
const QString DocumentTypes = QStringLiteral("and d.dok_tip_id in ") + prepare::deletedTypes();

// The newline between lines separates the SQL words, so no line needs a trailing space. `fields`
// are the columns read back as integers and must match names in the select list.
db::Query& declared(db::Session& s, const char* name, const QStringList& lines, std::initializer_list<const char*> fields)
{
    return s.definition(QString::fromLatin1(name), db::Side::Destination, [&](db::Query& q) {
        q.setSelectSql(lines.join(QLatin1Char('\n')));
        for (const char* f : fields)
            q.addField(db::fields::integer(QString::fromLatin1(f)));
    });
}
} // namespace

namespace definitions {

// Yields links, which the run walks twice: first to delete their journal rows, then the links
// themselves. The kept order is matched by both halves of its key: with base 0, id 5 kept, the
// links of an old order 5 in base 1 still go.
db::Query& zabrisanjeDNE(db::Session& s)
{
    return declared(s, "zabrisanjeDNE",
                    {QStringLiteral("select * from dokumentinanalogu d where not (d.dnn_nalog_baza=:nal_baza and d.dnn_nalog_id=:nal_id) and exists "
                                    "(select * from nalozi where nal_id=d.dnn_nalog_id and nal_baza=d.dnn_nalog_baza and nal_datum<:dat)")},
                    {"DNN_ID", "DNN_BAZA"});
}

db::Query& brojZaBrisanje(db::Session& s)
{
    // What the run's statements will take, as they take it: the links of the
    // old orders but the kept one (by its key pair: another database number's
    // order may share its id) with their journal rows, the old orders but the
    // kept one, and the documents of the listed
    // types that no surviving link holds and no advance link names.
    const QString oldLink = QStringLiteral(
        "not (l.dnn_nalog_baza=:nal_baza and l.dnn_nalog_id=:nal_id) and exists (select * from nalozi where nal_id=l.dnn_nalog_id and nal_baza=l.dnn_nalog_baza "
        "and nal_datum<:dat)");
    // One row of counts from Firebird's single-row table, read before anything is deleted, hence
    // OldLinks::StillThere. NAL_CUVA is 0 when the kept order does not exist, which stops the run
    // unless its id is -1. With NAL_SVE 100 and NAL_BRISI 90 the operator reads that 90 orders go
    // and 10 stay.
    return declared(
        s, "brojZaBrisanje",
        {QStringLiteral("select"),
         QStringLiteral("cast((select count(*) from nalozi) as integer) as nal_sve,"),
         QStringLiteral("cast((select count(*) from nalozi n where n.nal_datum<:dat and not (n.nal_baza=:nal_baza and n.nal_id=:nal_id)) as integer) as nal_brisi,"),
         QStringLiteral("cast((select count(*) from dokumenti) as integer) as dok_sve,"),
         QStringLiteral("cast((select count(*) from dokumenti d where ") +
             prepare::documentGoes(QStringLiteral("d"), QStringLiteral("dat"), prepare::OldLinks::StillThere, true) +
             QStringLiteral(") as integer) as dok_brisi,"),
         QStringLiteral("cast((select count(*) from dnevnik) as integer) as dne_sve,"),
         QStringLiteral("cast((select count(*) from dnevnik e where exists (select * from dokumentinanalogu l "
                        "where l.dnn_id=e.dne_dnn_id and l.dnn_baza=e.dne_dnn_baza and ") + oldLink + QStringLiteral(")) as integer) as dne_brisi,"),
         QStringLiteral("cast((select count(*) from nalozi where nal_baza=:nal_baza and nal_id=:nal_id) as integer) as nal_cuva"),
         QStringLiteral("from rdb$database")},
        {"NAL_SVE", "NAL_BRISI", "DOK_SVE", "DOK_BRISI", "DNE_SVE", "DNE_BRISI", "NAL_CUVA"});
}

// Gives the right set only after the old links are deleted: until then a document booked in an old
// order still has one and is left out. The cut-off is bound as `par`, not `dat`.
db::Query& zabrisanjeDOKS(db::Session& s)
{
    return declared(s, "zabrisanjeDOKS",
                    {QStringLiteral("select * from dokumenti d where d.dok_datum<:par"), DocumentTypes,
                     QStringLiteral("and not exists (select * from dokumentinanalogu where d.dok_id=dnn_dokument_id and "
                                    "d.dok_baza=dnn_dokument_baza)"),
                     QStringLiteral("order by d.dok_id")},
                    {"DOK_ID", "DOK_BAZA"});
}

// Reaches the document through the statement line, so it must be read before the lines are
// deleted; afterwards the inner select would find nothing and the payments would stay.
db::Query& uplate(db::Session& s)
{
    return declared(s, "Uplate",
                    {QStringLiteral("select * from uplate d where exists ("),
                     QStringLiteral("select * from stavkeizvoda inner join dokumenti k on (k.dok_id=sti_izv_id and k.dok_baza=sti_izv_baza) "
                                    "where d.upl_sti_id=sti_id and d.upl_sti_baza=sti_baza and ") +
                         prepare::documentGoes(QStringLiteral("k"), QStringLiteral("dat")) + QStringLiteral(");")},
                    {"UPL_ID", "UPL_BAZA"});
}

// Compares sti_izv_id with the document's id directly, as a statement and its document share one
// key pair. The document must still exist; the run deletes documents later.
db::Query& sti(db::Session& s)
{
    return declared(s, "STI",
                    {QStringLiteral("select * from stavkeizvoda s where exists "),
                     QStringLiteral(" (select * from dokumenti k where s.sti_izv_id=k.dok_id and s.sti_izv_baza=k.dok_baza and ") +
                         prepare::documentGoes(QStringLiteral("k"), QStringLiteral("dat")) + QLatin1Char(')')},
                    {"STI_ID", "STI_BAZA"});
}

// Read after the lines are deleted, since they point at their statement by the same pair.
db::Query& izvodi(db::Session& s)
{
    return declared(s, "Izvodi",
                    {QStringLiteral("select * from izvodi s where exists "),
                     QStringLiteral("(select * from dokumenti k where s.izv_id=k.dok_id and s.izv_baza=k.dok_baza and ") +
                         prepare::documentGoes(QStringLiteral("k"), QStringLiteral("dat")) + QLatin1Char(')')},
                    {"IZV_ID", "IZV_BAZA"});
}

// Does not look at dokumentinanalogu, so unlike zabrisanjeDOKS it also returns documents booked in
// an order.
db::Query& zaBrisanjeDoksKILL(db::Session& s)
{
    return declared(s, "ZaBrisanjeDoksKILL",
                    {QStringLiteral("select * from dokumenti d where d.dok_datum<:par"), DocumentTypes,
                     QStringLiteral("and d.dok_dokument_id is null "), QStringLiteral("order by d.dok_id")},
                    {"DOK_ID", "DOK_BAZA"});
}

} // namespace definitions

// The join drops a document without a `fakture` row; what remains are invoices with no row in
// stavkefakture.
db::Query& invoicesToDelete(db::Session& s)
{
    return declared(s, "FakZaBrisanje",
                    {QStringLiteral("select dok_id, dok_baza, dok_broj, dok_datum, dok_opis, f.fak_preostali_iznos, dok_zakljucen "
                                    "from dokumenti, fakture f"),
                     QStringLiteral("where dok_baza=f.fak_baza and dok_id=f.fak_id and dok_tip_id=:tip and dok_datum<:dat"),
                     QStringLiteral("and not exists"), QStringLiteral("("),
                     QStringLiteral("select * from stavkefakture where stf_fak_baza=f.fak_baza and stf_fak_id=f.fak_id"),
                     QStringLiteral(")")},
                    {"DOK_ID", "DOK_BAZA"});
}

// Used up means less than 0.005 left: a remainder of 0.004 or below zero is listed, 0.01 is not,
// and a null never is.
db::Query& advancesToDelete(db::Session& s)
{
    return declared(s, "AvansiZaBrisanje",
                    {QStringLiteral("select DOK_BROJ, DOK_DATUM, FAK_PREOSTALI_IZNOS, DOK_BAZA, DOK_ID, FAK_POREZ_URACUNAT"),
                     QStringLiteral("from DOKUMENTI"),
                     QStringLiteral("inner join TIPOVIDOKUMENATA on (TDO_BAZA=DOK_TIP_BAZA and TDO_ID=DOK_TIP_ID)"),
                     QStringLiteral("inner join FAKTURE on (FAK_BAZA=DOK_BAZA and FAK_ID=DOK_ID)"),
                     QStringLiteral("where TDO_BAZA=0 and TDO_ID=:tip and"),
                     QStringLiteral("FAK_PREOSTALI_IZNOS < 0.005 and dok_datum<:dat")},
                    {"DOK_ID", "DOK_BAZA"});
}

} // namespace cleanup
