/*
 * Builds the SQL condition that picks the documents of last year the deletion run takes, and reads
 * the ones it leaves together with their stock movements. The condition is plain text with
 * parameter names in it, so whoever puts it in a query must bind them. The reader puts the negated
 * condition in a select on the destination, folds the rows into documents, then walks the source
 * once to mark those found there too.
 */
#include "keptdocuments.h"

#include "db/query.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace prepare {

const QString& deletedTypes()
{
    static const QString list = QStringLiteral("(0,7,8,9,12,15,17,18,19, 20,21,22,25,33,42,43,47,89)");
    return list;
}

QString documentGoes(const QString& alias, const QString& param, OldLinks links, bool keptOrder)
{
    // The dot is added here, so the caller passes a bare alias such as D, and it may not be empty.
    const QString a = alias + QLatin1Char('.');
    QString booked = QStringLiteral("select * from dokumentinanalogu l where l.dnn_dokument_id=%1dok_id and l.dnn_dokument_baza=%1dok_baza").arg(a);
    // Without this addition any link keeps the document. With it, for a cut-off of 1 January, a
    // link to an order of 15 December is ignored and one to an order of 5 January counts.
    if (links == OldLinks::StillThere) {
        // A link without its order survives the run, as the run's own link delete leaves it.
        booked += QStringLiteral(" and not exists (select * from nalozi o where o.nal_id=l.dnn_nalog_id and o.nal_baza=l.dnn_nalog_baza "
                                 "and o.nal_datum<:%1%2)")
                      .arg(param, keptOrder ? QStringLiteral(" and not (o.nal_baza=:nal_baza and o.nal_id=:nal_id)") : QString());
    }
    // One arg call with four strings fills all places in a single pass, so the inserted text is
    // not searched for placeholders again.
    return QStringLiteral("%1dok_datum<:%2 and %1dok_tip_id in %3 and not exists (%4) "
                          "and not exists (select * from avansipofakturi where apf_fak_id=%1dok_id and apf_fak_baza=%1dok_baza)")
        .arg(a, param, deletedTypes(), booked);
}

QString documentStays(const QString& alias, const QString& param)
{
    // Every column the condition reads is not null: its negation is exact.
    return QStringLiteral("not (") + documentGoes(alias, param, OldLinks::StillThere) + QLatin1Char(')');
}

std::vector<KeptDocument> keptLastYearsDocuments(db::Connection& src, db::Transaction& tr1, db::Connection& dst,
                                                 db::Transaction& tr2, const db::DateTime& cutOff)
{
    db::Query kept(QStringLiteral("keptLastYearsDocuments"), dst, tr2);
    // The date test stands outside the negation, which alone would also admit the new year's
    // documents. Movements are netted per document, warehouse and good: 10 in and 3 out give 7.
    // The inner join drops documents without movements, while the left joins keep a movement whose
    // code row is missing.
    kept.setSelectSql(
        QStringLiteral("select K.*, R.SIF_SIFRA, M.SIF_SIFRA, iif(exists (select * from ZALIHE where ZAL_ROBA_ID = K.RI and "
                       "ZAL_MAG_ID + 0 = K.MI and ZAL_ROBA_BAZA = K.RB and ZAL_MAG_BAZA + 0 = K.MB), 1, 0) "
                       "from (select D.DOK_BAZA, D.DOK_ID, D.DOK_TIP_BAZA, D.DOK_TIP_ID, D.DOK_BROJ, D.DOK_DATUM, "
                       "PZL_MAG_BAZA MB, PZL_MAG_ID MI, PZL_ROBA_BAZA RB, PZL_ROBA_ID RI, "
                       "sum(coalesce(PZL_ULAZ, 0) - coalesce(PZL_IZLAZ, 0)) KOLICINA "
                       "from DOKUMENTI D inner join PROMENEZALIHA on (PZL_DOK_BAZA = D.DOK_BAZA and PZL_DOK_ID = D.DOK_ID) "
                       "where D.DOK_DATUM < :dodana and ") +
        documentStays(QStringLiteral("D"), QStringLiteral("dodana")) +
        QStringLiteral(" group by D.DOK_BAZA, D.DOK_ID, D.DOK_TIP_BAZA, D.DOK_TIP_ID, D.DOK_BROJ, D.DOK_DATUM, "
                       "PZL_MAG_BAZA, PZL_MAG_ID, PZL_ROBA_BAZA, PZL_ROBA_ID) K "
                       "left join SIFRE R on (R.SIF_BAZA = K.RB and R.SIF_ID = K.RI) "
                       "left join SIFRE M on (M.SIF_BAZA = K.MB and M.SIF_ID = K.MI) "
                       "order by K.DOK_BAZA, K.DOK_ID"));
    kept.setParam(QStringLiteral("dodana"), cutOff);
    kept.open();
    kept.fetchAll();

    // Key pair, type and date of each document, to find it in the source.
    using Identity = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int64_t>;
    // Runs parallel to documents: entry i of both is the same document.
    std::vector<Identity> identities;
    std::vector<KeptDocument> documents;
    for (int r = 0; r < kept.recordCount(); ++r) {
        auto cell = [&](int c) -> const db::Value& { return kept.cell(r, c); };
        const std::int32_t base = std::int32_t(cell(0).toInt()), id = std::int32_t(cell(1).toInt());
        // A changed key pair starts a new document, which works only because the select orders by
        // it. Rows 1/5, 1/5, 1/6 give two documents, with two movements and one.
        if (documents.empty() || documents.back().base != base || documents.back().id != id) {
            documents.push_back({base, id, cell(4).toString(), cell(5).toDateTime(), false, {}});
            identities.emplace_back(base, id, std::int32_t(cell(2).toInt()), std::int32_t(cell(3).toInt()), cell(5).toDateTime().ticks());
        }
        // Cells 0 to 10 are the columns of K, 11 and 12 the codes of good and warehouse, 13 the
        // stock row flag.
        documents.back().movements.push_back({std::int32_t(cell(6).toInt()), std::int32_t(cell(7).toInt()),
                                              std::int32_t(cell(8).toInt()), std::int32_t(cell(9).toInt()), cell(11), cell(12),
                                              cell(10).toDouble(), cell(13).toInt() == 1});
    }
    kept.close();
    // The search for the earliest date below needs at least one document.
    if (documents.empty())
        return documents;

    // One walk over the source's documents from the earliest of them on: the
    // round trips do not grow with the documents kept (a type the run does
    // not delete may keep many).
    db::Query held(QStringLiteral("keptLastYearsDocuments"), src, tr1);
    {
        db::DateTime earliest = documents.front().date;
        for (const KeptDocument& d : documents)
            earliest = std::min(earliest, d.date, [](const db::DateTime& a, const db::DateTime& b) { return a.ticks() < b.ticks(); });
        held.setSelectSql(QStringLiteral("select DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_DATUM from DOKUMENTI "
                                         "where DOK_DATUM >= :od and DOK_DATUM < :dodana"));
        held.setParam(QStringLiteral("od"), db::Value(earliest));
        held.setParam(QStringLiteral("dodana"), db::Value(cutOff));
        std::set<Identity> wanted(identities.begin(), identities.end()), found;
        held.openWalk();
        while (!held.atEnd()) {
            // The record number counts from 1, the rows of cell from 0.
            const auto column = [&held](int c) { return std::int32_t(held.cell(held.recNo() - 1, c).toInt()); };
            // Type and date are compared too, so a source document that merely shares the key pair
            // is no match.
            const Identity k{column(0), column(1), column(2), column(3), held.cell(held.recNo() - 1, 4).toDateTime().ticks()};
            if (wanted.count(k))
                found.insert(k);
            held.next();
        }
        for (std::size_t i = 0; i < documents.size(); ++i)
            documents[i].inSource = found.count(identities[i]) > 0;
    }
    held.close();
    return documents;
}

} // namespace prepare
