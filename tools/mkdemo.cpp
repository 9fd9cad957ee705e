#include "demo_db.h"
#include "db/error.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
using namespace mkdemo;
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
    QString p = "/tmp/mkbench/x.fdb";
    QFile::remove(p);
    QElapsedTimer t; t.start();
    createDatabase(p);
    setForcedWrites(p, false);
    runScript(p, MKDEMO_SCHEMA_DIR "/accounting.sql");
    printf("schema %lld ms\n", t.elapsed()); t.restart();
    bool trig = argc > 1;
    {
    Attachment a(p);
    if (!trig) { a.exec("alter trigger DNEVNIK_BI inactive"); a.commit(); }
    if (qEnvironmentVariableIsSet("NOIDX")) { a.exec("alter index DNEVNIK_DNN inactive"); a.exec("alter index DNEVNIK_ANALITIKA inactive"); a.exec("alter index IDENTIFIKATORI_ID_DESC inactive"); a.commit(); }
    Table dne(a.db, a.tr, a.batch, "DNEVNIK", {"DNE_BAZA","DNE_ID","DNE_DNN_BAZA","DNE_DNN_ID","DNE_ANALITIKA_BAZA","DNE_ANALITIKA_ID","DNE_SIFRA_BAZA","DNE_SIFRA_ID","DNE_DUGUJE","DNE_POTRAZUJE","DNE_OPIS","DNE_OBRADJENO","DNE_RAJ_BAZA","DNE_RAJ_ID"});
    for (int i = 0; i < 200000; ++i)
        dne.insert({0, 1000 + i, 0, 300000 + i / 3, 0, 7 + i % 50, db::Value(), db::Value(), double(i) / 100.0, db::Value(), QStringLiteral("opis reda"), 1, db::Value(), db::Value()});
    a.commit();
    printf("rows %lld ms\n", t.elapsed());
    if (qEnvironmentVariableIsSet("NOIDX")) { a.exec("alter index DNEVNIK_DNN active"); a.exec("alter index DNEVNIK_ANALITIKA active"); a.exec("alter index IDENTIFIKATORI_ID_DESC active"); a.commit(); }
    a.close();
    }
    printf("200k rows %lld ms\n", t.elapsed());
    } catch (const std::exception& e) { fprintf(stderr, "%s\n", e.what()); return 1; }
}
