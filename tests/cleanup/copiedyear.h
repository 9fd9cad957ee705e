#pragma once
// A destination copied from last year, in miniature, and a console that keeps
// what the deletion window shows: phase texts, bar steps, memo lines and
// message boxes in the order they came.

#include "support/recordingconsole.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <ostream>

// Readable values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace cleanuptest {

struct Form4Console : testdb::RecordingConsole {
    QStringList phases;               // Label5, in order
    QStringList events;               // "memo: ..." and "message: ..." in order
    QHash<QString, int> steps;        // progressStep calls per bar
    QHash<QString, int> lastRow;      // the row the last step of a bar reported
    std::function<void(const QString&)> onMessage;

    void setText(const QString& control, const QString& value) override
    {
        if (control == QLatin1String("Form4.Label5"))
            phases << value;
        RecordingConsole::setText(control, value);
    }
    void progressStep(const QString& bar, const QString& counter, int row, int count) override
    {
        ++steps[bar];
        lastRow[bar] = row;
        RecordingConsole::progressStep(bar, counter, row, count);
    }
    void windowLog(const QString& w, const QString& l) override
    {
        events << QStringLiteral("memo: ") + l;
        RecordingConsole::windowLog(w, l);
    }
    void message(const QString& t) override
    {
        events << QStringLiteral("message: ") + t;
        if (onMessage)
            onMessage(t);
        RecordingConsole::message(t);
    }
    QStringList questions; // the confirmation boxes, answered as setAnswer says
    console::ModalResult confirm(const QString& t) override
    {
        questions << t;
        events << QStringLiteral("confirm: ") + t;
        return RecordingConsole::confirm(t);
    }
        QStringList memo() const
    {
        QStringList m;
        for (const QString& l : windowLines)
            m << l.mid(QStringLiteral("Form4: ").size());
        return m;
    }
};

struct Destination {
    testdb::TwoDatabases t;
    Form4Console out;

    db::Session& s() { return *t.session; }

    // Runs the statements in tr2 and commits them.
    void exec(std::initializer_list<QString> statements)
    {
        db::Statement st(QStringLiteral("fixture"), t.session->db2, t.session->tr2);
        for (const QString& sql : statements) {
            st.setText(sql);
            st.execute();
        }
        t.session->tr2.commitRetaining();
    }
    // What tr2 sees, pending work included.
    std::int64_t pending(const QString& sql) { return t.destinationScalar(sql).toInt(); }
    // What another attachment sees: committed work only.
    std::int64_t committed(const QString& sql)
    {
        testdb::Session other(t.destinationFile.path());
        return other.scalar(sql).toInt();
    }
    // Deletes of the rows matching `condition` (on OLD) fail with an exception.
    void refuseDelete(const QString& table, const QString& condition)
    {
        exec({QStringLiteral("create or alter exception NO_DELETE 'refused'")});
        exec({QStringLiteral("create trigger %1_BD for %1 before delete as begin if (%2) then exception NO_DELETE; end")
                  .arg(table, condition)});
    }
    // How many of the 55 insert triggers are inactive.
    static QString inactiveTriggers()
    {
        return QStringLiteral("select count(*) from rdb$triggers where trim(rdb$trigger_name) like '%\\_BI' escape '\\' "
                              "and rdb$trigger_inactive = 1");
    }
};

// Rows dated before the cut-off 01.01.2022, on it and after it.
inline const QString Old = QStringLiteral("'15.06.2021'");
inline const QString On = QStringLiteral("'01.01.2022'");
inline const QString New = QStringLiteral("'10.01.2022'");

inline QString document(int id, const QString& date, int type, int baza = 0)
{
    return QStringLiteral("insert into DOKUMENTI (DOK_BAZA, DOK_ID, DOK_TIP_BAZA, DOK_TIP_ID, DOK_BROJ, DOK_DATUM, DOK_ZAKLJUCEN) "
                          "values (%1, %2, 0, %3, 'D%2', %4, 0)")
        .arg(baza)
        .arg(id)
        .arg(type)
        .arg(date);
}

inline QString invoice(int id, double remaining = 100, int baza = 0)
{
    return QStringLiteral("insert into FAKTURE (FAK_BAZA, FAK_ID, FAK_KOM_BAZA, FAK_KOM_ID, FAK_IZNOS_FAKTURE, FAK_PREOSTALI_IZNOS, "
                          "FAK_IZJAVA) values (%3, %1, 0, 1, 100, %2, 0)")
        .arg(id)
        .arg(remaining, 0, 'g', 17)
        .arg(baza);
}

// A detail row of an invoice: STAVKEFAKTURE, PODACINAFAKTURI, ... by their
// prefix; the row and its invoice of database `baza`.
inline QString detail(const QString& table, const QString& prefix, int id, int invoiceId, int baza = 0)
{
    return QStringLiteral("insert into %1 (%2_BAZA, %2_ID, %2_FAK_BAZA, %2_FAK_ID) values (%5, %3, %5, %4)")
        .arg(table, prefix)
        .arg(id)
        .arg(invoiceId)
        .arg(baza);
}

// A row of the kinds below, by its key pair.
struct KeyedRow {
    const char* table;
    const char* prefix; // of its *_BAZA and *_ID columns
    int id;
};
inline QString countOf(const KeyedRow& r, int baza)
{
    return QStringLiteral("select count(*) from %1 where %2_ID = %3 and %2_BAZA = %4")
        .arg(QLatin1String(r.table), QLatin1String(r.prefix))
        .arg(r.id)
        .arg(baza);
}

// Last year's rows of database 2 beside the new year's of database 0 under the
// same ids, one of each kind the deletion run deletes row by row: the order
// (2, 900) dated before the cut-off with its link 910, journal row 930 and
// invoice 920 with every detail; the bank statement 940 with its line 941 and
// payment 942 (a statement document the run deletes); and under base 0 the new
// order 901 with the same ids. The run must take the first and keep the second.
inline const KeyedRow SharedIdRows[] = {
    {"DOKUMENTINANALOGU", "DNN", 910}, {"DNEVNIK", "DNE", 930}, {"DOKUMENTI", "DOK", 920}, {"FAKTURE", "FAK", 920},
    {"STAVKEFAKTURE", "STF", 921}, {"PODACINAFAKTURI", "PNF", 922}, {"UPLATEPOFAKTURI", "UPF", 923},
    {"OTPREMNICEZAFAKTURU", "OZF", 924}, {"STAVKEOBRACUNAKAMATE", "SOK", 925}, {"OBRACUNKAMATE", "OBK", 920},
    {"PROMENESALDA", "PRS", 926}, {"DOKUMENTI", "DOK", 940}, {"IZVODI", "IZV", 940}, {"STAVKEIZVODA", "STI", 941}, {"UPLATE", "UPL", 942},
};

inline void sharedIds(Destination& d)
{
    for (const int b : {2, 0}) {
        const QString date = b == 0 ? New : Old;
        const int order = b == 0 ? 901 : 900;
        d.exec({QStringLiteral("insert into NALOZI (NAL_BAZA, NAL_ID, NAL_TIP_NALOGA, NAL_BROJ, NAL_DATUM, NAL_OPIS) values (%1, %2, 1, 'N', %3, 'n')")
                    .arg(b).arg(order).arg(date),
                document(920, date, 15, b), document(940, date, 18, b),
                QStringLiteral("insert into DOKUMENTINANALOGU (DNN_BAZA, DNN_ID, DNN_NALOG_BAZA, DNN_NALOG_ID, DNN_DOKUMENT_BAZA, "
                               "DNN_DOKUMENT_ID) values (%1, 910, %1, %2, %1, 920)").arg(b).arg(order),
                QStringLiteral("insert into DNEVNIK (DNE_BAZA, DNE_ID, DNE_DNN_BAZA, DNE_DNN_ID, DNE_ANALITIKA_BAZA, DNE_ANALITIKA_ID, "
                               "DNE_DUGUJE, DNE_OBRADJENO) values (%1, 930, %1, 910, 0, 1, 10, 0)").arg(b),
                invoice(920, 100, b), detail(QStringLiteral("STAVKEFAKTURE"), QStringLiteral("STF"), 921, 920, b),
                detail(QStringLiteral("PODACINAFAKTURI"), QStringLiteral("PNF"), 922, 920, b),
                detail(QStringLiteral("UPLATEPOFAKTURI"), QStringLiteral("UPF"), 923, 920, b),
                detail(QStringLiteral("OTPREMNICEZAFAKTURU"), QStringLiteral("OZF"), 924, 920, b),
                detail(QStringLiteral("STAVKEOBRACUNAKAMATE"), QStringLiteral("SOK"), 925, 920, b),
                QStringLiteral("insert into OBRACUNKAMATE (OBK_BAZA, OBK_ID) values (%1, 920)").arg(b),
                QStringLiteral("insert into PROMENESALDA (PRS_BAZA, PRS_ID, PRS_DOK_BAZA, PRS_DOK_ID) values (%1, 926, %1, 920)").arg(b),
                QStringLiteral("insert into IZVODI (IZV_BAZA, IZV_ID) values (%1, 940)").arg(b),
                QStringLiteral("insert into STAVKEIZVODA (STI_BAZA, STI_ID, STI_IZV_BAZA, STI_IZV_ID) values (%1, 941, %1, 940)").arg(b),
                QStringLiteral("insert into UPLATE (UPL_BAZA, UPL_ID, UPL_STI_BAZA, UPL_STI_ID) values (%1, 942, %1, 941)").arg(b)});
    }
}

} // namespace cleanuptest
