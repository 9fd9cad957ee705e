// The end-of-work buttons through the command table, as a click runs them.
#include "app/commands.h"
#include "support/recordingconsole.h"

#include <gtest/gtest.h>

using testdb::TwoDatabases;

namespace {
void click(TwoDatabases& t, const char* handler)
{
    const app::Command* c = app::findCommand(QString::fromLatin1(handler));
    ASSERT_NE(c, nullptr) << handler;
    EXPECT_TRUE(app::runCommand(*c, *t.session, t.out)) << t.out.errors.join(QLatin1Char('\n')).toStdString();
}
std::int64_t generator(TwoDatabases& t) { return t.destinationScalar(QStringLiteral("select gen_id(IDGEN, 0) from rdb$database")).toInt(); }
} // namespace

TEST(EndOfWork, CommitResynchronisesWithoutAMarkerSetGeneratorShowsOne)
{
    TwoDatabases t;
    t.destination(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_ID, SIF_SIFRA, SIF_NAZIV) values (3, 812, 'K', 'n')"));
    t.destination(QStringLiteral("set generator IDGEN to 5000"));
    click(t, "BitBtn3Click");
    EXPECT_EQ(generator(t), 812);
    EXPECT_EQ(t.out.text(QStringLiteral("Panel8")), QStringLiteral("0"));
    click(t, "Button22Click");
    EXPECT_EQ(t.out.text(QStringLiteral("Panel8")), QStringLiteral("1"));
    EXPECT_TRUE(t.out.lines.isEmpty());
    EXPECT_TRUE(t.out.messages.isEmpty());
}

TEST(EndOfWork, RollbackUndoesSinceTheLastCommitButKeepsDrawnValues)
{
    TwoDatabases t;
    db::Session& s = *t.session;
    s.work2.setText(QStringLiteral("insert into SIFRE (SIF_BAZA, SIF_SIFRA, SIF_NAZIV) values (0, 'A', 'drawn by the trigger')"));
    s.work2.execute();
    const std::int64_t drawn = generator(t);
    click(t, "BitBtn2Click");
    EXPECT_EQ(t.destinationScalar(QStringLiteral("select count(*) from SIFRE")).toInt(), 0);
    EXPECT_EQ(generator(t), drawn);
    EXPECT_TRUE(s.tr2.isActive());
}

TEST(EndOfWork, ACommandOnADetachedDestinationEndsInTheErrorBox)
{
    TwoDatabases t;
    t.session->db2.detach();
    t.session->db2.setDatabaseName(QStringLiteral("/no/such/year.fdb"));
    EXPECT_FALSE(app::runCommand(*app::findCommand(QStringLiteral("BitBtn2Click")), *t.session, t.out));
    ASSERT_EQ(t.out.errors.size(), 1);
}
