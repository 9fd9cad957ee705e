#include "partners.h"
#include "db/text.h"
#include "pattern.h"
#include "prepare/definitions.h"
#include "prepare/partnermatch.h"
#include "prepare/tables.h"

#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace transfer {

using db::Side;
using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

namespace {
void declareKom2(db::Query& q)
{
    q.setSelectSql(u"select * from KOMITENTI"_s);
    q.setInsertSql(sqlLines({"insert into KOMITENTI",
                             "  (KOM_BAZA, KOM_ID, KOM_GRAD, KOM_ADRESA, KOM_TELEFONI, KOM_PIB, KOM_PDV, ",
                             "   KOM_STATUS, KOM_NAZIV2, KOM_STAN, KOM_SPRAT, KOM_JMBG)",
                             "values",
                             "  (:KOM_BAZA, :KOM_ID, :KOM_GRAD, :KOM_ADRESA, :KOM_TELEFONI, :KOM_PIB, ",
                             "   :KOM_PDV, :KOM_STATUS, :KOM_NAZIV2, :KOM_STAN, :KOM_SPRAT, :KOM_JMBG)"}));
    q.addFields(prepare::tables::komitenti());
}

void declareZir(db::Query& q) { q.setSelectSql(u"select * from ZIRORACUNI"_s); }

void declareZir2(db::Query& q)
{
    q.setSelectSql(u"select * from ZIRORACUNI"_s);
    q.setInsertSql(sqlLines({"insert into ZIRORACUNI", "  (ZIR_BAZA, ZIR_ID, ZIR_KOM_BAZA, ZIR_KOM_ID, ZIR_RACUN)", "values",
                             "  (:ZIR_BAZA, :ZIR_ID, :ZIR_KOM_BAZA, :ZIR_KOM_ID, :ZIR_RACUN)"}));
    q.addFields({integer(u"ZIR_BAZA"_s, Required),
                 integer(u"ZIR_ID"_s, Required),
                 integer(u"ZIR_KOM_BAZA"_s, Required),
                 integer(u"ZIR_KOM_ID"_s, Required),
                 string(u"ZIR_RACUN"_s, 32, Required)});
}

void declareJkom(db::Query& q)
{
    // The partner's database number too: a unit refers to its partner by the whole key pair.
    q.setSelectSql(sqlLines({"select s1.sif_id RJ_SIFID, s1.sif_sifra RJ_SIFSIFRA, s1.sif_naziv RJ_SIFNAZIV, s2.sif_id KOM_ID, "
                             "s2.sif_sifra KOM_SIFRA, s2.sif_naziv KOM_NAZIV, s2.sif_baza KOM_BAZA",
                             "from jedinicekomitenata",
                             "inner join sifre s1 on (jek_baza=s1.sif_baza and jek_id=s1.sif_id)",
                             "inner join sifre s2 on (jek_kom_baza=s2.sif_baza and jek_kom_id=s2.sif_id)"}));
}

void declareJkom2(db::Query& q)
{
    q.setSelectSql(u"select * from jedinicekomitenata"_s);
    q.setInsertSql(sqlLines({"insert into jedinicekomitenata", "  (JEK_BAZA, JEK_ID, JEK_KOM_BAZA, JEK_KOM_ID)", "values",
                             "  (:JEK_BAZA, :JEK_ID, :JEK_KOM_BAZA, :JEK_KOM_ID)"}));
    q.addFields({integer(u"JEK_BAZA"_s, Required),
                 integer(u"JEK_ID"_s, Required),
                 integer(u"JEK_KOM_BAZA"_s, Required),
                 integer(u"JEK_KOM_ID"_s, Required)});
}

// The bank accounts the destination already holds.
void declareZirRacuni2(db::Query& q) { q.setSelectSql(u"select ZIR_BAZA, ZIR_ID, ZIR_KOM_BAZA, ZIR_KOM_ID, ZIR_RACUN from ZIRORACUNI"_s); }

using Key = std::pair<std::int64_t, std::int64_t>;

// Where the rows of a source partner go: under its own key pair when the
// transfer wrote it, under the destination partner it was taken for when it
// was skipped. Nothing when its code names several destination partners.
class PartnerTargets {
public:
    explicit PartnerTargets(db::Session& s) : s_(s) {}

    // `matched` is the partner the destination holds for it, if one beyond doubt.
    void skipped(const Key& source, const QString& code, std::optional<Key> matched) { skipped_.emplace(source, std::pair(code, matched)); }
    bool wasSkipped(const Key& source) const { return skipped_.count(source) != 0; }
    const QString& codeOf(const Key& source) const { return skipped_.at(source).first; }

    std::optional<Key> target(const Key& source)
    {
        const auto it = skipped_.find(source);
        if (it == skipped_.end())
            return source;
        return it->second.second;
    }

    // The target, or a log line when there is none: `left` says what is not
    // carried ("Nije prenet ziro racun> 160-4").
    std::optional<Key> targetOrSay(const Key& source, console::Console& c, const QString& left)
    {
        const std::optional<Key> t = target(source);
        if (!t)
            c.log(left + QStringLiteral("  KOMITENT> ") + codeOf(source) + QStringLiteral("  (u novoj godini nema jednog komitenta sa tom sifrom)"));
        return t;
    }

    // Whether the destination partner holds this account number already.
    bool holds(const Key& partner, const QString& account)
    {
        readAccounts();
        return accounts_->count({partner.first, partner.second, account}) != 0;
    }

    // Whether the destination holds this very account under its key pair:
    // the same partner and number, exactly, as an earlier run copied it.
    bool copiedBefore(const Key& account, const Key& partner, const QString& number)
    {
        readAccounts();
        const auto it = accountKeys_.find(account);
        return it != accountKeys_.end() && it->second == std::tuple(partner.first, partner.second, number);
    }

private:
    void readAccounts()
    {
        if (accounts_)
            return;
        db::Query& q = s_.definition(QStringLiteral("ZirRacuni2"), db::Side::Destination, declareZirRacuni2);
        q.openWalk();
        accounts_.emplace();
        const db::Field key = q.field(QStringLiteral("ZIR_BAZA")), keyId = q.field(QStringLiteral("ZIR_ID")),
                        base = q.field(QStringLiteral("ZIR_KOM_BAZA")), id = q.field(QStringLiteral("ZIR_KOM_ID")),
                        number = q.field(QStringLiteral("ZIR_RACUN"));
        for (; !q.atEnd(); q.next()) {
            accounts_->emplace(base.asInteger(), id.asInteger(), number.asString());
            accountKeys_.emplace(Key{key.asInteger(), keyId.asInteger()}, std::tuple(base.asInteger(), id.asInteger(), number.asString()));
        }
    }

    db::Session& s_;
    std::map<Key, std::pair<QString, std::optional<Key>>> skipped_;
    std::optional<std::set<std::tuple<std::int64_t, std::int64_t, QString>>> accounts_;
    std::map<Key, std::tuple<std::int64_t, std::int64_t, QString>> accountKeys_;
};

const QString UnitCodeRow = QStringLiteral(
    "insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV, SIF_AKTIVNA) values (0,:id, :sifra, :naziv, 1)");
} // namespace

void transferPartners(db::Session& s, console::Console& c)
{
    db::Query& kom = prepare::kom(s);
    db::Query& kom2 = s.definition(QStringLiteral("kom2"), Side::Destination, declareKom2);
    db::Query& sifre = prepare::sif(s);
    db::Query& codes = prepare::koms(s);

    // Partners whose code the destination already has are left out. The
    // codes are read in full before the loop: the partners written here are
    // not looked up again in this run.
    // Walked once: each partner goes as it is read.
    kom.openWalk();
    kom2.open();
    sifre.open();
    codes.open();
    codes.fetchAll();
    const QString Code = QStringLiteral("SIF_SIFRA");
    const db::Field code = kom.field(Code);
    const db::Field partnerBase = kom.field(QStringLiteral("KOM_BAZA")), partnerId = kom.field(QStringLiteral("KOM_ID"));
    PartnerTargets partners(s);
    // Read before anything is written: the partners the new year holds.
    const prepare::PartnerMatcher matcher = prepare::readPartners(s);
    const std::size_t partnersThere = copyRows(kom,
             {{sifre,
               {asInteger(QStringLiteral("SIF_BAZA")), asInteger(QStringLiteral("SIF_ID")), trimmed(QStringLiteral("SIF_SIFRA")),
                trimmed(QStringLiteral("SIF_NAZIV")), copy(QStringLiteral("SIF_AKTIVNA"))}},
              {kom2,
               {asInteger(QStringLiteral("KOM_BAZA")), fromCurrent(QStringLiteral("KOM_ID"), sifre, QStringLiteral("SIF_ID")),
                copy(QStringLiteral("KOM_GRAD")), copy(QStringLiteral("KOM_ADRESA")), copy(QStringLiteral("KOM_TELEFONI")),
                copy(QStringLiteral("KOM_PIB")), copy(QStringLiteral("KOM_PDV")), copy(QStringLiteral("KOM_STATUS")),
                copy(QStringLiteral("KOM_NAZIV2")), copy(QStringLiteral("KOM_STAN")), copy(QStringLiteral("KOM_SPRAT")),
                copy(QStringLiteral("KOM_JMBG"))}}},
             // The code as read, else as it is written (trimmed) against the
             // destination's codes taken so too: a partner the new year holds
             // under a code differing only by blanks is that one.
             [&](db::Query&) {
                 const std::optional<prepare::Key> there = matcher.match(
                     code.asString(), {std::int32_t(partnerBase.asInteger()), std::int32_t(partnerId.asInteger())});
                 if (!there)
                     return true;
                 const Key source{partnerBase.asInteger(), partnerId.asInteger()}, target{there->base, there->id};
                 // Found as written under its own key pair: an earlier run's copy, which the copy itself tells.
                 if (target == source && matcher.holders(code.asString()) == 0)
                     return true;
                 // A code the destination holds several times names none of them.
                 partners.skipped(source, code.asString(),
                                  matcher.holders(code.asString()) > 1 && target != source ? std::nullopt : std::optional(target));
                 return false;
             });
    sayAlreadyThere(c, QStringLiteral("Komitenti"), partnersThere);

    // Every account, whether or not its partner is in the destination; the
    // account of a skipped partner goes to the partner of its code there.
    db::Query& zir = s.definition(QStringLiteral("zir"), Side::Source, declareZir);
    db::Query& zir2 = s.definition(QStringLiteral("zir2"), Side::Destination, declareZir2);
    zir.openWalk();
    zir2.open();
    codes.open();
    codes.fetchAll();
    const db::Field accountPartnerBase = zir.field(QStringLiteral("ZIR_KOM_BAZA")), accountPartnerId = zir.field(QStringLiteral("ZIR_KOM_ID")),
                    accountNumber = zir.field(QStringLiteral("ZIR_RACUN"));
    const db::Field accountBase = zir.field(QStringLiteral("ZIR_BAZA")), accountId = zir.field(QStringLiteral("ZIR_ID"));
    Key accountPartner;
    std::size_t accountsThere = 0;
    copyRows(zir,
             {{zir2,
               {asInteger(QStringLiteral("ZIR_BAZA")), asInteger(QStringLiteral("ZIR_ID")),
                computed(QStringLiteral("ZIR_KOM_BAZA"), [&](db::Query&) { return db::Value(accountPartner.first); }),
                computed(QStringLiteral("ZIR_KOM_ID"), [&](db::Query&) { return db::Value(accountPartner.second); }),
                copy(QStringLiteral("ZIR_RACUN"))}}},
             [&](db::Query&) {
                 const Key source{accountPartnerBase.asInteger(), accountPartnerId.asInteger()};
                 const std::optional<Key> target =
                     partners.targetOrSay(source, c, QStringLiteral("Nije prenet ziro racun> ") + accountNumber.asString());
                 if (!target)
                     return false;
                 if (partners.copiedBefore({accountBase.asInteger(), accountId.asInteger()}, *target, accountNumber.asString())) {
                     ++accountsThere;
                     return false;
                 }
                 if (partners.wasSkipped(source) && partners.holds(*target, accountNumber.asString())) {
                     c.log(QStringLiteral("Ziro racun vec postoji> ") + accountNumber.asString() + QStringLiteral("  KOMITENT> ") +
                           partners.codeOf(source));
                     return false;
                 }
                 accountPartner = *target;
                 return true;
             });
    sayAlreadyThere(c, QStringLiteral("Ziro racuni"), accountsThere);

    if (c.checked(QStringLiteral("CheckBox3"))) {
        // A unit keeps its source identifier under database number 0; it
        // refers to its partner as the destination holds it. Its code row is
        // written anew.
        db::Query& jkom = s.definition(QStringLiteral("jkom"), Side::Source, declareJkom);
        db::Query& jkom2 = s.definition(QStringLiteral("jkom2"), Side::Destination, declareJkom2);
        jkom.openWalk();
        jkom2.open();
        codes.open();
        codes.fetchAll();
        s.work2.close();
        s.work2.setText(UnitCodeRow);
        // The statement does not cut its texts as a field does: cut them to the code row's lengths.
        const int codeLength = sifre.field(QStringLiteral("SIF_SIFRA")).def().size;
        const int nameLength = sifre.field(QStringLiteral("SIF_NAZIV")).def().size;
        const db::Field id = jkom.field(QStringLiteral("RJ_SIFID"));
        const db::Field unitCode = jkom.field(QStringLiteral("RJ_SIFSIFRA"));
        const db::Field unitName = jkom.field(QStringLiteral("RJ_SIFNAZIV"));
        const db::Field unitPartnerBase = jkom.field(QStringLiteral("KOM_BAZA")), unitPartnerId = jkom.field(QStringLiteral("KOM_ID"));
        Key unitPartner;
        const auto take = [&](db::Query&) {
            const Key source{unitPartnerBase.asInteger(), unitPartnerId.asInteger()};
            const std::optional<Key> target =
                partners.targetOrSay(source, c, QStringLiteral("Nije preneta jedinica komitenta> ") + unitCode.asString());
            if (!target)
                return false;
            unitPartner = *target;
            return true;
        };
        const std::size_t unitsThere = copyRows(jkom, {Target::unlessThere([&](db::Query&) {
                            s.work2.setParam(QStringLiteral("id"), db::Value(id.asInteger()));
                            s.work2.setParam(QStringLiteral("sifra"), db::Value(db::cutToChars(unitCode.asString(), codeLength)));
                            s.work2.setParam(QStringLiteral("naziv"), db::Value(db::cutToChars(unitName.asString(), nameLength)));
                            // Units held back go first: a refusal of theirs is no refusal of this code row.
                            s.db2.flushWrites();
                            try {
                                s.work2.execute();
                            } catch (const db::DbError& e) {
                                // Returns for the unit's own earlier copy: its row is there too.
                                refusedCodeRow(e, sifre, QStringLiteral("code list JEDINICEKOMITENATA"), db::Value(0),
                                               db::Value(id.asInteger()), db::cutToChars(unitCode.asString(), codeLength));
                                return false;
                            }
                            return true;
                        }),
                        {jkom2,
                         {fixed(QStringLiteral("JEK_BAZA"), db::Value(0)), asInteger(QStringLiteral("JEK_ID"), QStringLiteral("RJ_SIFID")),
                          computed(QStringLiteral("JEK_KOM_BAZA"), [&](db::Query&) { return db::Value(unitPartner.first); }),
                          computed(QStringLiteral("JEK_KOM_ID"), [&](db::Query&) { return db::Value(unitPartner.second); })}}},
                 take);
        sayAlreadyThere(c, QStringLiteral("Jedinice komitenata"), unitsThere);
    }

    c.message(QStringLiteral("Gotovi komitenti!"));
}

} // namespace transfer
