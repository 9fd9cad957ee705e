#pragma once
// A console for command tests: it keeps every line, message and error it is
// given, and the controls with the main window's defaults.

#include "console/batchconsole.h"
#include "db/session.h"
#include "testdb.h"

#include <QStringList>
#include <cstdio>
#include <memory>

namespace testdb {

class RecordingConsole : public console::BatchConsole {
public:
    RecordingConsole() : console::BatchConsole(sink(), nullptr) {}

    QStringList lines;    // log pane
    QStringList messages; // end messages and message boxes
    QStringList errors;   // error boxes
    QStringList debugLines;
    QStringList windowLines; // "Form4: ..."
    QStringList modals;      // windows shown modally, in order
    int debugWindows = 0;    // debug windows opened

    void log(const QString& l) override { lines << l; }
    void clearLog() override { lines.clear(); }
    void message(const QString& t) override { messages << t; }
    void error(const QString& t) override { errors << t; }
    void newDebugWindow() override { ++debugWindows; }
    void debug(const QString& l) override { debugLines << l; }
    void windowLog(const QString& w, const QString& l) override { windowLines << w + QStringLiteral(": ") + l; }
    console::ModalResult showModal(const QString& w) override
    {
        modals << w;
        return console::BatchConsole::showModal(w);
    }

private:
    static std::FILE* sink()
    {
        static std::FILE* f = std::fopen("/dev/null", "w");
        return f;
    }
};

// A source and a destination database, each a fresh copy of the template,
// attached in-process the way the window attaches them.
struct TwoDatabases {
    TempDb sourceFile, destinationFile;
    std::unique_ptr<db::Session> session;
    RecordingConsole out;

    TwoDatabases() : TwoDatabases(QStringLiteral("UTF8"), QStringLiteral("UTF8")) {}
    // Databases created with the default sets `sourceSet` and `destinationSet`
    // (UTF8, WIN1250, NONE), attached with the sets the settings name for them
    // (empty: detect; a NONE database then refuses its texts).
    TwoDatabases(const QString& sourceSet, const QString& destinationSet, const QString& sourceCharset = {},
                 const QString& destinationCharset = {})
        : sourceFile(sourceSet), destinationFile(destinationSet)
    {
        db::ConnectionSettings s;
        s.sourceName = sourceFile.path();
        s.destinationName = destinationFile.path();
        s.user = QStringLiteral("SYSDBA");
        s.password = serverPassword();
        s.sourceCharset = sourceCharset;
        s.destinationCharset = destinationCharset;
        session = std::make_unique<db::Session>(s);
        session->attachDefaults(s);
    }
    // Runs a statement on the source and commits it (the fixture's data).
    void source(const QString& sql)
    {
        db::Statement st(QStringLiteral("fixture"), session->db1, session->tr1);
        st.setText(sql);
        st.execute();
        session->tr1.commitRetaining();
    }
    void destination(const QString& sql)
    {
        db::Statement st(QStringLiteral("fixture"), session->db2, session->tr2);
        st.setText(sql);
        st.execute();
        session->tr2.commitRetaining();
    }
    db::Value destinationScalar(const QString& sql)
    {
        db::Query q(QStringLiteral("check"), session->db2, session->tr2);
        q.setSelectSql(sql);
        q.open();
        return q.isEmpty() ? db::Value() : q.cell(0, 0);
    }
};

} // namespace testdb
