// Last year's partners: customers, suppliers, both, utility customers and
// foreign ones, with their codes, names and units.

#include "demo_source.h"

namespace mkdemo {

// Shuffles v from position `from` to the end and leaves what stands before it. It draws from the
// year's stream r_, so the length of v decides how many numbers later users of r_ find taken.
void SourceYear::shuffleTail(std::vector<Role>& v, std::size_t from)
{
    // Each step swaps the last open place with one from the open stretch, itself included. With 8
    // entries and `from` 4, the first step swaps v[7] with one of v[4] to v[7]. A tail of one
    // entry or none is left as it is.
    for (std::size_t i = v.size(); i > from + 1; --i)
        std::swap(v[i - 1], v[from + std::size_t(r_.below(qint64(i - from)))]);
}

// Writes each partner's code, data, accounts and units, and fills partners_ and the lists per
// role. Those lists hold positions in partners_, not ids. realShapes() counts on positions 0 and 3
// being the odd cases set up here.
void SourceYear::partners()
{
    Table& kom = t("KOMITENTI", {"KOM_BAZA", "KOM_ID", "KOM_GRAD", "KOM_ADRESA", "KOM_TELEFONI", "KOM_PIB", "KOM_PDV", "KOM_STATUS",
                                 "KOM_NAZIV2", "KOM_STAN", "KOM_SPRAT", "KOM_JMBG"});
    Table& zir = t("ZIRORACUNI", {"ZIR_BAZA", "ZIR_ID", "ZIR_KOM_BAZA", "ZIR_KOM_ID", "ZIR_RACUN"});
    Table& jek = t("JEDINICEKOMITENATA", {"JEK_BAZA", "JEK_ID", "JEK_KOM_BAZA", "JEK_KOM_ID"});
    Rng r(o_.seed, "partners");
    const int n = p_.partners;
    // A journal of 20000 gives 600 / 12 = 50, within 1 and a fifth of the partners. n must be at
    // least 5, as std::clamp needs its upper bound no lower than 1.
    const int nUtility = std::clamp(p_.journal * 3 / 100 / 12, 1, n / 5);
    const int nExport = std::max(1, n / 50);
    const int nSuppliers = std::max(4, n * 20 / 100);
    const int nBoth = std::max(3, n * 5 / 100);
    // The first four carry the odd cases; their roles are fixed.
    std::vector<Role> roles{Role::Customer, Role::Supplier, Role::Customer, Role::Both};
    // Counts from 1, as does the next loop, because the fixed four already hold one supplier and
    // one Both. For 200 partners that makes 40 and 10 in all.
    for (int i = 1; i < nSuppliers; ++i)
        roles.push_back(Role::Supplier);
    for (int i = 1; i < nBoth; ++i)
        roles.push_back(Role::Both);
    for (int i = 0; i < nUtility; ++i)
        roles.push_back(Role::Utility);
    for (int i = 0; i < nExport; ++i)
        roles.push_back(Role::Export);
    while (int(roles.size()) < n)
        roles.push_back(Role::Customer);
    // Cuts the list when the minimums exceed n: for 10 partners they come to 4 + 3 + 2 + 1 + 1 =
    // 11, and the last role goes.
    roles.resize(std::size_t(n));
    // The first four stay in place because the loop below finds the odd cases by position.
    shuffleTail(roles, 4);
    const char* const abroad[] = {"Wien", "Budapest", "Milano", "München", "Ljubljana", "Skopje"};
    const char* const forms[] = {"GmbH", "s.r.l.", "Ltd", "AG", "Kft.", "d.o.o.e.l."};
    const char* const banks[] = {"160", "170", "205", "265", "325", "340", "355"};
    partnerItems_.assign(std::size_t(n), {});
    bool unitsWritten = false;
    for (int i = 0; i < n; ++i) {
        const Role role = roles[std::size_t(i)];
        int baza = (i == 3 || (i > 50 && i % 101 == 3)) ? foreign_ : own_;
        QString c = QString::number(20001 + i);
        if (i == 0)
            c += QLatin1Char(' ');
        if (i == 1)
            c.prepend(QLatin1Char(' '));
        // Partners of other databases under the ids of ours: the 3rd and 5th share the 2nd's.
        int twinOf = -1;
        // The twin shares the id but not the database number, so the pair of the two stays
        // distinct: partners 2, 3 and 5 have own_, foreign_ and foreign_ + 1.
        if (real() && baza == foreign_)
            twinOf = i - 1;
        if (real() && i == 5) {
            baza = foreign_ + 1;
            twinOf = 2;
        }
        // Two partners whose codes differ only by the blank after the first one's.
        if (real() && i == 4)
            c = partners_[0].code.trimmed();
        // Two codes that differ only in a letter of the national set.
        if (nationalNames() && (i == LetteredPartners[0] || i == LetteredPartners[1]))
            c = i == LetteredPartners[0] ? QStringLiteral("Š5") : QStringLiteral("Č5");
        const bool person = role == Role::Utility;
        QString name, first, last;
        if (person) {
            first = firstName(r);
            last = surname(r);
            name = last + QLatin1Char(' ') + first;
        } else if (role == Role::Export) {
            // Only the first word is kept, so "Agropromet d.o.o." can become "Agropromet GmbH".
            const QString head = companyName(r).section(QLatin1Char(' '), 0, 0);
            name = head + QLatin1Char(' ') + QString::fromUtf8(r.pick(forms));
        } else {
            name = companyName(r);
        }
        const QString place = role == Role::Export ? QString::fromUtf8(r.pick(abroad)) : city(r);
        const QString address = street(r);
        const QString area = digits(r, 2);
        const QString phone = QLatin1Char('0') + area + QLatin1Char('/') + digits(r, 6);
        const QString pib = digits(r, 9);
        // 97 in a hundred are active; the rest split evenly between 0 and null.
        const V active = r.chance(970) ? V(1) : r.chance(500) ? V(0) : V();
        // A twin's id is taken over only from a partner of our own database; otherwise a new one
        // is used up.
        const int kid = twinOf >= 0 && partners_[std::size_t(twinOf)].baza == own_ ? partners_[std::size_t(twinOf)].id : id();
        // A partner whose name was wiped to blanks.
        code(baza, kid, c, i == 2 ? QStringLiteral("   ") : name, active);
        // Drawn for companies too, which store null in these columns, so the role does not change
        // how many numbers are taken here.
        const QString stan = QString::number(r.range(1, 80));
        const QString sprat = QString::number(r.range(0, 12));
        const QString jmbg = digits(r, 13);
        kom.insert({baza, kid, place, address, r.chance(800) ? V(phone) : nul(), person ? nul() : V(pib),
                    person || role == Role::Export ? nul() : V(QLatin1Char('1') + pib.left(8)), person ? QStringLiteral("F") : QStringLiteral("P"),
                    person ? nul() : V(name + QStringLiteral(", ") + place), person ? V(stan) : nul(), person ? V(sprat) : nul(),
                    person ? V(jmbg) : nul()});
        if (!person && i != 1) {
            // One in ten has no account; of the others 22 in a hundred have two and the rest one.
            const int accounts = r.chance(100) ? 0 : r.chance(220) ? 2 : 1;
            for (int k = 0; k < accounts; ++k) {
                const QString bank = QString::fromUtf8(r.pick(banks));
                const QString number = digits(r, 13);
                zir.insert({baza, id(), baza, kid, bank + QLatin1Char('-') + number + QLatin1Char('-') + digits(r, 2)});
            }
        }
        // The first partner that qualifies gets units without a draw, so the table is not left to
        // chance; later ones get them in 3 cases of a hundred. In the real profile that first one
        // is partner 3, of the other database, while its units are written under own_.
        if ((role == Role::Customer || role == Role::Both) && (i > 3 || (real() && i == 3)) && (!unitsWritten || r.chance(30))) {
            unitsWritten = true;
            const int count = int(r.range(1, 3));
            for (int k = 1; k <= count; ++k) {
                const int jid = id();
                const QString drawn = city(r);
                // With national names on, the entry is chosen by position, so the branch has the
                // letters whatever was drawn; i + k of 10 wraps to entry 1 of nine.
                const QString branch = nationalNames() ? nationalCity(i + k) : drawn;
                // 40 characters of the name and 4 of " PJ " leave 20 for the place before code()
                // cuts at 64.
                code(own_, jid, c.trimmed() + QLatin1Char('-') + QString::number(k), name.left(40) + QStringLiteral(" PJ ") + branch);
                jek.insert({own_, jid, baza, kid});
            }
        }
        // One entry per pass keeps the position equal to i, which the twin lookup and the lists
        // below need. The name kept is the drawn one, even for the partner whose stored name is
        // blank.
        partners_.push_back({baza, kid, c, name, role});
        switch (role) {
        case Role::Customer: customers_.push_back(i); break;
        case Role::Supplier: suppliers_.push_back(i); break;
        case Role::Both:
            // Entered in three lists, so a draw from customers_ or from suppliers_ can return the
            // same partner.
            both_.push_back(i);
            customers_.push_back(i);
            suppliers_.push_back(i);
            break;
        case Role::Utility: utility_.push_back(i); break;
        case Role::Export: export_.push_back(i); break;
        }
    }
}

} // namespace mkdemo
