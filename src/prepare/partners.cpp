/*
 * Matches last year's partners with the new year's and records the pairs in the partner map. Each
 * query is walked once into a list of codes and key pairs; the matcher's constructor indexes both
 * lists, and match then answers from those indexes without going back to the database.
 * preparePartners runs the source partners through it in query order.
 */
#include "definitions.h"
#include "maps.h"
#include "partnermatch.h"
#include "preparation.h"
#include "tables.h"

#include "db/text.h"

namespace prepare {

namespace {
using db::sqlLines;
using namespace Qt::StringLiterals;

void declarePartners(db::Query& q)
{
    q.setSelectSql(sqlLines({u"select * from KOMITENTI"_s,
                             u"inner join SIFRE on (SIF_BAZA=KOM_BAZA and SIF_ID=KOM_ID)"_s}));
    q.addFields(columns({u"SIF_ID", u"SIF_SIFRA"}));
}

db::Query& starakom(db::Session& s) { return s.definition(u"starakom"_s, db::Side::Source, declarePartners); }
db::Query& novakom(db::Session& s) { return s.definition(u"novakom"_s, db::Side::Destination, declarePartners); }

// Every partner of a partner query, in its order: the query is walked once,
// so a large year holds codes and keys, not its partners' rows.
std::vector<PartnerMatcher::Partner> partnersOf(db::Query& q)
{
    q.openWalk();
    const db::Field code = q.field(QStringLiteral("SIF_SIFRA")), base = q.field(QStringLiteral("SIF_BAZA")),
                    id = q.field(QStringLiteral("SIF_ID"));
    std::vector<PartnerMatcher::Partner> out;
    for (; !q.atEnd(); q.next())
        out.push_back({code.asString(), Key{std::int32_t(base.asInteger()), std::int32_t(id.asInteger())}});
    return out;
}
} // namespace

PartnerMatcher::PartnerMatcher(const std::vector<Partner>& source, const std::vector<Partner>& destination)
{
    for (const Partner& p : destination) {
        destinations_[p.code].push_back(p.key);
        written_[db::writtenCode(p.code)].push_back(p.key);
    }
    // The destination's key pairs must be complete before the source loop asks which partners are
    // missing there.
    QSet<std::uint64_t> there;
    for (const Partner& p : destination)
        there.insert(packed(p.key));
    for (const Partner& p : source) {
        const QString written = db::writtenCode(p.code);
        // Also kept for partners the destination holds: match and candidates read it to tell whose
        // key pair a destination partner carries.
        sourceWritten_.insert(packed(p.key), written);
        // One the destination holds under its own key pair claims no other.
        if (!there.contains(packed(p.key)))
            ++claims_[written];
    }
}

std::optional<Key> PartnerMatcher::match(const QString& code, Key source) const
{
    const auto exact = destinations_.constFind(code);
    if (exact != destinations_.cend()) {
        const std::vector<Key>& keys = *exact;
        for (const Key& k : keys)
            if (k == source)
                return k;
        // A partner the transfer wrote for another source partner of this code is that one's.
        for (const Key& k : keys) {
            // With code A under (0,5) and (0,9), and source partners (0,5) and (0,7) both coded A,
            // (0,7) skips (0,5) as owned and gets (0,9).
            const auto owner = sourceWritten_.constFind(packed(k));
            if (owner == sourceWritten_.cend() || *owner != code)
                return k;
        }
        return keys.front();
    }
    for (const Key& k : written_.value(db::writtenCode(code)))
        if (k == source)
            return k;
    const std::vector<Key> found = candidates(code);
    // Two source partners missing from the destination whose codes differ only in outer blanks
    // bring the count to 2, and neither is matched, since the one candidate could be either's.
    if (found.size() == 1 && claims_.value(db::writtenCode(code)) == 1)
        return found.front();
    return std::nullopt;
}

std::vector<Key> PartnerMatcher::candidates(const QString& code) const
{
    // A partner under a source partner's key pair is that one's.
    std::vector<Key> out;
    // Here a source partner's key pair rules the destination partner out whatever the code; the
    // exact branch of match also asks for the same code.
    for (const Key& k : written_.value(db::writtenCode(code)))
        if (!sourceWritten_.contains(packed(k)))
            out.push_back(k);
    return out;
}

PartnerMatcher readPartners(db::Session& s)
{
    // Last year's first, then the new year's.
    const std::vector<PartnerMatcher::Partner> source = partnersOf(starakom(s));
    return PartnerMatcher(source, partnersOf(novakom(s)));
}

void preparePartners(db::Session& s, console::Console& c)
{
    // The source list is read here, not through readPartners, because the loop below needs it as
    // well.
    const std::vector<PartnerMatcher::Partner> partners = partnersOf(starakom(s));
    const PartnerMatcher matcher(partners, partnersOf(novakom(s)));
    c.log(QStringLiteral("PRIPREMA KOMITENATA**************************************************"));

    Maps& m = maps(s);
    for (const PartnerMatcher::Partner& p : partners) {
        // An unmatched partner adds no entry to the map; the log line is what tells of it.
        if (const std::optional<Key> destination = matcher.match(p.code, p.key))
            m.dodajkom(p.code, *destination, p.key);
        else
            c.log(QStringLiteral("STARIID:") + QString::number(p.key.id) + QStringLiteral("        SIFRA:") + p.code);
    }
    c.log(QStringLiteral("**********************************************END."));
}

} // namespace prepare
