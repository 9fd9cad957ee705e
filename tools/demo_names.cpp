/*
 * Builds invented company, person and place names, digit strings and articles by drawing words
 * from fixed tables with the caller's Rng, so one seed and one order of calls give the same texts.
 * The file-wide flag `national` mixes in the second set of lists, turns on the respelling in
 * spelled() and swaps the group names. It has to be set before the first draw, since it also
 * changes how many numbers a draw takes. The functions that take an index instead of an Rng leave
 * the stream untouched.
 */
#include "demo_names.h"

#include <QHash>

namespace mkdemo {

namespace {
// Neither the heads nor the tails hold a blank, so head plus tail is one word; partners() counts
// on that when it cuts a name at the first blank.
const char* const CompanyHeads[] = {"Agro",  "Elektro", "Metal",  "Tehno", "Auto",   "Grad",    "Drvo",  "Plast",   "Mlin",
                                    "Eko",   "Info",    "Trans",  "Medi",  "Hemo",   "Stil",    "Dunav", "Morava",  "Sava",
                                    "Tisa",  "Zlatibor", "Kopaonik", "Jugo", "Balkan", "Panon",   "Srem",  "Banat",   "Bačka",
                                    "Šumadija", "Posavina", "Lim"};
const char* const CompanyTails[] = {"promet", "servis", "trade", "komerc", "plast", "gradnja", "tehna", "line", "market",
                                    "centar", "export", "mont",  "lab",    "sistem", "dizajn", "pak",   "food", "farm"};
// Repeated entries weight the draw: "d.o.o." comes up in three cases of eight, the others in one
// of eight each.
const char* const LegalForms[] = {"d.o.o.", "d.o.o.", "d.o.o.", "a.d.", "STR", "SZR", "PR", "DOO"};
const char* const FirstNames[] = {"Marko", "Jovan", "Ana",    "Milica", "Nikola", "Stefan", "Jelena", "Dragan", "Zoran", "Ivana",
                                  "Milan", "Dušan", "Snežana", "Vesna", "Goran",  "Petar",  "Marija", "Nenad",  "Tijana", "Bojan"};
const char* const Surnames[] = {"Petrović", "Jovanović", "Nikolić", "Marković", "Đorđević", "Stojanović", "Ilić",
                                "Stanković", "Pavlović", "Milošević", "Popović", "Kostić",   "Lazić",      "Živković",
                                "Mitrović", "Savić",     "Tomić",    "Todorović", "Ristić",  "Lukić"};
const char* const Cities[] = {"Beograd", "Novi Sad", "Niš",     "Kragujevac", "Subotica", "Zrenjanin", "Pančevo",
                              "Čačak",   "Kraljevo", "Smederevo", "Valjevo",  "Šabac",    "Užice",     "Sombor",
                              "Leskovac", "Vranje",  "Kruševac", "Požarevac", "Jagodina", "Loznica"};
const char* const Streets[] = {"Kralja Petra", "Njegoševa",     "Bulevar oslobođenja", "Cara Dušana",  "Vojvode Stepe",
                               "Karađorđeva",  "Nemanjina",     "Svetog Save",         "Kneza Miloša", "Zmaj Jovina",
                               "Gundulićeva",  "Vuka Karadžića"};

struct Kind {
    const char* name;
    // Compared as exact text in article() to choose the form of the size; a new unit falls into
    // the plain number case there.
    const char* unit;
    bool fractional;
    // Position in Groups and NationalGroups alike, 0 to 9.
    int group;
};
const Kind Kinds[] = {
    {"Brašno", "kg", true, 0},       {"Šećer", "kg", true, 0},          {"Ulje", "l", true, 0},
    {"Mleko", "l", true, 0},         {"Sok", "l", true, 1},             {"Voda", "l", true, 1},
    {"Kafa", "kg", true, 0},         {"Čokolada", "kom", false, 0},     {"Keks", "kom", false, 0},
    {"Testenina", "kg", true, 0},    {"Pirinač", "kg", true, 0},        {"Deterdžent", "kom", false, 3},
    {"Sapun", "kom", false, 2},      {"Šampon", "kom", false, 2},       {"Papir", "pak", false, 8},
    {"Kabl", "m", true, 4},          {"Cev", "m", true, 5},             {"Vijak", "kom", false, 7},
    {"Boja", "l", true, 6},          {"Lepak", "kom", false, 6},        {"Sijalica", "kom", false, 4},
    {"Baterija", "kom", false, 4},   {"Crep", "kom", false, 6},         {"Cement", "kg", true, 6},
    {"Pločice", "m2", true, 6},      {"Daska", "m", true, 6},           {"Čekić", "kom", false, 7},
    {"Odvijač", "kom", false, 7},    {"Ključ", "kom", false, 7},        {"Rukavice", "par", false, 7},
    {"Kutija", "kom", false, 9},     {"Folija", "m", true, 9},
};
const char* const Grades[] = {"Extra", "Premium", "Classic", "Bio", "Mini", "Maxi", "Standard", "Profi", "Eco", "Gold", "Plus", "Lux"};
// The position is the group number held in Kind::group, so a new group goes at the end; moving an
// entry would put goods under the wrong name, such as "Sok" (1) outside "Piće".
const char* const Groups[] = {"Prehrana",          "Piće",   "Kozmetika", "Hemija",      "Elektro materijal",
                              "Vodovod i grejanje", "Građevinski materijal", "Alat i okov", "Kancelarija", "Ambalaža"};

// The national lists: every letter of č ć š đ ž Č Ć Š Đ Ž in each.
const char* const NationalCompanies[] = {"Đurđević i sinovi d.o.o.", "Ćirić-Šećer d.o.o.", "Žitopromet Čačak a.d.",
                                         "Mlekara Knežević i Šošić", "Ćevabdžinica Đeram"};
const char* const NationalFirstNames[] = {"Đorđe", "Čedomir", "Živko", "Šćepan", "Slađana", "Ćiro", "Božidar", "Nataša", "Mićo", "Vučko"};
const char* const NationalSurnames[] = {"Ćirić", "Đurđević", "Šošić", "Žeželj", "Čačić", "Knežević", "Ćosić"};
// nationalCity() reads this table by position, so a change of order changes the rows that ask for
// a fixed entry.
const char* const NationalCities[] = {"Ćuprija", "Ćićevac", "Đurđevo", "Šid", "Žabalj", "Čoka", "Knjaževac", "Kuršumlija", "Bačka Topola"};
const char* const NationalStreets[] = {"Đure Đakovića", "Čika Ljubina", "Žička", "Šafarikova", "Ćirila i Metodija", "Kneza Miloša", "Karađorđeva", "Požeška"};
const Kind NationalKinds[] = {
    {"Ćebe", "kom", false, 9},     {"Đubrivo", "kg", true, 6}, {"Žica", "m", true, 7},
    {"Posuđe", "kom", false, 9},   {"Čaša", "kom", false, 9},  {"Šraf", "kom", false, 7},
    {"Začin", "kg", true, 0},      {"Kašike", "kom", false, 9}, {"Nož", "kom", false, 7},
    {"Ćevapčići", "kg", true, 0},
};

// The same groups, in the same order, named with the letters (the last one
// is written without a name).
const char* const NationalGroups[] = {"Prehrana i začini", "Piće", "Kozmetika i nega kože", "Čistači i hemija",
                                      "Žice i elektro materijal", "Ćunkovi, vodovod i grejanje", "Đubrivo, građevinski materijal",
                                      "Šrafovi, alat i okov", "Kancelarija i štampa", "Ambalaža"};
// groupCount() measures Groups alone and groupName() uses it for both tables; with a shorter
// national table the index could run past its end.
static_assert(std::size(NationalGroups) == std::size(Groups));

// The words of the fixed texts (accounts, banks, work units, taxes, document
// types, ...) that are written with the letters.
const char* const Spellings[][2] = {
    {"Americki", "Američki"}, {"Svajcarski", "Švajcarski"}, {"Kratkorocna", "Kratkoročna"}, {"kratkorocna", "kratkoročna"}, {"Dugorocna", "Dugoročna"},
    {"potrazivanja", "potraživanja"}, {"Potrazivanja", "Potraživanja"}, {"razgranicenja", "razgraničenja"},
    {"Troskovi", "Troškovi"}, {"troskova", "troškova"}, {"Tekuci", "Tekući"}, {"racun", "račun"}, {"racuni", "računi"},
    {"drustva", "društva"}, {"ogranicenom", "ograničenom"}, {"odgovornoscu", "odgovornošću"}, {"Dobavljaci", "Dobavljači"},
    {"Dobavljac", "Dobavljač"}, {"dobavljacu", "dobavljaču"}, {"domacem", "domaćem"}, {"trzistu", "tržištu"}, {"Nis", "Niš"},
    {"opsta", "opšta"}, {"Opsta", "Opšta"}, {"Oslobodjeno", "Oslobođeno"}, {"Eko", "Ekološka"}, {"Racunovodstvo", "Računovodstvo"},
    {"Odrzavanje", "Održavanje"}, {"Pocetno", "Početno"}, {"Predracun", "Predračun"}, {"Zaduzenje", "Zaduženje"},
    {"zaduzenje", "zaduženje"}, {"Razduzenje", "Razduženje"}, {"razduzenje", "razduženje"}, {"Knjizno", "Knjižno"},
    {"Obracun", "Obračun"}, {"Republicki", "Republički"}, {"Montaza", "Montaža"}, {"namestaj", "nameštaj"},
    {"Racunarska", "Računarska"}, {"Posudje", "Posuđe"}, {"odeca", "odeća"},
};

bool national = false;

// The tables hold UTF-8 bytes; read as Latin-1, each letter such as č would become two characters.
QString u(const char* s) { return QString::fromUtf8(s); }

// From the plain list, or with national names on, from the national one
// in four draws of ten. With them off the stream sees no extra draw.
template <typename T, std::size_t N, std::size_t M> const T& pick(Rng& r, const T (&plain)[N], const T (&nationalList)[M])
{
    // The flag is tested first so that chance() is skipped when it is off. With it on, a call
    // takes two numbers, one for the choice of list and one for the entry.
    if (national && r.chance(400))
        return r.pick(nationalList);
    return r.pick(plain);
}
} // namespace

void setNationalNames(bool on) { national = on; }
bool nationalNames() { return national; }

QString spelled(const char* ascii)
{
    QString s = u(ascii);
    if (!national)
        return s;
    // Built once, on the first call with the flag on, and kept. The lookup is case-sensitive,
    // which is why "Opsta" and "opsta" are separate entries.
    static const QHash<QString, QString> words = [] {
        QHash<QString, QString> h;
        for (const auto& w : Spellings)
            h.insert(u(w[0]), u(w[1]));
        return h;
    }();
    QString out;
    qsizetype i = 0;
    // Cuts the text into runs of letters and looks each run up whole: "Tekuci racun" gives
    // "Tekući", the blank, then "račun". A longer word that merely begins with an entry is left
    // alone.
    while (i < s.size()) {
        qsizetype j = i;
        while (j < s.size() && s[j].isLetter())
            ++j;
        // No letter at i: copy this one character and step on, as otherwise i would stay where it
        // is and the loop would not end.
        if (j == i) {
            out += s[i++];
            continue;
        }
        const QString word = s.mid(i, j - i);
        // The second argument is the default, so a word without an entry passes unchanged.
        out += words.value(word, word);
        i = j;
    }
    return out;
}

// Any n lands in the table: the remainder wraps it, and a negative n turns into a large unsigned
// number first. With ten entries, 12 gives the one at position 2.
QString nationalFirstName(int n) { return u(NationalFirstNames[std::size_t(n) % std::size(NationalFirstNames)]); }
QString nationalSurname(int n) { return u(NationalSurnames[std::size_t(n) % std::size(NationalSurnames)]); }
QString nationalCity(int n) { return u(NationalCities[std::size_t(n) % std::size(NationalCities)]); }

// Every draw is a statement of its own: the operands of + are not sequenced.
QString companyName(Rng& r)
{
    // A national company comes whole, with its legal form if it has one. This path takes two
    // numbers, the composed one four with the flag on and three with it off.
    if (national && r.chance(400))
        return u(r.pick(NationalCompanies));
    // For example "Agro", "promet" and "d.o.o." give "Agropromet d.o.o.".
    const QString head = u(r.pick(CompanyHeads));
    const QString tail = u(r.pick(CompanyTails));
    const QString form = u(r.pick(LegalForms));
    return head + tail + QLatin1Char(' ') + form;
}
QString firstName(Rng& r) { return u(pick(r, FirstNames, NationalFirstNames)); }
QString surname(Rng& r) { return u(pick(r, Surnames, NationalSurnames)); }
QString city(Rng& r) { return u(pick(r, Cities, NationalCities)); }
QString street(Rng& r)
{
    // The name is fetched before the house number is drawn; put into one expression, the two draws
    // could change places between compilers.
    const QString name = u(pick(r, Streets, NationalStreets));
    return name + QLatin1Char(' ') + QString::number(r.range(1, 180));
}

// Gives n digits for n of 1 or more, one draw each; partners() asks for 2, 6, 9 and 13. An n below
// 1 still gives one digit.
QString digits(Rng& r, int n)
{
    QString s;
    s.reserve(n);
    // The first digit is 1 to 9, so the text keeps its length even if it is read as a number.
    s += QChar(u'1' + char16_t(r.below(9)));
    while (s.size() < n)
        s += QChar(u'0' + char16_t(r.below(10)));
    return s;
}

// Composes kind, grade and size into a name. Nothing here prevents the same article from being
// drawn twice, so the name is no key.
Article article(Rng& r)
{
    const Kind& k = pick(r, Kinds, NationalKinds);
    const QString kind = u(k.name);
    QString size;
    const QString unit = u(k.unit);
    // The size follows the unit: weights are 1kg or 100g to 900g, volumes 1l or 100ml to 1500ml,
    // lengths get a measure of 2mm to 60mm. Everything else, "m2" included, gets a bare number
    // from 1 to 999. The second draw for weights and volumes happens only when chance() fails.
    if (unit == QLatin1String("kg"))
        size = r.chance(500) ? QStringLiteral("1kg") : QStringLiteral("%1g").arg(r.range(1, 9) * 100);
    else if (unit == QLatin1String("l"))
        size = r.chance(500) ? QStringLiteral("1l") : QStringLiteral("%1ml").arg(r.range(1, 15) * 100);
    else if (unit == QLatin1String("m"))
        size = QStringLiteral("%1mm").arg(r.range(2, 60));
    else
        size = QStringLiteral("%1").arg(r.range(1, 999));
    const QString grade = u(r.pick(Grades));
    const QString name = kind + QLatin1Char(' ') + grade + QLatin1Char(' ') + size;
    // The short name is a plain cut at 20 characters and can lose part of the size: "Čokolada
    // Standard 450" has 21 and becomes "Čokolada Standard 45".
    return {name, name.left(20), unit, k.fractional, k.group};
}

int groupCount() { return int(std::size(Groups)); }
// Numbers past the end wrap, so 12 names group 2. g must not be negative, because % keeps the sign
// and the index would fall before the table.
QString groupName(int g) { return u((national ? NationalGroups : Groups)[g % groupCount()]); }

} // namespace mkdemo
