#include "editor.h"
#include "console/controls.h"
#include "console/format.h"
#include "db/error.h"
#include "prepare/definitions.h"
#include "prepare/shares.h"
#include "prepare/tables.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <limits>

namespace review {

using db::Side;
using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

namespace {

db::Query& nalog(db::Session& s)
{
    return s.definition(u"Form2.nalog"_s, Side::Source, [](db::Query& q) {
        // Whole key pairs: rows of several database numbers share ids.
        q.setSelectSql(sqlLines({u"SELECT * FROM DNEVNIK"_s,
                              u"INNER JOIN DOKUMENTINANALOGU ON (DNE_DNN_BAZA=DNN_BAZA AND DNE_DNN_ID=DNN_ID)"_s,
                              u"INNER JOIN NALOZI ON (NAL_BAZA=DNN_NALOG_BAZA AND NAL_ID=DNN_NALOG_ID AND NAL_BAZA=:nal_baza AND NAL_ID=:nal_id)"_s,
                              u"inner join dokumenti on (dnn_dokument_baza=dok_baza and dnn_dokument_id=dok_id)"_s,
                              u"WHERE DNE_SIFRA_ID IS NOT NULL"_s, u"order by dok_baza, dok_id"_s}));
    });
}

// Documents and links written on the source (the destination has its own
// dok2 and dnn2).
db::Query& dok2(db::Session& s)
{
    return s.definition(u"Form2.dok2"_s, Side::Source, [](db::Query& q) {
        q.setSelectSql(u"select * from DOKUMENTI where 1=0"_s);
        prepare::declareDocumentRows(q, 258);
    });
}

db::Query& dnn2(db::Session& s)
{
    return s.definition(u"Form2.dnn2"_s, Side::Source, [](db::Query& q) {
        q.setSelectSql(u"select * from DOKUMENTINANALOGU where 1=0"_s);
        prepare::declareLinkRows(q);
    });
}

db::Query& saldoNalogaPS(db::Session& s)
{
    return s.definition(u"SaldoNalogaPS"_s, Side::Destination, [](db::Query& q) {
        q.setSelectSql(sqlLines({u"select nal_baza, nal_id, sum(dne_duguje) duguje, sum(dne_potrazuje) potrazuje from dnevnik"_s,
                              u"inner join dokumentinanalogu on (dne_dnn_id=dnn_id and dne_dnn_baza=dnn_baza)"_s,
                              u"inner join nalozi on (nal_id=dnn_nalog_id and nal_baza=dnn_nalog_baza)"_s,
                              u"where nal_id=:id and nal_baza=:baza"_s, u"group by nal_baza, nal_id"_s}));
        q.addFields({floating(u"DUGUJE"_s), floating(u"POTRAZUJE"_s)});
    });
}

// The order's lines with more than 0.005 on the credit side (p = 1) or the
// debit side (d = 1). Joined on the whole key pairs, so that no line of
// another order with the same ids is touched.
db::Query& dnevnik(db::Session& s)
{
    return s.definition(u"Form2.Dnevnik"_s, Side::Destination, [](db::Query& q) {
        q.setSelectSql(sqlLines({u"select dne_baza, dne_id, dne_duguje, dne_potrazuje from dnevnik"_s,
                              u"inner join dokumentinanalogu on (dnn_id=dne_dnn_id and dnn_baza=dne_dnn_baza)"_s,
                              u"inner join nalozi on (nal_id=dnn_nalog_id and nal_baza=dnn_nalog_baza)"_s,
                              u"where nal_baza=:baza and nal_id=:id"_s,
                              u"and ((:p=1 and dne_potrazuje>0.005) or (:d=1 and dne_duguje>0.005))"_s}));
        q.addFields(optional(prepare::columns({u"DNE_ID"})));
    });
}

} // namespace

db::Query& dupladok(db::Session& s)
{
    return s.definition(u"dupladok"_s, Side::Source, [](db::Query& q) {
        q.setSelectSql(sqlLines({u"select NAL_BAZA, NAL_ID, NAL_BROJ, cast(NAL_DATUM as date) NAL_DATUM, NAL_OPIS,"_s,
                              u"SUM(Dok_ID) SALDO_DUGUJE, NAL_TIP_NALOGA,dnn_dokument_id, dok_broj"_s, u"from NALOZI"_s,
                              u"join DokumentiNaNalogu on (DNN_NALOG_BAZA=NAL_BAZA and DNN_NALOG_ID=NAL_ID)"_s,
                              u"join dokumenti on (DNN_DOKUMENT_BAZA=DOK_BAZA and DNN_DOKUMENT_ID=DOK_ID)"_s,
                              u"join TipoviNaloga on (TNA_ID=NAL_TIP_NALOGA)"_s,
                              u"left outer join Dnevnik on (DNE_DNN_BAZA=DNN_BAZA and DNE_DNN_ID=DNN_ID)"_s,
                              // Grouped by the document's whole key pair too (the grid keeps its columns).
                              u"join analitika on (dne_analitika_baza=ana_baza and dne_analitika_id=ana_id and ana_subanalitika=1)"_s,
                              u"group by NAL_BAZA, NAL_ID, NAL_BROJ, NAL_DATUM, NAL_OPIS, NAL_TIP_NALOGA,dnn_dokument_baza,dnn_dokument_id, dok_broj"_s,
                              u"having count(dnn_dokument_id)>=2"_s}));
    });
}

QString sevenDecimals(double v)
{
    QLocale l = format::locale();
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString zero = l.toString(0.0, 'f', 7);
    QString text = l.toString(v, 'f', 7);
    // A difference that rounds to nothing shows as 0, without a sign.
    if (text.size() == zero.size() + 1 && text.endsWith(zero))
        text = zero;
    return text;
}

double parseDecimal(const QString& text)
{
    QLocale l = format::locale();
    l.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = l.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        throw db::AppError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

std::int64_t thousandths(double s)
{
    // The difference is typed in decimals: 0.0035 is 3.5 thousandths, though
    // its double is a hair below. Cut the binary noise first, then round.
    long double t = std::fabs(static_cast<long double>(s)) * 1000.0L;
    t = std::nearbyint(std::nearbyint(t * 1e6L) / 1e6L);
    // More thousandths than this are no rounding residue; the count would not fit either.
    if (!(t <= std::numeric_limits<std::int32_t>::max()))
        throw db::AppError(QStringLiteral("%1 is out of range").arg(double(s)));
    return std::int64_t(t);
}

void editOpeningOrder(db::Session& s, console::Console& c)
{
    db::Query& saldo = saldoNalogaPS(s);
    saldo.close();
    saldo.setParam(QStringLiteral("baza"), console::integerField(c, QStringLiteral("Edit5")));
    saldo.setParam(QStringLiteral("id"), console::integerField(c, QStringLiteral("Edit6")));
    saldo.openAll();
    const double difference =
        saldo.isEmpty() ? 0.0 : saldo.field(QStringLiteral("DUGUJE")).asFloat() - saldo.field(QStringLiteral("POTRAZUJE")).asFloat();
    c.setText(Form2Saldo, sevenDecimals(difference));

    // What the window shows each time it opens: the current list of the source.
    db::Query& list = dupladok(s);
    list.close();
    list.openAll();

    if (c.showModal(QStringLiteral("Form2")) == console::ModalResult::Ok)
        s.tr1.commitRetaining();
}

void splitDocuments(db::Session& s, console::Console& c)
{
    db::Query& list = dupladok(s);
    db::Query& journal = nalog(s);
    db::Query& doc = dok2(s);
    db::Query& link = dnn2(s);
    db::Statement work(QStringLiteral("work"), s.db1, s.tr1);
    work.setText(QStringLiteral("update dnevnik set dne_dnn_baza=:dnn_baza, dne_dnn_id=:dnn_id where dne_baza=:dne_baza and dne_id=:dne_id;"));
    db::Statement rest(QStringLiteral("rest"), s.db1, s.tr1);
    rest.setText(QStringLiteral("update dokumenti set dok_preostalo=:preostalo where dok_baza=:dok_baza and dok_id=:dok_id"));

    // What each partner still owes on the open documents of several
    // partners, read once, when there is something to split.
    std::optional<QHash<std::uint64_t, double>> owed;
    // The list is walked from where its cursor stands (the grid's row).
    while (list.isOpen() && !list.atEnd()) {
        if (!owed) {
            const console::Period p = console::period(c);
            owed = prepare::readOwedParts(s, c, p.first, p.last);
        }
        journal.close();
        journal.setParam(QStringLiteral("nal_baza"), list.field(QStringLiteral("NAL_BAZA")).value());
        journal.setParam(QStringLiteral("nal_id"), list.field(QStringLiteral("NAL_ID")).value());
        journal.openAll();
        if (!doc.isOpen())
            doc.open();
        if (!link.isOpen())
            link.open();
        const db::Field dokBase = journal.field(QStringLiteral("DOK_BAZA")), dokId = journal.field(QStringLiteral("DOK_ID")), remainder = journal.field(QStringLiteral("DOK_PREOSTALO")),
                        partnerBase = journal.field(QStringLiteral("DNE_SIFRA_BAZA")), partnerId = journal.field(QStringLiteral("DNE_SIFRA_ID")),
                        debit = journal.field(QStringLiteral("DNE_DUGUJE")), credit = journal.field(QStringLiteral("DNE_POTRAZUJE")),
                        rowBase = journal.field(QStringLiteral("DNE_BAZA")), rowId = journal.field(QStringLiteral("DNE_ID"));
        while (!journal.atEnd()) {
            // One document's lines follow each other; the first stays where it is.
            const int firstRow = journal.recNo();
            const std::int64_t currentBase = dokBase.asInteger(), current = dokId.asInteger();
            std::vector<prepare::ShareLine> lines;
            std::vector<std::uint64_t> rows;
            for (; !journal.atEnd() && dokBase.asInteger() == currentBase && dokId.asInteger() == current; journal.next()) {
                lines.push_back({{std::int32_t(partnerBase.asInteger()), std::int32_t(partnerId.asInteger())}, debit.asFloat() - credit.asFloat()});
                rows.push_back(prepare::rowKey(rowBase.asInteger(), rowId.asInteger()));
            }
            const int lastRow = firstRow + int(lines.size()) - 1;
            if (lines.size() < 2)
                continue;
            journal.moveTo(firstRow);
            // Each partner keeps what he still owes, the first one on the document
            // itself; where the open items do not know the lines, a share in proportion.
            std::vector<db::Value> shares(lines.size(), remainder.value());
            if (!remainder.isNull()) {
                const bool known = std::all_of(rows.begin(), rows.end(), [&](std::uint64_t r) { return owed->contains(r); });
                std::vector<double> parts = prepare::remainderShares(remainder.asFloat(), lines);
                if (known)
                    for (std::size_t i = 0; i < rows.size(); ++i)
                        parts[i] = owed->value(rows[i]);
                for (std::size_t i = 0; i < parts.size(); ++i)
                    shares[i] = db::Value(parts[i]);
                if (parts.front() != remainder.asFloat()) {
                    rest.setParam(QStringLiteral("preostalo"), shares.front());
                    rest.setParam(QStringLiteral("dok_baza"), journal.field(QStringLiteral("DOK_BAZA")).value());
                    rest.setParam(QStringLiteral("dok_id"), journal.field(QStringLiteral("DOK_ID")).value());
                    rest.execute();
                }
            }
            for (std::size_t i = 1; i < lines.size(); ++i) {
                journal.moveTo(firstRow + int(i));
                doc.append();
                doc.field(QStringLiteral("DOK_BAZA")).setAsInteger(0);
                for (const char* name : {"DOK_TIP_BAZA", "DOK_TIP_ID", "DOK_DATUM", "DOK_OPIS", "DOK_ZAKLJUCEN", "DOK_STATUS", "DOK_VALUTA"})
                    doc.field(QString::fromLatin1(name)).setValue(journal.field(QString::fromLatin1(name)).value());
                doc.field(QStringLiteral("DOK_PREOSTALO")).setValue(shares[i]);
                doc.field(QStringLiteral("DOK_BROJ")).setAsString(journal.field(QStringLiteral("DOK_BROJ")).asString() + QLatin1Char('.'));
                doc.post();

                link.append();
                link.field(QStringLiteral("DNN_BAZA")).setAsInteger(0);
                link.field(QStringLiteral("DNN_NALOG_BAZA")).setValue(journal.field(QStringLiteral("NAL_BAZA")).value());
                link.field(QStringLiteral("DNN_NALOG_ID")).setValue(journal.field(QStringLiteral("NAL_ID")).value());
                link.field(QStringLiteral("DNN_DOKUMENT_BAZA")).setValue(doc.field(QStringLiteral("DOK_BAZA")).value());
                link.field(QStringLiteral("DNN_DOKUMENT_ID")).setValue(doc.field(QStringLiteral("DOK_ID")).value());
                link.post();

                // The line follows its new link by the whole key pair: the
                // link is made with base 0 whatever base the old one had.
                work.setParam(QStringLiteral("dnn_baza"), link.field(QStringLiteral("DNN_BAZA")).value());
                work.setParam(QStringLiteral("dnn_id"), link.field(QStringLiteral("DNN_ID")).value());
                work.setParam(QStringLiteral("dne_baza"), journal.field(QStringLiteral("DNE_BAZA")).value());
                work.setParam(QStringLiteral("dne_id"), journal.field(QStringLiteral("DNE_ID")).value());
                work.execute();
            }
            journal.moveTo(lastRow);
            journal.next();
        }
        list.next();
    }
    c.message(QStringLiteral("KRAJ."));
}

void fixOrderBalance(db::Session& s, console::Console& c)
{
    const double saldo = parseDecimal(c.text(Form2Saldo));
    if (saldo == 0)
        return;
    const std::int64_t n = thousandths(saldo);

    db::Query& rows = dnevnik(s);
    rows.close();
    rows.setParam(QStringLiteral("baza"), console::integerField(c, QStringLiteral("Edit5")));
    rows.setParam(QStringLiteral("id"), console::integerField(c, QStringLiteral("Edit6")));
    rows.setParam(QStringLiteral("p"), saldo > 0 ? 1 : 0);
    rows.setParam(QStringLiteral("d"), saldo > 0 ? 0 : 1);
    rows.openAll();
    if (rows.isEmpty())
        return;

    db::Statement work(QStringLiteral("work"), s.db2, s.tr2);
    // Debit ahead: the credit side gets the thousandths; credit ahead: the debit side.
    work.setText(saldo > 0 ? QStringLiteral("update dnevnik set dne_potrazuje=dne_potrazuje + 0.001 where dne_baza=:dnebaza and dne_id=:dneid;")
                           : QStringLiteral("update dnevnik set dne_duguje=dne_duguje + 0.001 where dne_baza=:dnebaza and dne_id=:dneid;"));
    db::Field base = rows.field(QStringLiteral("DNE_BAZA")), id = rows.field(QStringLiteral("DNE_ID"));
    for (std::int64_t i = 0; i < n; ++i) {
        work.setParam(QStringLiteral("dnebaza"), base.value());
        work.setParam(QStringLiteral("dneid"), id.value());
        work.execute();
        rows.next(); // stays on the last line once there is none further
    }
}

} // namespace review
