/*
 * Builds the column definitions that queries over the accounting tables share, and looks them up
 * by name. Each function under tables keeps its list in a function-local static, so the list is
 * made at the first call and later calls return the same object. byName() flattens those lists
 * into one hash and adds KONTO, which belongs to no table. columns() copies definitions out of
 * that hash in the order asked for, accepts names with a join number behind them, and throws for a
 * name it cannot resolve. Callers therefore share the lists read-only and change only their own
 * copies.
 */
#include "tables.h"

#include <QHash>
#include <stdexcept>

namespace prepare {

using namespace db::fields;
using namespace Qt::StringLiterals;

namespace tables {

// ANA_SUBANALITIKA is left nullable on purpose of meaning: the preflight treats a flag that is
// null differently from one that is 0, so making it Required here would contradict the data it
// reads.
const db::Columns& analitika()
{
    // C++ initialises a local static once, at the first call, even with several threads calling.
    // The reference handed out stays valid for the rest of the run, which byName() relies on when
    // it takes addresses.
    static const db::Columns c{integer(u"ANA_BAZA"_s, Required),
                               integer(u"ANA_ID"_s, Required),
                               integer(u"ANA_SINTETIKA_BAZA"_s, Required),
                               integer(u"ANA_SINTETIKA_ID"_s, Required),
                               integer(u"ANA_TIP_ANALITIKE"_s, Required),
                               string(u"ANA_KONTO"_s, 8, Required),
                               string(u"ANA_OPIS"_s, 64, Required),
                               smallInt(u"ANA_SUBANALITIKA"_s)};
    return c;
}

// The DNE_SIFRA pair is nullable because a journal row may name no partner; the preflight counts
// and sums such rows apart. DNE_OBRADJENO is Required, so a comparison such as "<> 1" leaves no
// null rows out.
const db::Columns& dnevnik()
{
    static const db::Columns c{integer(u"DNE_BAZA"_s, Required),
                               integer(u"DNE_ID"_s, Required),
                               integer(u"DNE_DNN_BAZA"_s, Required),
                               integer(u"DNE_DNN_ID"_s, Required),
                               integer(u"DNE_ANALITIKA_BAZA"_s, Required),
                               integer(u"DNE_ANALITIKA_ID"_s, Required),
                               integer(u"DNE_SIFRA_BAZA"_s),
                               integer(u"DNE_SIFRA_ID"_s),
                               floating(u"DNE_DUGUJE"_s),
                               floating(u"DNE_POTRAZUJE"_s),
                               string(u"DNE_OPIS"_s, 64),
                               smallInt(u"DNE_OBRADJENO"_s, Required),
                               integer(u"DNE_RAJ_BAZA"_s),
                               integer(u"DNE_RAJ_ID"_s)};
    return c;
}

// DOK_DATUM is Required while DOK_VALUTA and DOK_PREOSTALO may be null, so code reading the last
// two has to allow for an empty value.
const db::Columns& dokumenti()
{
    static const db::Columns c{integer(u"DOK_BAZA"_s, Required),
                               integer(u"DOK_ID"_s, Required),
                               integer(u"DOK_DOKUMENT_BAZA"_s),
                               integer(u"DOK_DOKUMENT_ID"_s),
                               integer(u"DOK_TIP_BAZA"_s, Required),
                               integer(u"DOK_TIP_ID"_s, Required),
                               string(u"DOK_BROJ"_s, 16, Required),
                               dateTime(u"DOK_DATUM"_s, Required),
                               string(u"DOK_OPIS"_s, 258),
                               smallInt(u"DOK_ZAKLJUCEN"_s, Required),
                               integer(u"DOK_STATUS"_s),
                               dateTime(u"DOK_VALUTA"_s),
                               floating(u"DOK_PREOSTALO"_s)};
    return c;
}

// KOM_NAZIV2 ends in a digit that belongs to its name. columns() finds it only because it tries
// the full name before it takes digits off; there is no KOM_NAZIV in this list to fall back on.
const db::Columns& komitenti()
{
    static const db::Columns c{integer(u"KOM_BAZA"_s, Required),
                               integer(u"KOM_ID"_s, Required),
                               string(u"KOM_GRAD"_s, 32),
                               string(u"KOM_ADRESA"_s, 64),
                               string(u"KOM_TELEFONI"_s, 32),
                               string(u"KOM_PIB"_s, 12),
                               string(u"KOM_PDV"_s, 13),
                               string(u"KOM_STATUS"_s, 1),
                               string(u"KOM_NAZIV2"_s, 128),
                               string(u"KOM_STAN"_s, 12),
                               string(u"KOM_SPRAT"_s, 12),
                               string(u"KOM_JMBG"_s, 13)};
    return c;
}

const db::Columns& magacini()
{
    static const db::Columns c{integer(u"MAG_BAZA"_s, Required),
                               integer(u"MAG_ID"_s, Required),
                               integer(u"MAG_TIP"_s, Required),
                               integer(u"MAG_NACIN_VODJENJA"_s),
                               integer(u"MAG_MPO_BAZA"_s),
                               integer(u"MAG_MPO_ID"_s),
                               smallInt(u"MAG_KOMISIONI"_s)};
    return c;
}

const db::Columns& nasiziroracuni()
{
    static const db::Columns c{integer(u"NZR_BAZA"_s, Required),
                               integer(u"NZR_ID"_s, Required),
                               string(u"NZR_RACUN"_s, 32, Required),
                               smallInt(u"NZR_DEVIZNI"_s, Required)};
    return c;
}

// PZL_CENA must have a value, whereas PZL_NAB_CENA, PZL_ULAZ and PZL_IZLAZ may be null: a sum over
// the two quantities has to settle what null counts as.
const db::Columns& promenezaliha()
{
    static const db::Columns c{integer(u"PZL_BAZA"_s, Required),
                               integer(u"PZL_ID"_s, Required),
                               integer(u"PZL_MAG_BAZA"_s, Required),
                               integer(u"PZL_MAG_ID"_s, Required),
                               integer(u"PZL_DOK_BAZA"_s, Required),
                               integer(u"PZL_DOK_ID"_s, Required),
                               integer(u"PZL_ROBA_BAZA"_s, Required),
                               integer(u"PZL_ROBA_ID"_s, Required),
                               floating(u"PZL_ULAZ"_s),
                               floating(u"PZL_IZLAZ"_s),
                               floating(u"PZL_CENA"_s, Required),
                               floating(u"PZL_NAB_CENA"_s)};
    return c;
}

const db::Columns& roba()
{
    static const db::Columns c{integer(u"ROB_BAZA"_s, Required),
                               integer(u"ROB_ID"_s, Required),
                               integer(u"ROB_TAK_BAZA"_s),
                               integer(u"ROB_TAK_ID"_s),
                               integer(u"ROB_TAR_BAZA"_s),
                               integer(u"ROB_TAR_ID"_s),
                               string(u"ROB_BARKOD"_s, 16),
                               string(u"ROB_KRATKI_NAZIV"_s, 20, Required),
                               string(u"ROB_JM"_s, 4, Required),
                               integer(u"ROB_VRO_BAZA"_s),
                               integer(u"ROB_VRO_ID"_s),
                               integer(u"ROB_ANA_BAZA"_s),
                               integer(u"ROB_ANA_ID"_s),
                               smallInt(u"ROB_IMA_PP"_s),
                               floating(u"ROB_PAKOVANJE"_s),
                               floating(u"ROB_CARINA"_s),
                               string(u"ROB_RESENJE"_s, 128),
                               floating(u"ROB_MPC"_s),
                               floating(u"ROB_MINIMALNE_ZALIHE"_s)};
    return c;
}

// The code's length of 16 and the name's of 64 also hold for the numbered forms such as
// SIF_SIFRA1, because columns() changes only the name of the copy it returns.
const db::Columns& sifre()
{
    static const db::Columns c{integer(u"SIF_BAZA"_s, Required),
                               integer(u"SIF_ID"_s, Required),
                               string(u"SIF_SIFRA"_s, 16, Required),
                               string(u"SIF_NAZIV"_s, 64, Required),
                               smallInt(u"SIF_AKTIVNA"_s)};
    return c;
}

// SIN_KONTO's length of 4 is one half of KONTO's; changing it here changes the length byName()
// works out for the joined number.
const db::Columns& sintetika()
{
    static const db::Columns c{integer(u"SIN_BAZA"_s, Required),
                               integer(u"SIN_ID"_s, Required),
                               integer(u"SIN_SINTETIKA_BAZA"_s),
                               integer(u"SIN_SINTETIKA_ID"_s),
                               string(u"SIN_KONTO"_s, 4, Required),
                               string(u"SIN_OPIS"_s, 64, Required),
                               smallInt(u"SIN_JE_KONTO"_s, Required)};
    return c;
}

const db::Columns& vrstarobe()
{
    static const db::Columns c{integer(u"VRO_BAZA"_s, Required),
                               integer(u"VRO_ID"_s, Required),
                               string(u"VRO_OZNAKA"_s, 12, Required),
                               string(u"VRO_NAZIV"_s, 32),
                               integer(u"VRO_VRSTA"_s)};
    return c;
}

const db::Columns& zalihe()
{
    static const db::Columns c{integer(u"ZAL_BAZA"_s, Required),
                               integer(u"ZAL_ID"_s, Required),
                               integer(u"ZAL_MAG_BAZA"_s, Required),
                               integer(u"ZAL_MAG_ID"_s, Required),
                               integer(u"ZAL_ROBA_BAZA"_s, Required),
                               integer(u"ZAL_ROBA_ID"_s, Required),
                               floating(u"ZAL_KOLICINA"_s, Required),
                               integer(u"ZAL_COUNTER"_s, Required),
                               floating(u"ZAL_CENA"_s, Required),
                               integer(u"ZAL_LAST_DOK_BAZA"_s),
                               integer(u"ZAL_LAST_DOK_ID"_s),
                               integer(u"ZAL_ANA_BAZA"_s),
                               integer(u"ZAL_ANA_ID"_s),
                               floating(u"ZAL_NAB_CENA"_s)};
    return c;
}

} // namespace tables

namespace {
// Every column above by its name, and KONTO.
const QHash<QString, db::FieldDef>& byName()
{
    // Filled once by the lambda at the first lookup, which in turn builds all twelve table lists.
    // A table added above must also be named in this loop, or columns() will throw for its
    // columns.
    static const QHash<QString, db::FieldDef> all = [] {
        QHash<QString, db::FieldDef> h;
        // Insert replaces an entry of the same name, so names must differ between tables. They do,
        // since each table's columns carry its own prefix.
        for (const db::Columns* t : {&tables::analitika(), &tables::dnevnik(), &tables::dokumenti(), &tables::komitenti(),
                                     &tables::magacini(), &tables::nasiziroracuni(), &tables::promenezaliha(), &tables::roba(),
                                     &tables::sifre(), &tables::sintetika(), &tables::vrstarobe(), &tables::zalihe()})
            for (const db::FieldDef& f : *t)
                h.insert(f.name, f);
        // This has to follow the loop, since both lengths are read from entries the loop put in: 4
        // for SIN_KONTO and 8 for ANA_KONTO give KONTO 12. The definition is not Required.
        h.insert(u"KONTO"_s, string(u"KONTO"_s, h.value(u"SIN_KONTO"_s).size + h.value(u"ANA_KONTO"_s).size));
        return h;
    }();
    return all;
}
} // namespace

// Works on copies, so a caller may alter what it gets without touching the shared lists. The
// result has one entry for each name given, in that order, and a name given twice comes back
// twice.
db::Columns columns(std::initializer_list<QStringView> names)
{
    db::Columns out;
    out.reserve(names.size());
    for (QStringView name : names) {
        // The exact name goes first. SIF_SIFRA1 misses, loses its 1 and is found as SIF_SIFRA;
        // KOM_NAZIV21 misses, loses its 1 and stops at KOM_NAZIV2.
        auto it = byName().constFind(name.toString());
        // KOM_NAZIV2 is a column of its own; SIF_SIFRA1 is SIF_SIFRA of a later join.
        for (QStringView column = name; it == byName().cend() && !column.isEmpty() && column.back().isDigit();) {
            // One digit goes at a time, with a lookup after each, so the longest declared name
            // wins. The loop ends at a hit, at a character that is no digit, or when nothing is
            // left.
            column.chop(1);
            it = byName().constFind(column.toString());
        }
        // An unresolved name is an error in the calling definition, not in the data, hence
        // logic_error. The message gives the name as asked for, before any digits came off.
        if (it == byName().cend())
            throw std::logic_error("no table declares the column " + name.toString().toStdString());
        // The hash entry is shared and const, so a copy is renamed. It must carry the name asked
        // for, because the select's result column is called SIF_SIFRA1 and not SIF_SIFRA.
        db::FieldDef f = *it;
        f.name = name.toString();
        out.push_back(std::move(f));
    }
    return out;
}

} // namespace prepare
