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

inline QString invoice(int id, double remaining = 100)
{
    return QStringLiteral("insert into FAKTURE (FAK_BAZA, FAK_ID, FAK_KOM_BAZA, FAK_KOM_ID, FAK_IZNOS_FAKTURE, FAK_PREOSTALI_IZNOS, "
                          "FAK_IZJAVA) values (0, %1, 0, 1, 100, %2, 0)")
        .arg(id)
        .arg(remaining, 0, 'g', 17);
}

// A detail row of an invoice: STAVKEFAKTURE, PODACINAFAKTURI, ... by their prefix.
inline QString detail(const QString& table, const QString& prefix, int id, int invoiceId)
{
    return QStringLiteral("insert into %1 (%2_BAZA, %2_ID, %2_FAK_BAZA, %2_FAK_ID) values (0, %3, 0, %4)")
        .arg(table, prefix)
        .arg(id)
        .arg(invoiceId);
}

} // namespace cleanuptest
