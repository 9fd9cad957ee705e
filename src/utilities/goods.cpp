// Corrections of the destination's goods after the goods transfer.
#include "maintenance.h"

#include "db/error.h"
#include "db/text.h"
#include "prepare/definitions.h"
#include "prepare/tables.h"

namespace utilities {

using db::Query;
using db::Side;
using db::sqlLines;
using namespace db::fields;
using namespace Qt::StringLiterals;

namespace {
const QString Bar = QStringLiteral("ProgressBar1");
const QString Counter = QStringLiteral("Label11");
// Appended to a good's code to form the code of its special copy; it takes five characters of the
// room that CodeLength allows.
const QString SpecialSuffix = QStringLiteral("_VORT");
// Read from the shared column description of SIF_SIFRA, so the check in createSpecialGoodsCodes
// follows that definition when it changes.
const int CodeLength = prepare::columns({u"SIF_SIFRA"}).front().size;

Query& vrste11(db::Session& s)
{
    // Goods without a type do not pass the inner joins, so updateGoodsTypes never sees them and
    // leaves their type in the destination as it is.
    return s.definition(u"vrste11"_s, Side::Source, [](Query& q) {
        q.setSelectSql(sqlLines({"select vro_oznaka,vro_naziv, sif_sifra, sif_naziv", "from sifre",
                                 "inner join roba on (sif_baza=rob_baza and sif_id=rob_id)",
                                 "inner join vrstarobe on (rob_vro_id=vro_id and rob_vro_baza=vro_baza)",
                                 "order by vro_oznaka, sif_sifra"}));
    });
}

Query& vrste10(db::Session& s)
{
    return s.definition(u"Vrste10"_s, Side::Destination, [](Query& q) {
        // Looks a type up by its mark, since the destination's key pair for it may differ from the
        // source's.
        q.setSelectSql(u"select * from vrstarobe where vro_oznaka=:oznaka;"_s);
        q.addFields(optional(prepare::columns({u"VRO_BAZA", u"VRO_ID"})));
    });
}

Query& specroba(db::Session& s)
{
    return s.definition(u"specroba"_s, Side::Source, [](Query& q) {
        // The join to the invoice lines would return a good once for each line it stands on. The
        // selected columns all come from ROBA and SIFRE, so distinct folds these repeats: a good
        // on three lines of documents 60/11 and 61/11 comes out once.
        q.setSelectSql(sqlLines(
            {"select distinct SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV, SIF_AKTIVNA, ROB_TAK_BAZA, ROB_TAK_ID, ROB_TAR_BAZA, "
             "ROB_TAR_ID, ROB_IMA_PP, ROB_JM, ROB_KRATKI_NAZIV, ROB_PAKOVANJE from ROBA",
             "inner join SIFRE on (SIF_BAZA=ROB_BAZA and SIF_ID=ROB_ID)",
             "inner join stavkefakture on (stf_rob_baza=rob_baza and stf_rob_id=rob_id)",
             "inner join dokumenti on (dok_baza=stf_fak_baza and dok_id=stf_fak_id and (dok_broj='60/11' or "
             "dok_broj='61/11'))"}));
    });
}

Query& naziviNS(db::Session& s)
{
    return s.definition(u"NaziviNS"_s, Side::Source, [](Query& q) {
        q.setSelectSql(sqlLines({"select sif_sifra, sif_naziv from sifre", "inner join roba on (rob_id=sif_id and rob_baza=sif_baza)"}));
    });
}
} // namespace

// Sets the type of destination goods from the source. For each source row it finds the good by its
// code and the type by its mark, both in lookup queries, then writes the type's key pair into the
// good through work1. The statement text is set once and just its parameters change in the loop.
void updateGoodsTypes(db::Session& s, console::Console& c)
{
    Query& source = vrste11(s);
    Query& good = prepare::robExist(s);
    Query& type = vrste10(s);

    c.progressReset(Bar);
    source.open();
    // All rows are fetched before they are counted, so that the maximum of the progress bar covers
    // the whole result.
    source.fetchAll();
    const int count = source.recordCount();
    c.progressMaximum(Bar, count);

    // The good is matched by its whole key pair: an identifier alone may
    // belong to goods of several databases.
    s.work1.setText(QStringLiteral(
        "update roba set rob_vro_baza=:vrobaza, rob_vro_id=:vroid where rob_id=:robid and rob_baza=:robbaza;"));
    // The field handles are taken once, ahead of the loop, and read again on every pass; they must
    // keep following the current row as the source moves and the lookups are reopened.
    db::Field mark = source.field(QStringLiteral("VRO_OZNAKA"));
    db::Field code = source.field(QStringLiteral("SIF_SIFRA"));
    db::Field goodBase = good.field(QStringLiteral("SIF_BAZA"));
    db::Field goodId = good.field(QStringLiteral("SIF_ID"));
    db::Field typeBase = type.field(QStringLiteral("VRO_BAZA"));
    db::Field typeId = type.field(QStringLiteral("VRO_ID"));
    while (!source.atEnd()) {
        good.setParam(QStringLiteral("sifrarobe"), code.value());
        good.open();
        type.setParam(QStringLiteral("oznaka"), mark.value());
        type.open();
        // Both lookups must find a row. If either is empty the good is not touched, the code is
        // logged and the loop goes on.
        if (!good.isEmpty() && !type.isEmpty()) {
            s.work1.setParam(QStringLiteral("vrobaza"), typeBase.asInteger());
            s.work1.setParam(QStringLiteral("vroid"), typeId.asInteger());
            s.work1.setParam(QStringLiteral("robid"), goodId.asInteger());
            s.work1.setParam(QStringLiteral("robbaza"), goodBase.asInteger());
            s.work1.execute();
            c.log(QStringLiteral("OK: ") + mark.asString() + QStringLiteral("   ") + code.asString());
        } else {
            c.log(QStringLiteral("NE POSTOJI ROBA: ") + code.asString());
        }
        source.next();
        // Stepped for skipped rows as well as updated ones, so the bar runs through to the end.
        c.progressStep(Bar, Counter, source.recNo(), count);
    }
}

// Creates a second code and a second good for each row of specroba, with the suffix added to the
// code. It goes over the source twice: first to check the length of every new code, then to write.
void createSpecialGoodsCodes(db::Session& s, console::Console& c)
{
    Query& source = specroba(s);
    source.openAll();

    db::Field base = source.field(QStringLiteral("SIF_BAZA"));
    db::Field code = source.field(QStringLiteral("SIF_SIFRA"));
    db::Field name = source.field(QStringLiteral("SIF_NAZIV"));
    db::Field active = source.field(QStringLiteral("SIF_AKTIVNA"));
    db::Field shortName = source.field(QStringLiteral("ROB_KRATKI_NAZIV"));
    db::Field unit = source.field(QStringLiteral("ROB_JM"));
    db::Field hasTax = source.field(QStringLiteral("ROB_IMA_PP"));
    db::Field package = source.field(QStringLiteral("ROB_PAKOVANJE"));

    // A code with no room left for the suffix would be cut back to a code
    // without it, possibly the good's own: refuse before anything is written.
    QStringList tooLong;
    // Rows are numbered from 1, and moveTo() ends the loop by returning false past the last one.
    // With a CodeLength of 16, a code of 11 characters just fits, while one of 12 would make 17
    // and is collected.
    for (int row = 1; source.moveTo(row); ++row)
        if (db::charLength(code.asString() + SpecialSuffix) > CodeLength)
            tooLong << code.asString();
    // All codes that are too long are gathered first, so a single error names them together.
    if (!tooLong.isEmpty())
        throw db::AppError(QStringLiteral("SpecRoba: sifra + %1 je duza od %2 znakova: %3")
                              .arg(SpecialSuffix)
                              .arg(CodeLength)
                              .arg(tooLong.join(QStringLiteral(", "))));
    // The check has run through the source to its end; without this the writing loop would find no
    // rows.
    source.first();

    Query& goods = prepare::rob2(s);
    Query& codes = prepare::sif(s);
    goods.close();
    goods.open();
    codes.close();
    codes.open();
    db::Field newBase = codes.field(QStringLiteral("SIF_BAZA"));
    db::Field newId = codes.field(QStringLiteral("SIF_ID"));
    db::Field newCode = codes.field(QStringLiteral("SIF_SIFRA"));
    db::Field newName = codes.field(QStringLiteral("SIF_NAZIV"));
    db::Field newActive = codes.field(QStringLiteral("SIF_AKTIVNA"));
    db::Field goodBase = goods.field(QStringLiteral("ROB_BAZA"));
    db::Field goodId = goods.field(QStringLiteral("ROB_ID"));
    db::Field goodShortName = goods.field(QStringLiteral("ROB_KRATKI_NAZIV"));
    db::Field goodUnit = goods.field(QStringLiteral("ROB_JM"));
    db::Field goodHasTax = goods.field(QStringLiteral("ROB_IMA_PP"));
    db::Field goodPackage = goods.field(QStringLiteral("ROB_PAKOVANJE"));

    while (!source.atEnd()) {
        codes.append(); // draws the new SIF_ID
        // The new code stays in the base of the original good; just the identifier is new.
        newBase.setAsInteger(base.asInteger());
        newCode.setAsString(code.asString() + SpecialSuffix);
        newName.setAsString(name.asString());
        // A null is not copied over, which leaves the field as append() set it up. The optional
        // columns of the good below are treated the same way.
        if (!active.isNull())
            newActive.setValue(active.value());
        // The code row is posted before its good, which takes its identifier from it.
        codes.post();

        goods.append();
        goodBase.setAsInteger(base.asInteger());
        // Read from the code row just posted, so codes must not move between that post and this
        // line.
        goodId.setAsInteger(newId.asInteger());
        const QString sn = shortName.asString();
        // An empty short name is stored as a single space.
        goodShortName.setAsString(sn.isEmpty() ? QStringLiteral(" ") : sn);
        if (!unit.isNull())
            goodUnit.setValue(unit.value());
        if (!hasTax.isNull())
            goodHasTax.setValue(hasTax.value());
        if (!package.isNull())
            goodPackage.setValue(package.value());
        goods.post();

        c.log(QStringLiteral("SpecRoba sifra > ") + code.asString());
        source.next();
    }
}

// Overwrites names in the destination with those of the source, matching on the code text and not
// on the key pair.
void copyGoodsNames(db::Session& s, console::Console& c)
{
    Query& source = naziviNS(s);
    source.open();
    source.fetchAll();
    const int count = source.recordCount();
    c.progressReset(Bar);
    c.progressMaximum(Bar, count);
    c.processEvents();

    // The exists condition limits the change to code rows that belong to goods. If a partner and a
    // good share the code 100, the good alone is renamed; if several goods carry it, all of them
    // are.
    s.work2.setText(QStringLiteral("update sifre s set s.sif_naziv=:naziv where s.sif_sifra=:sifra and exists (select * "
                                   "from roba r where r.rob_id=s.sif_id and r.rob_baza=s.sif_baza);"));
    db::Field code = source.field(QStringLiteral("SIF_SIFRA"));
    db::Field name = source.field(QStringLiteral("SIF_NAZIV"));
    while (!source.atEnd()) {
        s.work2.setParam(QStringLiteral("naziv"), name.asString());
        s.work2.setParam(QStringLiteral("sifra"), code.asString());
        s.work2.execute();
        source.next();
        // This bar runs without its counter.
        c.progressStep(Bar, QString(), source.recNo(), count);
    }
    // One commit covers the whole run, and an exception in the loop skips it. The two functions
    // above make no commit call of their own.
    s.tr2.commitRetaining();
}

} // namespace utilities
