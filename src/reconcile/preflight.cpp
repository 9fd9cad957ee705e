/*
 * Compares last year's database with the new year's before anything is carried over, and reports
 * what would stop or distort the opening. The two entry points at the end read the period from the
 * console, and the copied-year one also its cut-off; preflight() then builds a Check, whose run()
 * calls the single checks in turn, and preflightLines() turns the result into log lines. The
 * checks share the two connections with their transactions, the period, the kind of opening, and
 * the list of findings they append to. The character sets are checked first, because a refusal
 * there ends the run before any other select. The database is read through selects alone, and a
 * finding marked stop is a report: the code here does not itself prevent a transfer.
 */
#include "preflight.h"

#include "console/console.h"
#include "console/controls.h"
#include "console/format.h"
#include "db/query.h"
#include "db/session.h"
#include "db/charset.h"
#include "db/text.h"
#include "prepare/keptdocuments.h"
#include "prepare/partnermatch.h"

#include <QHash>
#include <QRegularExpression>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace reconcile {

// The switch has no default, so a compiler can warn when a level is added without a word for it. A
// value outside the enumeration gives an empty string.
QString levelName(Level l)
{
    switch (l) {
    case Level::Stop: return QStringLiteral("stop");
    case Level::Warn: return QStringLiteral("warn");
    case Level::Info: return QStringLiteral("info");
    }
    return {};
}

namespace {

// Every key is a pair: base and id.
using KeyPair = std::pair<qint64, qint64>;
// Base 1 and id 250 read as "1/250", the form used for key pairs in the findings.
QString keyText(const KeyPair& k) { return QStringLiteral("%1/%2").arg(k.first).arg(k.second); }

// Runs a select when constructed and holds its whole result until destroyed, so a check can index
// rows freely and loop up to count(). Many checks put a Rows in a block of its own so that its
// query closes once the rows are copied into hashes.
struct Rows {
    db::Query q;
    Rows(db::Connection& c, db::Transaction& t, const QString& sql, const QHash<QString, db::Value>& params = {})
        : q(QStringLiteral("preflight"), c, t)
    {
        // The text has to be set before its parameters, and the parameters before opening. Each
        // key of params is a parameter name in the SQL without its colon.
        q.setSelectSql(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        // Everything is fetched at once so that count() covers the full result and cells can be
        // read in any row order.
        q.fetchAll();
    }
    ~Rows() { q.close(); }
    int count() const { return q.recordCount(); }
    db::Value cell(int r, int c) const { return q.cell(r, c); }
    QString text(int r, int c) const { return q.cell(r, c).toString(); }
    // Reads two neighbouring columns, so a select must put the id directly after the base. In
    // stock(), for example, key(r, 0) is the good and key(r, 2) the warehouse.
    KeyPair key(int r, int c) const { return {q.cell(r, c).toInt(), q.cell(r, c + 1).toInt()}; }
};

// Shows surrounding blanks in messages. Quotes within s are left as they are, so this is for text
// to be read and not for building SQL.
QString quoted(const QString& s) { return QLatin1Char('\'') + s + QLatin1Char('\''); }

// A code list as the transfers copy it: key pair and code of every row.
struct CodeList {
    const char* kind;
    const char* sql; // base, id, code
    bool keyedInCodeRows; // the key pair is that of a SIFRE row, which every coded list shares
    const char* appendsBeside = nullptr; // the transfer that appends a row whatever codes the destination holds
    const char* twoThen = nullptr;       // what holding a code twice does to the opening
};
// The order matters: partnerBlanks() takes entry 1 and stock() entry 3 by index, and codes()
// recognises the partners by the word "partner". Each select must end where an "order by" can be
// appended, and an entry with appendsBeside needs twoThen as well, since the two are used
// together.
const CodeList CodeLists[] = {
    {"account", "select ANA_BAZA, ANA_ID, SIN_KONTO || ANA_KONTO from ANALITIKA "
                "inner join SINTETIKA on (SIN_BAZA = ANA_SINTETIKA_BAZA and SIN_ID = ANA_SINTETIKA_ID)", false, "ANA && SIN",
     "the preparation maps last year's onto whichever it finds first, and the opening books there"},
    {"partner", "select SIF_BAZA, SIF_ID, SIF_SIFRA from SIFRE inner join KOMITENTI on (KOM_BAZA = SIF_BAZA and KOM_ID = SIF_ID)", true},
    {"good", "select SIF_BAZA, SIF_ID, SIF_SIFRA from SIFRE inner join ROBA on (ROB_BAZA = SIF_BAZA and ROB_ID = SIF_ID)", true},
    {"warehouse", "select SIF_BAZA, SIF_ID, SIF_SIFRA from SIFRE inner join MAGACINI on (MAG_BAZA = SIF_BAZA and MAG_ID = SIF_ID)", true},
    {"synthetic account", "select SIN_BAZA, SIN_ID, SIN_KONTO from SINTETIKA", false, "ANA && SIN",
     "the preparation creates a missing account of it under whichever it finds first"},
};

// Takes code rows of every kind, not just one list's: a partner's key pair may be occupied in the
// destination by the code row of a good, and that blocks it just the same.
const QString AllCodeRows = QStringLiteral("select SIF_BAZA, SIF_ID, SIF_SIFRA from SIFRE");

// Made for a single run: it keeps references to the caller's connections and transactions, which
// must outlive it, and run() moves the collected findings out.
class Check {
public:
    Check(db::Connection& src, db::Transaction& tr1, db::Connection& dst, db::Transaction& tr2, const Period& p, const Opening& o)
        : src_(src), tr1_(tr1), dst_(dst), tr2_(tr2), period_(p), opening_(o)
    {
    }

    // The order of the calls is the order of the findings and so of the log lines. After
    // charsets() the checks do not use each other's results; each reads what it needs again.
    std::vector<Finding> run()
    {
        if (!charsets())
            return std::move(found_);
        texts();
        codes();
        goods();
        partnerBlanks();
        subanalyticFlags();
        unprocessedRows();
        stock();
        periodOrders();
        cutOff();
        keptLastYearsStock();
        openingOrders();
        return std::move(found_);
    }

private:
    // Only level and text reach the lines made by preflightLines(). The check's name, subject and
    // figure stay in the Finding as separate values.
    void add(Level l, const char* check, const QString& subject, const QString& figure, const QString& text)
    {
        found_.push_back({l, QString::fromLatin1(check), subject, figure, text});
    }

    // A database holding NONE text is read only in the set it was written in;
    // with none named nothing of it can be read, so nothing else is checked.
    bool charsets()
    {
        // Collected over both databases instead of returning at the first refusal, so that a
        // source and a destination that are both refused are both reported.
        bool readable = true;
        for (db::Connection* c : {&src_, &dst_}) {
            // The connections are told apart by address.
            const QString side = c == &src_ ? QStringLiteral("source") : QStringLiteral("destination");
            if (!c->refusal().isEmpty()) {
                add(Level::Stop, "charset", side, c->defaultCharset(), c->refusal());
                readable = false;
            } else if (c->holdsNoneText()) {
                add(Level::Info, "charset", side, c->charset().name(),
                    QStringLiteral("the %1 database holds texts of the character set NONE (default set %2): read as %3, as configured")
                        .arg(side, c->defaultCharset(), c->charset().name()));
            }
        }
        return readable;
    }

    // The code lists, partners and goods are written in the destination's
    // sets, and a text one has no place for (or NONE bytes that are no text
    // of the set named) stops its transfer at that row. All are listed here,
    // so that they can be mended in one go.
    void texts()
    {
        // The limit covers all three tables together. With 53 bad texts the first 50 are findings
        // of their own and one more finding says that 3 are not listed, making 51 stops in the
        // total.
        constexpr int Listed = 50;
        int unlisted = 0, listed = 0;
        QStringList shown; // NONE names read in the set named: a wrong set shows in their letters
        const auto stop = [&](const QString& subject, const QString& figure, const QString& text) {
            // The old value is compared and then raised: 0 to 49 are listed, and from 50 on only
            // the unlisted count grows.
            if (listed++ < Listed)
                add(Level::Stop, "text", subject, figure, text);
            else
                ++unlisted;
        };
        // Column names go into the SQL without quotes, so only names that can stand unquoted are
        // let through.
        static const QRegularExpression plainName(QStringLiteral("^[A-Z0-9_$]+$"));
        // The prefix is the table name's first three letters: SIF_, KOM_ and ROB_. A table added
        // here must name its key columns in the same way, as SIF_BAZA and SIF_ID do.
        for (const char* table : {"SIFRE", "KOMITENTI", "ROBA"}) {
            const QString t = QString::fromLatin1(table);
            const QString prefix = t.left(3) + QLatin1Char('_');
            // A NONE column is read as its bytes and decoded here, so that one
            // row's bytes do not hide the rest.
            const auto raw = [&](const QString& in, const QString& column) { return src_.columnCharset(in, column) == 0; };
            // The cast hands the bytes over unconverted, so the server does not reject the fetch
            // because of one bad row. The width is in bytes, as an OCTETS character is one byte. A
            // column with a real character set is selected as it is.
            const auto read = [&](const QString& in, const QString& column, qint64 bytes) {
                return raw(in, column) ? QStringLiteral("cast(%1 as varchar(%2) character set OCTETS)").arg(column).arg(bytes) : column;
            };
            QStringList columns;
            QList<bool> rawColumns;
            // Base, id and code take result columns 0 to 2, so the texts to be tested start at 3.
            // The code is cast to 64 bytes, wider than the 16 characters declared for SIF_SIFRA.
            QString sql = QStringLiteral("select %1BAZA, %1ID, %2").arg(prefix, read(QStringLiteral("SIFRE"), QStringLiteral("SIF_SIFRA"), 64));
            {
                // The columns come from the source's own system tables and not from the lists in
                // prepare::tables, so texts that no definition declares are tested too.
                Rows c(src_, tr1_,
                       QStringLiteral("select trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_LENGTH from RDB$RELATION_FIELDS rf "
                                      "inner join RDB$FIELDS f on (f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE) "
                                      "where rf.RDB$RELATION_NAME = :T and f.RDB$FIELD_TYPE in (14, 37) order by rf.RDB$FIELD_POSITION"),
                       {{QStringLiteral("T"), t}});
                for (int r = 0; r < c.count(); ++r) {
                    const QString column = c.text(r, 0).trimmed();
                    // A column for which the destination reports a negative set has nothing to be
                    // tested against, so it is left out.
                    if (!plainName.match(column).hasMatch() || dst_.columnCharset(t, column) < 0)
                        continue;
                    // The two lists and the select grow in step: entry i of each belongs to result
                    // column 3 + i. A column skipped above must stay out of all three.
                    columns << column;
                    rawColumns << raw(t, column);
                    // A varchar needs a length of at least 1, so a recorded length of 0 is raised.
                    sql += QStringLiteral(", ") + read(t, column, std::max<qint64>(1, c.cell(r, 1).toInt()));
                }
            }
            if (columns.isEmpty())
                continue;
            sql += QStringLiteral(" from ") + t;
            // SIFRE has the code in its own row; the other two tables get it through the join on
            // the key pair. The join is an inner one, so a row without a code row is not tested.
            if (t != QLatin1String("SIFRE"))
                sql += QStringLiteral(" inner join SIFRE on (SIF_BAZA = %1BAZA and SIF_ID = %1ID)").arg(prefix);
            // Key order makes the selection stable: on unchanged data the same first 50 texts are
            // listed again, and after mending some the next ones move up.
            Rows s(src_, tr1_, sql + QStringLiteral(" order by 1, 2"));
            const bool rawCode = raw(QStringLiteral("SIFRE"), QStringLiteral("SIF_SIFRA"));
            for (int r = 0; r < s.count(); ++r) {
                const KeyPair k = s.key(r, 0);
                QString code = s.text(r, 2);
                // The string holds one character for each byte, so toLatin1() gives the bytes back
                // for decoding. A code that cannot be decoded is shown in hexadecimal, since the
                // findings still need something to name the row by.
                if (rawCode) {
                    const QByteArray bytes = code.toLatin1();
                    code = src_.charset().decode(bytes.constData(), bytes.size()).value_or(db::hexBytes(bytes));
                }
                code = db::trimBlanks(code);
                const QString row = QStringLiteral("%1BAZA %2, %1ID %3, code %4").arg(prefix).arg(k.first).arg(k.second).arg(quoted(code));
                for (int i = 0; i < columns.size(); ++i) {
                    const db::Value v = s.cell(r, 3 + i);
                    // Null holds no text, so neither decoding nor encoding applies.
                    if (v.isNull())
                        continue;
                    const QString where = t + QLatin1Char('.') + columns[i];
                    QString text = v.toString();
                    if (rawColumns[i]) {
                        const QByteArray bytes = text.toLatin1();
                        const auto decoded = src_.charset().decode(bytes.constData(), bytes.size());
                        // Without a decoded text there is nothing to try in the destination's set,
                        // so the bytes are reported and the next column follows.
                        if (!decoded) {
                            stop(code, keyText(k),
                                 QStringLiteral("source %1 of the row %2 holds bytes that are not %3 text: %4 (is %3 the set the "
                                                "source's texts were written in?)")
                                     .arg(where, row, src_.charset().name(), db::hexBytes(bytes)));
                            continue;
                        }
                        text = *decoded;
                    }
                    // Texts of ASCII characters alone are passed without asking the destination's
                    // set. This also keeps them out of the sample names, where they would say
                    // nothing: "Brasno" is skipped, "Šećer" goes on.
                    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
                        continue;
                    // Up to five names serve as the sample. They are taken only from columns
                    // decoded here, because only there does the configured set decide which
                    // letters appear.
                    if (rawColumns[i] && columns[i] == QLatin1String("SIF_NAZIV") && shown.size() < 5)
                        shown << quoted(text);
                    // Set 0 is NONE, which names no encoding of its own, so the text is tried in
                    // the set configured for the destination. Otherwise the column's own set is
                    // used, and if byId() knows none the text is not judged.
                    const short id = dst_.columnCharset(t, columns[i]);
                    const db::Charset* set = id == 0 ? &dst_.charset() : db::Charset::byId(id);
                    QString missing;
                    // On failure, encode() leaves in missing what has no place, so that the
                    // message can name the letters and not just the row.
                    if (set && !set->encode(text, &missing))
                        stop(code, keyText(k),
                             QStringLiteral("source %1 of the row %2 holds the text \"%3\": the destination's character set %4 has "
                                            "no place for \"%5\"")
                                 .arg(where, row, text, set->name(), missing));
                }
            }
        }
        // The remainder is a stop too, so that a long list cannot look shorter than it is.
        if (unlisted > 0)
            add(Level::Stop, "text", QString(), QString::number(unlisted),
                QStringLiteral("%1 more source texts the destination cannot hold are not listed here").arg(unlisted));
        // An information only: wrongly chosen but decodable bytes raise no error, and just a
        // person reading the names can tell.
        if (!shown.isEmpty())
            add(Level::Info, "charset", QStringLiteral("source"), src_.charset().name(),
                QStringLiteral("source names read as %1: %2: if their letters are wrong, the source's texts were written in another set")
                    .arg(src_.charset().name(), shown.join(QStringLiteral(", "))));
    }

    // The transfers keep the source's key pairs. A source row whose code the
    // destination lacks is created by its transfer unless the key pair is taken
    // there; the accounts, goods and warehouses transfers copy every row, so a
    // key pair taken under another code refuses even a code the destination has.
    // The partners transfer leaves out the codes the destination has.
    void codes()
    {
        // Read once, before the loop, because the partner, good and warehouse lists are all
        // checked against it.
        QHash<KeyPair, QString> codeRows; // destination SIFRE: key pair -> code
        {
            Rows d(dst_, tr2_, AllCodeRows);
            for (int r = 0; r < d.count(); ++r)
                codeRows.insert(d.key(r, 0), db::trimBlanks(d.text(r, 2)));
        }
        for (const CodeList& list : CodeLists) {
            const QString kind = QString::fromLatin1(list.kind);
            const QString sql = QString::fromLatin1(list.sql);
            QHash<KeyPair, QString> ownKeys; // a list keyed in its own table: its key pairs
            QHash<QString, KeyPair> there;
            {
                // Sorted by code and then key pair, so of several rows holding the same code the
                // one with the lowest pair comes first.
                Rows d(dst_, tr2_, sql + QStringLiteral(" order by 3, 1, 2"));
                QMap<QString, QStringList> held; // code -> key pairs
                for (int r = 0; r < d.count(); ++r) {
                    const QString c = db::trimBlanks(d.text(r, 2));
                    // Without this test a later row of the same code would replace the first,
                    // since insert() overwrites.
                    if (!there.contains(c))
                        there.insert(c, d.key(r, 0));
                    held[c] << QLatin1Char('(') + keyText(d.key(r, 0)) + QLatin1Char(')');
                    // Needed only for accounts and synthetic accounts, whose key pairs belong to
                    // their own tables. For the others a pair is looked up among all code rows.
                    if (!list.keyedInCodeRows)
                        ownKeys.insert(d.key(r, 0), c);
                }
                // Held twice already (a transfer appended beside the new year's own):
                // the preparation takes whichever it finds first.
                for (auto it = held.cbegin(); list.appendsBeside && it != held.cend(); ++it)
                    if (it.value().size() > 1)
                        add(Level::Warn, "duplicate", it.key(), QString::number(it.value().size()),
                            QStringLiteral("the destination holds %1 %2 %3 times: %4: %5")
                                .arg(kind, it.key())
                                .arg(it.value().size())
                                .arg(it.value().join(QStringLiteral(", ")), QString::fromLatin1(list.twoThen)));
            }
            // Example: source partner 1/20 may meet a destination where 1/20 is a good. The
            // partner list alone would show the pair as free; codeRows shows it as taken.
            const QHash<KeyPair, QString>& taken = list.keyedInCodeRows ? codeRows : ownKeys;
            Rows s(src_, tr1_, sql + QStringLiteral(" order by 1, 2"));
            for (int r = 0; r < s.count(); ++r) {
                const KeyPair k = s.key(r, 0);
                const QString c = db::trimBlanks(s.text(r, 2));
                const auto at = taken.constFind(k);
                // The pair is free but the code is there under another one. If the source has
                // account 202000 as 1/50 and the destination has it as 1/900 with 1/50 unused,
                // both will stand side by side after the transfer.
                if (at == taken.cend() && list.appendsBeside && there.contains(c)) {
                    // Its transfer appends every row: the new year gets a second one of this code.
                    add(Level::Warn, "duplicate", c, keyText(k),
                        QStringLiteral("%1 %2 (%3): the destination holds %1 %2 already, as (%4): \"%5\" appends the source's beside "
                                       "it, so the new year holds two; %6")
                            .arg(kind, c, keyText(k), keyText(there.value(c)), QString::fromLatin1(list.appendsBeside),
                                 QString::fromLatin1(list.twoThen)));
                    continue;
                }
                // Two quiet cases: a free pair, which the transfer can fill, and a pair that
                // already holds this very code.
                if (at == taken.cend() || *at == c)
                    continue;
                // From here on the pair belongs to another code. If the row's own code is nowhere
                // in the destination, it would remain missing, which is a stop for every list
                // including the partners.
                if (!there.contains(c))
                    add(Level::Stop, "code", c, keyText(k),
                        QStringLiteral("%1 %2 (%3): not in the destination, and no step creates it: the transfer keeps its key pair, "
                                       "which the destination gives to %4")
                            .arg(kind, c, keyText(k), quoted(*at)));
                else if (kind != QLatin1String("partner"))
                    add(Level::Stop, "collision", c, keyText(k),
                        QStringLiteral("%1 %2 (%3): the transfer would refuse its key pair, which the destination gives to %4")
                            .arg(kind, c, keyText(k), quoted(*at)));
            }
        }
    }

    // Goods go by their exact code. Last year's goods of one code in several
    // database numbers are distinct goods: the transfer makes each anew in its
    // number, and the preparation opens each one's stock onto its own. A new
    // year that holds a good of last year's code already gets last year's
    // appended beside it: two goods of the code, the stock on one of them.
    void goods()
    {
        // Codes are compared as stored here, unlike in codes(), which trims them: "A1" and " A1"
        // are two different goods to this check.
        const QString sql = QStringLiteral("select SIF_BAZA, SIF_ID, SIF_SIFRA from SIFRE "
                                           "inner join ROBA on (ROB_BAZA = SIF_BAZA and ROB_ID = SIF_ID) order by 3, 1, 2");
        QMap<QString, QStringList> last, held; // exact code -> key pairs
        // Counts distinct bases for each code, while last counts rows. The two differ when one
        // base holds the code more than once.
        QHash<QString, QSet<qint64>> numbers;
        // Code and pair together identify a good that both databases hold, so that the later loop
        // can leave it out.
        QSet<std::pair<QString, KeyPair>> lastKeys;
        {
            Rows s(src_, tr1_, sql);
            for (int r = 0; r < s.count(); ++r) {
                last[s.text(r, 2)] << QLatin1Char('(') + keyText(s.key(r, 0)) + QLatin1Char(')');
                numbers[s.text(r, 2)].insert(s.key(r, 0).first);
                lastKeys.insert({s.text(r, 2), s.key(r, 0)});
            }
        }
        // "A1" as 1/5 and 2/5 is reported, having two bases. "A1" as 1/5 and 1/9 is not, although
        // last lists two pairs for it.
        for (auto it = last.cbegin(); it != last.cend(); ++it)
            if (numbers.value(it.key()).size() > 1)
                add(Level::Warn, "goods", quoted(it.key()), QString::number(it.value().size()),
                    QStringLiteral("last year holds good %1 in %2 database numbers: %3: they are distinct goods, each opened with its "
                                   "own stock onto the new year's good of its key pair or database number")
                        .arg(quoted(it.key()))
                        .arg(numbers.value(it.key()).size())
                        .arg(it.value().join(QStringLiteral(", "))));
        if (copied())
            return; // no transfer runs on a copy
        Rows d(dst_, tr2_, sql);
        // A destination good counts only if last year has its code but not under the same pair.
        // One with both equal is the same good, as after an earlier transfer, and not a second
        // one.
        for (int r = 0; r < d.count(); ++r)
            if (last.contains(d.text(r, 2)) && !lastKeys.contains({d.text(r, 2), d.key(r, 0)}))
                held[d.text(r, 2)] << QLatin1Char('(') + keyText(d.key(r, 0)) + QLatin1Char(')');
        for (auto it = held.cbegin(); it != held.cend(); ++it)
            add(Level::Warn, "duplicate", quoted(it.key()), last.value(it.key()).join(QStringLiteral(", ")),
                QStringLiteral("good %1 %2: the destination holds good %1 already, as %3: \"Vrste Robe && Roba\" appends last "
                               "year's beside it under a new identifier, so the new year holds two goods of the code, and \"Pripremi "
                               "ROBU\" opens the stock onto one of them, as its log names")
                    .arg(quoted(it.key()), last.value(it.key()).join(QStringLiteral(", ")), it.value().join(QStringLiteral(", "))));
    }

    // The transfer writes a code trimmed ("?" for none) and takes a source
    // partner for the destination's of that code, exact or so written, when
    // that names one beyond doubt. Where it cannot tell, nothing is written.
    void partnerBlanks()
    {
        const QString sql = QString::fromLatin1(CodeLists[1].sql) + QStringLiteral(" order by 1, 2");
        // Both results stay open through the method, as the loop below reads one or the other by
        // reference.
        Rows src(src_, tr1_, sql), dst(dst_, tr2_, sql);
        const auto named = [](const QString& raw, const KeyPair& k) { return quoted(raw) + QStringLiteral(" (") + keyText(k) + QLatin1Char(')'); };
        // Index 0 is the source and 1 the destination, the order in which the matcher takes them.
        // The codes go in untrimmed, because the matcher has to tell an exact code from one that
        // differs by blanks.
        std::vector<prepare::PartnerMatcher::Partner> partners[2];
        QHash<KeyPair, QString> destinationCode;
        // One pass fills the lists of both sides; the matcher can only be built after it.
        for (bool source : {true, false}) {
            const Rows& s = source ? src : dst;
            const QString side = source ? QStringLiteral("source") : QStringLiteral("destination");
            QMap<QString, QStringList> byWritten;
            for (int r = 0; r < s.count(); ++r) {
                const QString raw = s.text(r, 2), c = db::writtenCode(raw);
                const KeyPair k = s.key(r, 0);
                // prepare::Key is built from 32-bit halves while the pairs read here are 64-bit,
                // hence the casts.
                partners[source ? 0 : 1].push_back({raw, prepare::Key{std::int32_t(k.first), std::int32_t(k.second)}});
                if (!source)
                    destinationCode.insert(k, raw);
                // Groups partners by the code as the transfer writes it: "12" and " 12" fall
                // together under "12", and codes of blanks alone under "?".
                byWritten[c] << named(raw, k);
                // Only the source's codes are rewritten by a transfer, so a blank around a
                // destination code is not reported singly.
                if (source && raw != c)
                    add(Level::Info, "blanks", c, keyText(k),
                        QStringLiteral("source partner code %1 (%2) %3: it is carried as %4")
                            .arg(quoted(raw), keyText(k),
                                 db::trimBlanks(raw).isEmpty() ? QStringLiteral("has no character but blanks") : QStringLiteral("has surrounding blanks"),
                                 quoted(c)));
            }
            for (auto it = byWritten.cbegin(); it != byWritten.cend(); ++it)
                if (it.value().size() > 1)
                    add(Level::Warn, "blanks", it.key(), QString::number(it.value().size()),
                        source ? QStringLiteral("source partner codes %1 are written alike: they share the code %2, and the tie-out compares "
                                                "them as one partner")
                                     .arg(it.value().join(QStringLiteral(", ")), quoted(it.key()))
                               : QStringLiteral("destination partner codes %1 differ only by surrounding blanks: the tie-out compares them as "
                                                "one partner")
                                     .arg(it.value().join(QStringLiteral(", "))));
        }
        const prepare::PartnerMatcher matcher(partners[0], partners[1]);
        // Lets the stop below name every source partner competing for one written code, not just
        // the one at hand.
        QMap<QString, QStringList> sourcesOf;
        for (const auto& p : partners[0])
            sourcesOf[db::writtenCode(p.code)] << named(p.code, {p.key.base, p.key.id});
        for (const auto& p : partners[0]) {
            if (matcher.holders(p.code) > 0)
                continue;
            // With no candidate there is no destination partner this one could be taken for, and
            // so nothing to report.
            const std::vector<prepare::Key> there = matcher.candidates(p.code);
            if (there.empty())
                continue;
            const KeyPair k{p.key.base, p.key.id};
            const QString c = db::writtenCode(p.code);
            // Three outcomes follow. A match with the partner's own key pair is quiet, a match
            // with another pair is a warning that names where its balances go, and no match
            // despite candidates is a stop.
            const std::optional<prepare::Key> m = matcher.match(p.code, p.key);
            if (m && *m == p.key)
                continue;
            if (m) {
                const KeyPair d{m->base, m->id};
                add(Level::Warn, "blanks", c, keyText(k),
                    QStringLiteral("source partner %1 is the destination's %2: the codes differ only by surrounding blanks; it is not "
                                   "written again, and what it carries goes onto the destination's partner")
                        .arg(named(p.code, k), named(destinationCode.value(d), d)));
                continue;
            }
            // The destination's codes are shown as stored and in quotes, since the blanks that
            // cause the doubt would otherwise be invisible.
            QStringList held;
            for (const prepare::Key& t : there)
                held << named(destinationCode.value({t.base, t.id}), {t.base, t.id});
            add(Level::Stop, "blanks", c, keyText(k),
                QStringLiteral("source partner %1 is written as %2, which the destination holds as %3, and the source partners %4 are all "
                               "written so: the transfer cannot tell which is the destination's, and would add another %2 beside it; "
                               "give the partners codes of their own")
                    .arg(named(p.code, k), quoted(c), held.join(QStringLiteral(", ")), sourcesOf.value(c).join(QStringLiteral(", "))));
        }
    }

    // Only accounts flagged 1 carry their balance per partner; a flag never
    // set carries the account's balance without partners, unless the
    // destination keeps the account per partner: then its partners' balances
    // go per partner and only its rows naming none without a partner.
    void subanalyticFlags()
    {
        // Counts rows naming a partner over the whole journal, with no limit to the period or to
        // processed rows. The balances below do have both limits, so an account can show rows here
        // and a balance of 0.
        QHash<KeyPair, qint64> withPartners;
        {
            Rows j(src_, tr1_, QStringLiteral("select DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, count(*) from DNEVNIK "
                                              "where DNE_SIFRA_ID is not null group by DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID"));
            for (int r = 0; r < j.count(); ++r)
                withPartners.insert(j.key(r, 0), j.cell(r, 2).toInt());
        }
        // What the new year keeps per partner, and the balances the opening carries.
        QSet<QString> perPartnerThere;
        {
            // Accounts are matched between the databases by full number and not by key pair,
            // because one account can have a different pair in each.
            Rows d(dst_, tr2_, QStringLiteral("select SIN_KONTO || ANA_KONTO from ANALITIKA inner join SINTETIKA on "
                                              "(SIN_BAZA = ANA_SINTETIKA_BAZA and SIN_ID = ANA_SINTETIKA_ID) where ANA_SUBANALITIKA = 1"));
            for (int r = 0; r < d.count(); ++r)
                perPartnerThere.insert(db::trimBlanks(d.text(r, 0)));
        }
        QHash<KeyPair, std::pair<double, double>> balance; // all rows, rows naming no partner
        {
            // The text from sourceJournalFrom() must end within a where clause, as "and" is
            // appended to it, and it takes PRVI and DRUGI. A row with debit 100 and one with
            // credit 40 give 60; if only the second names a partner, the other sum is 100.
            Rows b(src_, tr1_,
                   QStringLiteral("select DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, sum(coalesce(DNE_DUGUJE, 0) - coalesce(DNE_POTRAZUJE, 0)), "
                                  "sum(iif(DNE_SIFRA_ID is null, coalesce(DNE_DUGUJE, 0) - coalesce(DNE_POTRAZUJE, 0), 0)) ") +
                       sourceJournalFrom() + QStringLiteral("and DNE_OBRADJENO = 1 group by DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID"),
                   {{QStringLiteral("PRVI"), period_.first}, {QStringLiteral("DRUGI"), period_.lastSecond()}});
            for (int r = 0; r < b.count(); ++r)
                balance.insert(b.key(r, 0), {b.cell(r, 2).toDouble(), b.cell(r, 3).toDouble()});
        }
        Rows a(src_, tr1_, QStringLiteral("select ANA_BAZA, ANA_ID, SIN_KONTO || ANA_KONTO, ANA_SUBANALITIKA from ANALITIKA "
                                          "inner join SINTETIKA on (SIN_BAZA = ANA_SINTETIKA_BAZA and SIN_ID = ANA_SINTETIKA_ID) "
                                          "order by 3"));
        for (int r = 0; r < a.count(); ++r) {
            const KeyPair k = a.key(r, 0);
            const QString konto = db::trimBlanks(a.text(r, 2));
            // Accounts with no rows are absent from both hashes and get the defaults: 0 rows and
            // balances of 0.
            const qint64 rows = withPartners.value(k);
            const auto [all, withoutPartner] = balance.value(k);
            // Kept apart from the number, because null and 0 lead to different findings.
            const bool unset = a.cell(r, 3).isNull();
            // An account handled here skips the remaining tests, which would report its partner
            // rows as carried without partners, the opposite of what happens in this case.
            if (unset && perPartnerThere.contains(konto)) {
                // Half a cent is the limit below which a sum of doubles counts as zero: 0.004 is
                // silent, 0.005 is reported.
                if (rows > 0 || std::fabs(withoutPartner) >= 0.005)
                    add(Level::Warn, "flags", konto, format::amount(withoutPartner),
                        QStringLiteral("account %1 (%2): subanalytic flag not set here but kept per partner in the destination: its %3 "
                                       "journal rows naming a partner are carried per partner, its rows naming none (balance %4) "
                                       "without a partner")
                            .arg(konto, keyText(k))
                            .arg(rows)
                            .arg(format::amount(withoutPartner)));
                continue;
            }
            // A flag that is null cannot get here with the account in perPartnerThere, so this
            // concerns flags that are set but not 1. It does not end the row: the same account may
            // get a second finding for its partner rows below.
            if (a.cell(r, 3).toInt() != 1 && perPartnerThere.contains(konto) && std::fabs(all) >= 0.005)
                add(Level::Warn, "flags", konto, format::amount(all),
                    QStringLiteral("account %1 (%2): not kept per partner here but per partner in the destination: its balance %3 goes "
                                   "there without partners")
                        .arg(konto, keyText(k), format::amount(all)));
            // An unset flag is reported even without partner rows, then only as information. A
            // flag set to something other than 1 is reported only when rows do name a partner.
            if (unset)
                add(rows > 0 ? Level::Warn : Level::Info, "subanalytic", konto, QString::number(rows),
                    QStringLiteral("account %1 (%2): subanalytic flag not set; %3 journal rows name a partner, carried without partners")
                        .arg(konto, keyText(k))
                        .arg(rows));
            else if (a.cell(r, 3).toInt() != 1 && rows > 0)
                add(Level::Warn, "subanalytic", konto, QString::number(rows),
                    QStringLiteral("account %1 (%2): not kept per partner, but %3 journal rows name a partner, carried without partners")
                        .arg(konto, keyText(k))
                        .arg(rows));
        }
    }

    // The opening reads processed rows only: the rest stays behind, as meant,
    // but the operator should see what.
    void unprocessedRows()
    {
        // Uses the same journal text and period as the balances in subanalyticFlags(), with the
        // opposite condition on DNE_OBRADJENO, so that no row of the period is in both sums.
        Rows u(src_, tr1_,
               QStringLiteral("select SIN_KONTO, ANA_KONTO, count(*), sum(coalesce(DNE_DUGUJE, 0) - coalesce(DNE_POTRAZUJE, 0)) ") +
                   sourceJournalFrom() + QStringLiteral("and DNE_OBRADJENO <> 1 group by SIN_KONTO, ANA_KONTO"),
               {{QStringLiteral("PRVI"), period_.first}, {QStringLiteral("DRUGI"), period_.lastSecond()}});
        for (int r = 0; r < u.count(); ++r) {
            // The two halves are trimmed before they are joined, so that padding after the first
            // does not end up inside the account number.
            const QString konto = db::trimBlanks(u.text(r, 0)) + db::trimBlanks(u.text(r, 1));
            const QString amount = format::amount(u.cell(r, 3).toDouble());
            add(Level::Info, "unprocessed", konto, amount,
                QStringLiteral("account %1: %2 unprocessed journal rows in the period, balance %3: not carried")
                    .arg(konto)
                    .arg(u.cell(r, 2).toInt())
                    .arg(amount));
        }
    }

    // Stock on the last day: a good without a price there opens at value 0,
    // negative stock is not carried;
    // a warehouse keeps its key pair, so the destination's row under it must
    // be the same warehouse.
    void stock()
    {
        // The stock is taken up to the day after the period, so the last day's own movements
        // count, while the price is asked for the last day itself. The price is a subselect, which
        // gives null when the procedure returns no row.
        Rows s(src_, tr1_,
               QStringLiteral("select S.RB, S.RI, S.MB, S.MI, R.SIF_SIFRA, M.SIF_SIFRA, S.KOLICINA, "
                              "  (select CENA from CENANADAN(S.RB, S.RI, S.MB, S.MI, :POSLEDNJI)) CENA ") +
                   stockOnLastDayFrom() + QStringLiteral("order by 5, 6"),
               {{QStringLiteral("DODANA"), period_.dayAfter()}, {QStringLiteral("POSLEDNJI"), period_.last}});
        QMap<KeyPair, std::pair<QString, double>> warehouses; // with stock: code, quantity
        for (int r = 0; r < s.count(); ++r) {
            const double quantity = s.cell(r, 6).toDouble();
            // Leftovers of floating-point sums are no stock: 0.004 rounds to nothing and gives
            // neither a finding nor a warehouse to look for.
            if (format::roundCents(quantity) == 0)
                continue;
            const QString good = db::trimBlanks(s.text(r, 4));
            const QString warehouse = db::trimBlanks(s.text(r, 5));
            auto& w = warehouses[s.key(r, 2)];
            w.first = warehouse;
            // Negative quantities are summed with their sign: goods of 10 and -4 give the
            // warehouse 6. The figure is for the message; a warehouse whose sum is 0 is still
            // checked.
            w.second += quantity;
            const db::Value price = s.cell(r, 7);
            // Tested before the price, since negative stock is not carried and a missing price for
            // it would mean nothing.
            if (quantity < 0)
                add(Level::Warn, "negative", good, format::amount(quantity),
                    QStringLiteral("good %1 in warehouse %2: negative stock %3 on the last day, value %4: \"ZAL\" over all "
                                   "warehouses leaves it out, so the new year's stock is worth that much more than last year's")
                        .arg(good, warehouse, format::amount(quantity), format::amount(quantity * price.toDouble())));
            else if (price.isNull() || price.toDouble() == 0)
                add(Level::Warn, "price", good, format::amount(quantity),
                    QStringLiteral("good %1 in warehouse %2: quantity %3 on the last day and no price: it opens at value 0")
                        .arg(good, warehouse, format::amount(quantity)));
        }
        // Without stock in any warehouse the destination's list makes no difference, so it is not
        // read.
        if (warehouses.isEmpty())
            return;
        QHash<KeyPair, QString> there; // destination warehouses
        // The second index finds a warehouse by code, for the case where it exists under another
        // key pair.
        QHash<QString, KeyPair> byCode;
        {
            Rows d(dst_, tr2_, QString::fromLatin1(CodeLists[3].sql));
            for (int r = 0; r < d.count(); ++r) {
                there.insert(d.key(r, 0), db::trimBlanks(d.text(r, 2)));
                byCode.insert(db::trimBlanks(d.text(r, 2)), d.key(r, 0));
            }
        }
        for (auto it = warehouses.cbegin(); it != warehouses.cend(); ++it) {
            const auto& [code, quantity] = it.value();
            const auto at = there.constFind(it.key());
            if (at == there.cend() && !byCode.contains(code)) {
                // An empty list is the new year before its transfers, which
                // create it; a destination holding warehouses (a copy of last
                // year, or one transferred already) lacks this one.
                if (!there.isEmpty())
                    add(Level::Warn, "warehouse", code, format::amount(quantity),
                        QStringLiteral("source warehouse %1 (%2) holds stock %3 and the destination, which holds warehouses, lacks it: "
                                       "its stock is carried only after \"Magacini\" copies it (on a copy of last year, before the opening: "
                                       "psbatch --source SOURCE --destination DESTINATION Button9Click BitBtn3Click)")
                            .arg(code, keyText(it.key()), format::amount(quantity)));
                continue;
            }
            if (at != there.cend() && *at == code)
                continue; // the same warehouse
            // Two cases are left. For source warehouse M1 under 1/7, either the destination's 1/7
            // is M2, or 1/7 is free and M1 stands under 1/9. Both are stops, because stock is
            // attached by key pair.
            const QString why = at != there.cend()
                                    ? QStringLiteral("the destination's warehouse %1 is %2").arg(keyText(it.key()), quoted(*at))
                                    : QStringLiteral("the destination has it only as %1").arg(keyText(byCode.value(code)));
            add(Level::Stop, "warehouse", code, format::amount(quantity),
                QStringLiteral("source warehouse %1 (%2) holds stock %3 and has no destination warehouse under its key pair: %4")
                    .arg(code, keyText(it.key()), format::amount(quantity), why));
        }
    }

    QString periodText() const { return format::date(period_.first) + QStringLiteral("–") + format::date(period_.last); }
    // True for every kind of opening but NewYear, so a run of the deletion alone counts as a copy
    // as well.
    bool copied() const { return opening_.run != Opening::NewYear; }

    // The source is the year being closed: with no order in the period but
    // orders of other dates the period is not its year. A new year's
    // destination holds no order of the period: one that does is last
    // year's database, or a copy of it opened without its deletion run.
    void periodOrders()
    {
        // Both ends are included. The upper one is the last second of the last day, so an order
        // stamped with an afternoon hour on that day still belongs to the period.
        const QHash<QString, db::Value> inPeriod{{QStringLiteral("PRVI"), period_.first}, {QStringLiteral("DRUGI"), period_.lastSecond()}};
        const QString count = QStringLiteral("select count(*), min(NAL_DATUM), max(NAL_DATUM) from NALOZI ");
        Rows in(src_, tr1_, count + QStringLiteral("where NAL_DATUM >= :PRVI and NAL_DATUM <= :DRUGI"), inPeriod);
        // A count without grouping returns one row even when nothing matches, so cell(0, 0) is
        // there to read. The smallest and largest dates are used only when orders exist.
        if (in.cell(0, 0).toInt() == 0) {
            // A source with no dated order at all raises nothing, as with a year kept for stock
            // only; the stop needs orders that lie elsewhere.
            Rows all(src_, tr1_, count + QStringLiteral("where NAL_DATUM is not null"));
            if (all.cell(0, 0).toInt() > 0)
                add(Level::Stop, "period", periodText(), QString::number(all.cell(0, 0).toInt()),
                    QStringLiteral("the source holds no order in the period %1, but %2 orders of %3–%4: name the period being closed "
                                   "(MaskEdit1, MaskEdit2)")
                        .arg(periodText())
                        .arg(all.cell(0, 0).toInt())
                        .arg(format::date(all.cell(0, 1).toDateTime()), format::date(all.cell(0, 2).toDateTime())));
        }
        if (copied())
            return;
        // Opening orders, those of type 0, are left out here because openingOrders() judges them
        // with more detail.
        Rows there(dst_, tr2_, count + QStringLiteral("where NAL_DATUM >= :PRVI and NAL_DATUM <= :DRUGI and NAL_TIP_NALOGA <> 0"), inPeriod);
        if (const int orders = there.cell(0, 0).toInt(); orders > 0)
            add(Level::Stop, "period", periodText(), QString::number(orders),
                QStringLiteral("the destination holds %1 orders of the period %2: is it last year's database? A copy of last year is "
                               "opened as a copied year, with the deletion run after it (scripts/year-opening --delete)")
                    .arg(orders)
                    .arg(periodText()));
    }

    // A copy of last year is deleted up to the new year's first day: a later
    // cut-off deletes the new year's own work, an earlier one keeps last
    // year's beside the opening, and one that deletes nothing is no copy. A
    // year kept without a journal (stock only) is a copy by its documents.
    void cutOff()
    {
        if (!copied())
            return;
        // The first day of the new year is derived from the period and not entered, so it serves
        // as the measure for the cut-off that was.
        const db::DateTime first = period_.dayAfter(), cut = opening_.cutOff;
        const QString cutText = format::date(cut), firstText = format::date(first);
        // Counts from the first date up to but not including the second, so the earlier date must
        // be given first. Table and column are put into the text because SQL parameters can stand
        // only for values.
        auto between = [this](const char* table, const char* column, db::DateTime from, db::DateTime to) {
            Rows r(dst_, tr2_,
                   QStringLiteral("select count(*) from %1 where %2 >= :OD and %2 < :DO").arg(QString::fromLatin1(table), QString::fromLatin1(column)),
                   {{QStringLiteral("OD"), from}, {QStringLiteral("DO"), to}});
            return r.cell(0, 0).toInt();
        };
        // With the year ending on 31 December, a cut-off of 15 January is late and the count
        // covers 1 to 14 January. One of 20 December is early and the count covers 20 to 31
        // December.
        if (cut != first) {
            const bool late = first < cut;
            const int orders = late ? between("NALOZI", "NAL_DATUM", first, cut) : between("NALOZI", "NAL_DATUM", cut, first);
            const int documents = late ? between("DOKUMENTI", "DOK_DATUM", first, cut) : between("DOKUMENTI", "DOK_DATUM", cut, first);
            add(Level::Stop, "cut-off", cutText, QString::number(orders),
                late ? QStringLiteral("the cut-off %1 is after the new year's first day %2: %3 orders and %4 documents of the new year "
                                      "would be deleted")
                           .arg(cutText, firstText)
                           .arg(orders)
                           .arg(documents)
                     : QStringLiteral("the cut-off %1 is before the new year's first day %2: %3 orders and %4 documents of last year "
                                      "would be kept beside the opening")
                           .arg(cutText, firstText)
                           .arg(orders)
                           .arg(documents));
            // The test for an empty past makes sense only with the right cut-off, so it is not
            // added to a wrong one.
            return;
        }
        // With the opening in place, an empty past is a deletion run done already.
        Rows before(dst_, tr2_,
                    QStringLiteral("select (select count(*) from NALOZI where NAL_DATUM < :DO), "
                                   "(select count(*) from NALOZI where NAL_TIP_NALOGA = 0 and NAL_DATUM >= :DO and NAL_DATUM < :POSLE), "
                                   "(select count(*) from DOKUMENTI where DOK_DATUM < :DO) "
                                   "from RDB$DATABASE"),
                    {{QStringLiteral("DO"), cut}, {QStringLiteral("POSLE"), db::DateTime::fromTicks(cut.ticks() + db::DateTime::TicksPerDay)}});
        // All three counts have to be 0. One opening order on the cut-off day is enough to keep
        // quiet, and so is one document, which covers a copy that holds stock without a journal.
        if (before.cell(0, 0).toInt() == 0 && before.cell(0, 1).toInt() == 0 && before.cell(0, 2).toInt() == 0)
            add(Level::Stop, "cut-off", cutText, QStringLiteral("0"),
                QStringLiteral("the cut-off %1 deletes nothing: the destination holds no order and no document (nor stock movement) "
                               "dated before it, so it is no copy of last year; a new year is opened without the deletion run")
                    .arg(cutText));
    }

    // A document of last year the copy alone holds (a late receipt typed into
    // the new year) that the deletion run keeps: the opening counts its stock
    // movements as the new year's own.
    void keptLastYearsStock()
    {
        if (!copied())
            return;
        // A document that the source has too is passed over; the finding is for those that exist
        // in the copy alone. The figure is the number of its stock movements, which may be 0.
        for (const prepare::KeptDocument& d : prepare::keptLastYearsDocuments(src_, tr1_, dst_, tr2_, opening_.cutOff))
            if (!d.inSource)
                add(Level::Info, "kept document", keyText({d.base, d.id}), QString::number(d.movements.size()),
                    QStringLiteral("document %1 (%2/%3) of %4 is dated before the cut-off, last year's database lacks it and the "
                                   "deletion run keeps it (booked in a new-year order, of a type it keeps, or named by an advance): "
                                   "its stock movements count as the new year's own")
                        .arg(d.number.trimmed())
                        .arg(d.base)
                        .arg(d.id)
                        .arg(format::date(d.date)));
    }

    // The new year's opening order is dated on its first day: one there means
    // the new year is opened already, and a second opening would double it
    // (the deletion alone keeps it). A copy of last year still holds last
    // year's opening order, the source's own, which the deletion run removes.
    // Any other opening order (one the source lacks, dated in the period or
    // later) was written by an earlier opening.
    void openingOrders()
    {
        // Key pairs of the source's opening orders. A pair found here marks a destination order as
        // carried over from last year and not written by an opening.
        QSet<KeyPair> lastYears;
        {
            Rows s(src_, tr1_, QStringLiteral("select NAL_BAZA, NAL_ID from NALOZI where NAL_TIP_NALOGA = 0"));
            for (int r = 0; r < s.count(); ++r)
                lastYears.insert(s.key(r, 0));
        }
        // The debit is a sum over the order's documents and their journal rows; it identifies the
        // order to the operator and plays no part in the decision.
        Rows o(dst_, tr2_,
               QStringLiteral("select NAL_BAZA, NAL_ID, NAL_BROJ, NAL_DATUM, "
                              "(select sum(coalesce(DNE_DUGUJE, 0)) from DOKUMENTINANALOGU "
                              " inner join DNEVNIK on (DNE_DNN_BAZA = DNN_BAZA and DNE_DNN_ID = DNN_ID) "
                              " where DNN_NALOG_BAZA = NAL_BAZA and DNN_NALOG_ID = NAL_ID) "
                              "from NALOZI where NAL_TIP_NALOGA = 0 order by NAL_BAZA, NAL_ID"));
        const db::DateTime first = period_.dayAfter();
        // Counts opening orders on the first day in a deletion-only run. The increment stands last
        // in its condition, so it happens only when the rest holds: the first such order is
        // information, and a second falls through to the final stop.
        int kept = 0;
        for (int r = 0; r < o.count(); ++r) {
            const KeyPair k = o.key(r, 0);
            const QString number = db::trimBlanks(o.text(r, 2));
            const QString debit = format::amount(o.cell(r, 4).toDouble());
            const bool dated = !o.cell(r, 3).isNull();
            // The time of day is dropped so that an order entered at 10:00 still equals the first
            // day. An order without a date gets a placeholder, and dated keeps it out of the
            // comparisons.
            const db::DateTime day = dated ? o.cell(r, 3).toDateTime().dateOnly() : db::DateTime{};
            const QString date = dated ? format::date(day) : QStringLiteral("no date");
            const QString order = QStringLiteral("opening order %1 (%2) of %3, debit %4").arg(number, keyText(k), date, debit);
            // The date alone is not enough: an order before the first day that the source lacks
            // was written by an earlier opening and is dealt with further down.
            if (dated && day < first && lastYears.contains(k)) {
                if (copied())
                    add(Level::Info, "opening order", keyText(k), debit,
                        QStringLiteral("the destination holds last year's %1: the deletion run removes it").arg(order));
                else
                    add(Level::Stop, "opening order", keyText(k), debit,
                        QStringLiteral("the destination holds last year's %1, as the source does: is it a copy of last year? A copied "
                                       "year is opened with the deletion run after it (scripts/year-opening --delete)")
                            .arg(order));
            } else if (opening_.run == Opening::DeletionOnly && dated && day == first && kept++ == 0) {
                add(Level::Info, "opening order", keyText(k), debit,
                    QStringLiteral("the destination holds this period's %1: the deletion run keeps it").arg(order));
            } else if (dated && day < first) {
                add(Level::Stop, "opening order", keyText(k), debit,
                    QStringLiteral("the destination holds an %1, which the source does not hold: an earlier opening dated in the "
                                   "period? A second opening would count everything twice")
                        .arg(order));
            } else {
                // Reached by what no earlier branch took: orders without a date, orders after the
                // first day, those on the first day when an opening is still to come, and a second
                // one on that day in a deletion-only run.
                add(Level::Stop, "opening order", keyText(k), debit,
                    QStringLiteral("the destination already holds %1: a second opening would count everything twice").arg(order));
            }
        }
        // Can be decided only after the loop. Deleting last year without an opening in place would
        // leave the new year with no balances to start from.
        if (opening_.run == Opening::DeletionOnly && kept == 0)
            add(Level::Stop, "opening order", format::date(first), QStringLiteral("0"),
                QStringLiteral("the destination holds no opening order of %1: the deletion alone is run after the opening")
                    .arg(format::date(first)));
    }

    db::Connection& src_;
    db::Transaction& tr1_;
    db::Connection& dst_;
    db::Transaction& tr2_;
    Period period_;
    Opening opening_;
    // Filled through add() alone and emptied by run().
    std::vector<Finding> found_;
};

} // namespace

// Does the checks without writing to a log, so a caller can examine the findings itself. The
// source comes first and the destination second; exchanged, the same selects would run and the
// findings would have the wrong meaning.
std::vector<Finding> preflight(db::Connection& src, db::Transaction& tr1, db::Connection& dst, db::Transaction& tr2,
                               const Period& period, const Opening& opening)
{
    return Check(src, tr1, dst, tr2, period, opening).run();
}

// Gives one line for each finding, in the order found, and a closing total that appears even with
// no findings: "total preflight: 0 stop, 0 warn, 0 info".
QStringList preflightLines(const std::vector<Finding>& findings)
{
    QStringList lines;
    // Indexed by the level's numeric value, so this relies on Stop, Warn and Info being 0, 1 and
    // 2. A further level would need a further place here and in the total.
    int counts[3] = {0, 0, 0};
    for (const Finding& f : findings) {
        lines << levelName(f.level) + QStringLiteral(": ") + f.text;
        ++counts[int(f.level)];
    }
    lines << QStringLiteral("total preflight: %1 stop, %2 warn, %3 info").arg(counts[0]).arg(counts[1]).arg(counts[2]);
    return lines;
}

namespace {
// Writes the findings to the console's log and returns nothing, so the operator has to read the
// lines: a stop among them throws no error here.
void logPreflight(db::Session& s, console::Console& c, const Opening& o)
{
    // The console has a Period type of its own; its two dates are copied into the one the checks
    // use.
    const console::Period period = console::period(c, QString(), QString());
    const Period p{period.first, period.last};
    c.log(QStringLiteral("Provera pre prenosa: %1 - %2").arg(format::date(p.first), format::date(p.last)));
    // db1 with tr1 is the source and db2 with tr2 the destination. Each connection has to go with
    // its own transaction.
    for (const QString& line : preflightLines(preflight(s.db1, s.tr1, s.db2, s.tr2, p, o)))
        c.log(line);
}
} // namespace

void runPreflight(db::Session& s, console::Console& c) { logPreflight(s, c, {}); }

void runCopiedPreflight(db::Session& s, console::Console& c)
{
    // The cut-off is taken from the form's field at the moment of the call. The kind Copied turns
    // on cutOff() and keptLastYearsStock() and leaves out the tests meant for a new year's empty
    // destination.
    logPreflight(s, c, {Opening::Copied, format::parseDate(c.text(QStringLiteral("Form4.MaskEdit1")))});
}

} // namespace reconcile
