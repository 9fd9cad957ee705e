/*
 * Splits the open remainder of a document owed by several partners over its partner rows. Two
 * selects supply the figures: the rows of such documents, and, for the account-and-partner cards
 * they touch, what each card's balance leaves for them. readOwedParts turns both into indexed
 * lists, and owedParts looks for parts that add up to the remainders by document and to the
 * targets by card. Where the cards cannot settle it, shares proportional to the row amounts stand
 * and the document is logged.
 */
#include "shares.h"
#include "console/format.h"
#include "db/query.h"
#include "db/session.h"
#include "db/text.h"
#include "tables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace prepare {

using db::Side;
using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

// A single partner's lines each get the whole remainder, so their sum can exceed it; no lines give
// an empty result. With several partners, all lines but the last are rounded to cents and the last
// takes the rest: 100 over three equal amounts gives 33.33, 33.33 and 33.34.
std::vector<double> remainderShares(double remainder, const std::vector<ShareLine>& lines)
{
    bool severalPartners = false;
    for (const ShareLine& l : lines)
        severalPartners = severalPartners || !(l.partner == lines.front().partner);
    if (!severalPartners)
        return std::vector<double>(lines.size(), remainder);

    std::vector<double> shares(lines.size(), 0.0);
    long double total = 0;
    for (const ShareLine& l : lines)
        total += l.amount;
    long double given = 0;
    // Amounts that cancel out, such as 50 and -50, give no ratio to divide by; nothing is handed
    // out here and the last line receives the whole remainder.
    if (std::fabs(double(total)) >= 0.005) {
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            shares[i] = format::roundCents(double(static_cast<long double>(remainder) * lines[i].amount / total));
            given += shares[i];
        }
    }
    shares.back() = double(static_cast<long double>(remainder) - given);
    return shares;
}

namespace {

// nearbyint does the rounding, with ties to even in the default mode, and llround then only
// converts. The value must be finite, so card targets are tested before they come here.
std::int64_t toCents(long double v) { return std::int64_t(std::llround(std::nearbyint(v * 100.0L))); }

// A connected set of documents and cards: the documents of one card are
// told apart only together with the other cards of those documents.
struct Components {
    // up[i] leads towards the root of i's set; a root points to itself, as every node does at the
    // start.
    std::vector<std::size_t> up;
    explicit Components(std::size_t n) : up(n) { std::iota(up.begin(), up.end(), std::size_t(0)); }
    std::size_t root(std::size_t i)
    {
        while (up[i] != i)
            i = up[i] = up[up[i]];
        return i;
    }
    // A join can change a set's root, so roots serve as keys only after the last join. Joining two
    // nodes of one set changes nothing.
    void join(std::size_t a, std::size_t b) { up[root(a)] = root(b); }
};

} // namespace

// Each line's document and card must be valid indexes into remainders and cardTargets. The work
// goes in passes: proportional shares for all, then the documents that settle by themselves, then
// connected groups solved by the cards. A later pass overwrites parts only where it has an answer.
OwedParts owedParts(const std::vector<double>& remainders, const std::vector<double>& cardTargets, const std::vector<OwedLine>& lines)
{
    const std::size_t documents = remainders.size(), cards = cardTargets.size();
    OwedParts out{std::vector<double>(lines.size(), 0.0), std::vector<bool>(documents, false)};
    std::vector<std::vector<std::size_t>> ofDocument(documents);
    for (std::size_t i = 0; i < lines.size(); ++i)
        ofDocument[lines[i].document].push_back(i);

    // The proportional shares: the fallback, and where the cards leave a choice, the choice.
    std::vector<std::int64_t> proportional(lines.size(), 0);
    for (std::size_t d = 0; d < documents; ++d) {
        std::vector<ShareLine> shareLines;
        for (std::size_t i : ofDocument[d])
            shareLines.push_back({lines[i].partner, lines[i].amount});
        if (shareLines.empty())
            continue;
        const std::vector<double> shares = remainderShares(remainders[d], shareLines);
        for (std::size_t k = 0; k < shares.size(); ++k) {
            out.parts[ofDocument[d][k]] = shares[k];
            proportional[ofDocument[d][k]] = toCents(shares[k]);
        }
    }

    // Settled without the cards: documents of one partner (each line its whole
    // remainder, as ever) and those whose lines add up to the remainder.
    std::vector<bool> settled(documents, false);
    std::vector<long double> target(cardTargets.begin(), cardTargets.end());
    for (std::size_t d = 0; d < documents; ++d) {
        const auto& own = ofDocument[d];
        if (own.empty())
            continue;
        bool onePartner = true;
        long double sum = 0;
        for (std::size_t i : own) {
            onePartner = onePartner && lines[i].partner == lines[own.front()].partner;
            sum += lines[i].amount;
        }
        if (onePartner) {
            settled[d] = true;
        } else if (toCents(sum) == toCents(remainders[d])) {
            // Lines of 60 and 40 under a remainder of 100 are taken as they stand; lines of 80 and
            // 60 go on to the cards.
            settled[d] = true;
            for (std::size_t i : own)
                out.parts[i] = lines[i].amount;
        }
        // What a settled document puts on a card is no longer open to the others. This must finish
        // for all documents before the groups read the targets; a NaN target stays NaN.
        if (settled[d])
            for (std::size_t i : own)
                target[lines[i].card] -= out.parts[i];
    }

    // The rest by the cards: nodes are documents (0..documents-1) and cards.
    Components comp(documents + cards);
    // Cards are numbered after the documents: with 3 documents, card 0 is node 3. Settled
    // documents join nothing, so they do not tie otherwise separate cards into one group.
    for (const OwedLine& l : lines)
        if (!settled[l.document])
            comp.join(l.document, documents + l.card);
    QHash<std::size_t, std::vector<std::size_t>> members; // component root -> its lines
    // All unsettled lines of a card land in the same group, so its target is spent there alone.
    // Indexes are added in rising order, which the last-line step further down relies on.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!settled[lines[i].document])
            members[comp.root(lines[i].document)].push_back(i);

    for (auto m = members.cbegin(); m != members.cend(); ++m) {
        const std::vector<std::size_t>& own = m.value();
        // Each node's residual target, in cents.
        QHash<std::size_t, std::int64_t> residual;
        for (std::size_t i : own) {
            residual.insert(lines[i].document, toCents(remainders[lines[i].document]));
            if (std::isfinite(target[lines[i].card]))
                residual.insert(documents + lines[i].card, toCents(target[lines[i].card]));
        }
        bool told = true;
        for (std::size_t i : own)
            told = told && std::isfinite(target[lines[i].card]);
        // Remainders and targets must agree to the cent: 100 and 50 against 110 and 40 balance,
        // while 110 and 39.99 send the group to the proportional shares.
        std::int64_t balance = 0;
        for (auto r = residual.cbegin(); told && r != residual.cend(); ++r)
            balance += r.key() < documents ? r.value() : -r.value();
        told = told && balance == 0;

        std::vector<std::int64_t> part(lines.size(), 0);
        if (told) {
            // A spanning tree over the component's nodes; the lines off it keep
            // their proportional share, those on it follow from the targets.
            QHash<std::size_t, std::vector<std::size_t>> edges;
            for (std::size_t i : own) {
                edges[lines[i].document].push_back(i);
                edges[documents + lines[i].card].push_back(i);
            }
            const auto other = [&](std::size_t node, std::size_t line) {
                return node == lines[line].document ? documents + lines[line].card : lines[line].document;
            };
            const std::size_t start = lines[own.front()].document;
            std::vector<std::size_t> order{start};
            QHash<std::size_t, std::size_t> parentLine;
            QHash<std::size_t, bool> seen{{start, true}};
            std::vector<bool> onTree(lines.size(), false);
            // order grows while it is walked, breadth first, so a parent stands before its
            // children; the pass from the leaves depends on that.
            for (std::size_t k = 0; k < order.size(); ++k)
                for (std::size_t i : edges.value(order[k])) {
                    const std::size_t next = other(order[k], i);
                    if (seen.value(next))
                        continue;
                    seen.insert(next, true);
                    parentLine.insert(next, i);
                    onTree[i] = true;
                    order.push_back(next);
                }
            for (std::size_t i : own)
                if (!onTree[i]) {
                    // Two documents of 100 and 50 over the same two cards, with targets 110 and
                    // 40, make four nodes and four lines, so one line is off the tree. If its
                    // proportional share is 20, the second document has 30 left to place and the
                    // second card 20.
                    part[i] = proportional[i];
                    residual[lines[i].document] -= part[i];
                    residual[documents + lines[i].card] -= part[i];
                }
            // From the leaves in: each node's line to its parent takes what the node still needs.
            for (std::size_t k = order.size(); k-- > 1;) {
                const std::size_t node = order[k], i = parentLine.value(node);
                // With those figures the second document's line to the first card takes 30,
                // leaving that card 80; the second card's line takes 20, leaving the first
                // document 80; the first card's line takes that 80. The start node has no parent
                // line and ends at zero because the group balanced.
                part[i] = residual.value(node);
                residual[node] = 0;
                residual[other(node, i)] -= part[i];
            }
            // No partner owes more on a document than his lines came to, nor the other way round.
            for (std::size_t i : own) {
                // A line of 80 may carry 0 to 80, and one of -20 may carry -20 to 0. One line
                // outside its range rejects the solution for the whole group, as its parts hang
                // together.
                const std::int64_t a = toCents(lines[i].amount);
                told = told && part[i] >= std::min<std::int64_t>(0, a) && part[i] <= std::max<std::int64_t>(0, a);
            }
        }
        if (!told) {
            // parts still holds the first pass's shares for these lines, so the documents need
            // only be flagged.
            for (std::size_t i : own)
                out.proportional[lines[i].document] = true;
            continue;
        }
        // Whatever the remainder holds below a cent stays on its document's last line.
        QHash<std::size_t, long double> given;
        QHash<std::size_t, std::size_t> last;
        for (std::size_t i : own) {
            out.parts[i] = double(part[i]) / 100.0;
            given[lines[i].document] += out.parts[i];
            last[lines[i].document] = i;
        }
        // A remainder of 100.004 solved as 70.00 and 30.00 ends as 70.00 and 30.004.
        for (auto l = last.cbegin(); l != last.cend(); ++l)
            out.parts[l.value()] = double(out.parts[l.value()] + (static_cast<long double>(remainders[l.key()]) - given.value(l.key())));
    }
    return out;
}

// Base fills the high 32 bits and id the low: (1, 5) gives 4294967301. The cast to 32 unsigned
// bits keeps a negative id from spilling into the base half; both values must fit 32 bits for keys
// to stay distinct.
std::uint64_t rowKey(std::int64_t base, std::int64_t id) { return (std::uint64_t(std::uint32_t(base)) << 32) | std::uint32_t(id); }

namespace {

// The documents of the period that more than one partner owes on a
// subanalytic account: every account and order counts, whatever a run carries.
const QString SharedDocuments = u"select dnn_dokument_baza ud_baza, dnn_dokument_id ud_id from dnevnik "
                                "inner join analitika on (dne_analitika_id=ana_id and dne_analitika_baza=ana_baza) "
                                "inner join dokumentinanalogu on (dne_dnn_id=dnn_id and dne_dnn_baza=dnn_baza) "
                                "inner join nalozi on (nal_id=dnn_nalog_id and nal_baza=dnn_nalog_baza and nal_datum between :d1 and :d2) "
                                "where ana_subanalitika=1 and dne_sifra_id is not null "
                                "group by dnn_dokument_baza, dnn_dokument_id "
                                "having min(dne_sifra_baza)<>max(dne_sifra_baza) or min(dne_sifra_id)<>max(dne_sifra_id)"_s;

// The partner rows of the open documents that several partners owe, each
// with its account and partner key pairs (its card) and its amounts.
db::Query& owedLines(db::Session& s)
{
    return s.definition(u"IOSudeli"_s, Side::Source, [](db::Query& q) {
        q.setSelectSql(sqlLines(
            {u"with udeli as ("_s + SharedDocuments + u")"_s,
             u"select dok_baza, dok_id, dok_broj, dok_preostalo, dne_baza, dne_id, dne_analitika_baza, dne_analitika_id, dne_sifra_baza, "
             "dne_sifra_id, dne_duguje, dne_potrazuje"_s,
             u"from dnevnik"_s,
             u"inner join analitika on (dne_analitika_id=ana_id and dne_analitika_baza=ana_baza)"_s,
             u"inner join dokumentinanalogu on (dne_dnn_id=dnn_id and dne_dnn_baza=dnn_baza)"_s,
             u"inner join nalozi on (nal_id=dnn_nalog_id and nal_baza=dnn_nalog_baza and nal_datum between :d1 and :d2)"_s,
             u"inner join dokumenti on (dok_id=dnn_dokument_id and dok_baza=dnn_dokument_baza)"_s,
             u"inner join udeli on (ud_baza=dok_baza and ud_id=dok_id)"_s,
             u"inner join sifre on (dne_sifra_id=sif_id and dne_sifra_baza=sif_baza)"_s,
             u"inner join komitenti on (kom_id=sif_id and kom_baza=sif_baza)"_s,
             u"where ana_subanalitika=1 and dok_status is distinct from 1 and dok_preostalo is not null"_s,
             // A document's lines together, always in the same order: the rounding's rest goes to the same row.
             u"order by dok_baza, dok_id, dne_baza, dne_id"_s}));
        q.addFields(optional(columns({u"DOK_BAZA", u"DOK_ID", u"DOK_BROJ", u"DOK_PREOSTALO", u"DNE_BAZA", u"DNE_ID", u"DNE_ANALITIKA_BAZA",
                                      u"DNE_ANALITIKA_ID", u"DNE_SIFRA_BAZA", u"DNE_SIFRA_ID", u"DNE_DUGUJE", u"DNE_POTRAZUJE"})));
    });
}

// Every card (account and partner key pairs) that holds a line of those
// documents: its balance over the period on processed rows, as the card
// check and the partner balances count it, and what its other open items
// carry (each row of an open document of one partner its remainder).
db::Query& owedCards(db::Session& s)
{
    return s.definition(u"IOSudelikartice"_s, Side::Source, [](db::Query& q) {
        // kartice repeats the joins and filters of the owed-lines select; if they drift apart,
        // lines lose their card. The outer select then sums the period's rows of those cards,
        // where a null ud_id from the left join marks a document that is not shared, so its
        // remainder counts in ostale.
        q.setSelectSql(sqlLines(
            {u"with udeli as ("_s + SharedDocuments + u"),"_s,
             u"kartice as (select distinct dne_analitika_baza ka_baza, dne_analitika_id ka_id, dne_sifra_baza ks_baza, dne_sifra_id ks_id"_s,
             u"  from dnevnik"_s,
             u"  inner join analitika on (dne_analitika_id=ana_id and dne_analitika_baza=ana_baza)"_s,
             u"  inner join dokumentinanalogu on (dne_dnn_id=dnn_id and dne_dnn_baza=dnn_baza)"_s,
             u"  inner join nalozi on (nal_id=dnn_nalog_id and nal_baza=dnn_nalog_baza and nal_datum between :d1 and :d2)"_s,
             u"  inner join dokumenti on (dok_id=dnn_dokument_id and dok_baza=dnn_dokument_baza)"_s,
             u"  inner join udeli on (ud_baza=dok_baza and ud_id=dok_id)"_s,
             u"  inner join sifre on (dne_sifra_id=sif_id and dne_sifra_baza=sif_baza)"_s,
             u"  inner join komitenti on (kom_id=sif_id and kom_baza=sif_baza)"_s,
             u"  where ana_subanalitika=1 and dok_status is distinct from 1 and dok_preostalo is not null)"_s,
             u"select ka_baza, ka_id, ks_baza, ks_id,"_s,
             u"  sum(iif(dne_obradjeno=1, coalesce(dne_duguje,0)-coalesce(dne_potrazuje,0), 0)) saldo,"_s,
             u"  sum(iif(ud_id is null and dok_status is distinct from 1 and dok_preostalo is not null, dok_preostalo, 0)) ostale"_s,
             u"from dnevnik"_s,
             u"inner join kartice on (ka_baza=dne_analitika_baza and ka_id=dne_analitika_id and ks_baza=dne_sifra_baza and ks_id=dne_sifra_id)"_s,
             u"inner join dokumentinanalogu on (dne_dnn_id=dnn_id and dne_dnn_baza=dnn_baza)"_s,
             u"inner join nalozi on (nal_id=dnn_nalog_id and nal_baza=dnn_nalog_baza and nal_datum between :d1 and :d2)"_s,
             u"inner join dokumenti on (dok_id=dnn_dokument_id and dok_baza=dnn_dokument_baza)"_s,
             u"left join udeli on (ud_baza=dok_baza and ud_id=dok_id)"_s,
             u"group by ka_baza, ka_id, ks_baza, ks_id"_s}));
        q.addFields({integer(u"KA_BAZA"_s), integer(u"KA_ID"_s), integer(u"KS_BAZA"_s), integer(u"KS_ID"_s), floating(u"SALDO"_s),
                     floating(u"OSTALE"_s)});
    });
}

void bindPeriod(db::Query& q, const db::DateTime& d1, const db::DateTime& d2)
{
    // The dates are set while the query is closed, so the rows fetched below belong to the new
    // period.
    q.close();
    q.setParam(QStringLiteral("d1"), d1);
    q.setParam(QStringLiteral("d2"), d2);
    q.open();
    q.fetchAll();
}

} // namespace

QHash<std::uint64_t, double> readOwedParts(db::Session& s, console::Console& c, const db::DateTime& d1, const db::DateTime& d2)
{
    // Cards are read first so that each line below can be given its card's index. Both selects
    // must get the same dates, or a line may meet a card without a target.
    db::Query& cardRows = owedCards(s);
    bindPeriod(cardRows, d1, d2);
    QHash<QString, std::size_t> cardIndex; // "account pair|partner pair"
    std::vector<double> targets;
    {
        const db::Field ab = cardRows.field(u"KA_BAZA"_s), ai = cardRows.field(u"KA_ID"_s), pb = cardRows.field(u"KS_BAZA"_s),
                        pi = cardRows.field(u"KS_ID"_s), saldo = cardRows.field(u"SALDO"_s), others = cardRows.field(u"OSTALE"_s);
        for (cardRows.first(); !cardRows.atEnd(); cardRows.next()) {
            cardIndex.insert(QStringLiteral("%1/%2|%3/%4").arg(ab.asInteger()).arg(ai.asInteger()).arg(pb.asInteger()).arg(pi.asInteger()),
                             targets.size());
            // What the shared documents must add up to on this card: a balance of 500 with 380 on
            // other open items leaves 120.
            targets.push_back(double(static_cast<long double>(saldo.asFloat()) - others.asFloat()));
        }
    }

    db::Query& q = owedLines(s);
    bindPeriod(q, d1, d2);
    const db::Field dokBaza = q.field(u"DOK_BAZA"_s), dokId = q.field(u"DOK_ID"_s), number = q.field(u"DOK_BROJ"_s),
                    remainder = q.field(u"DOK_PREOSTALO"_s), dneBaza = q.field(u"DNE_BAZA"_s), dneId = q.field(u"DNE_ID"_s),
                    anaBaza = q.field(u"DNE_ANALITIKA_BAZA"_s), anaId = q.field(u"DNE_ANALITIKA_ID"_s),
                    sifBaza = q.field(u"DNE_SIFRA_BAZA"_s), sifId = q.field(u"DNE_SIFRA_ID"_s), debit = q.field(u"DNE_DUGUJE"_s),
                    credit = q.field(u"DNE_POTRAZUJE"_s);
    struct Row {
        std::uint64_t row;
        OwedLine line;
    };
    QHash<std::uint64_t, std::size_t> documentIndex;
    std::vector<double> remainders;
    std::vector<QString> names;
    std::vector<Row> rows;
    for (q.first(); !q.atEnd(); q.next()) {
        const std::uint64_t document = rowKey(dokBaza.asInteger(), dokId.asInteger());
        auto d = documentIndex.constFind(document);
        if (d == documentIndex.cend()) {
            d = documentIndex.insert(document, remainders.size());
            remainders.push_back(remainder.asFloat());
            names.push_back(QStringLiteral("%1 (%2/%3)").arg(db::trimBlanks(number.asString())).arg(dokBaza.asInteger()).arg(dokId.asInteger()));
        }
        // Built in the same order as the keys above, account pair then partner pair, or no card
        // would be found.
        const QString card =
            QStringLiteral("%1/%2|%3/%4").arg(anaBaza.asInteger()).arg(anaId.asInteger()).arg(sifBaza.asInteger()).arg(sifId.asInteger());
        auto k = cardIndex.constFind(card);
        if (k == cardIndex.cend()) { // not met by the card select: nothing is known of it
            k = cardIndex.insert(card, targets.size());
            // NaN fails the isfinite test in owedParts, which sends the unsettled group holding
            // this card to the proportional shares. Further lines of the card find the index just
            // inserted.
            targets.push_back(std::nan(""));
        }
        rows.push_back({rowKey(dneBaza.asInteger(), dneId.asInteger()),
                        {*d, *k, {std::int32_t(sifBaza.asInteger()), std::int32_t(sifId.asInteger())}, debit.asFloat() - credit.asFloat()}});
    }
    q.first();
    std::vector<OwedLine> lines;
    for (const Row& r : rows)
        lines.push_back(r.line);
    const OwedParts parts = owedParts(remainders, targets, lines);

    QHash<std::uint64_t, double> out;
    // lines was filled from rows in order, so part i belongs to row i; the result is keyed by the
    // row's own packed key pair.
    for (std::size_t i = 0; i < rows.size(); ++i)
        out.insert(rows[i].row, parts.parts[i]);
    for (std::size_t d = 0; d < remainders.size(); ++d)
        if (parts.proportional[d])
            c.log(QStringLiteral("Dokument %1 duguje vise komitenata: ostatak %2 podeljen srazmerno stavkama, "
                                 "kartice ne kazu koliko duguje svaki")
                      .arg(names[d], format::amount(remainders[d])));
    return out;
}

} // namespace prepare
