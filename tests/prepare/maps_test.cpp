// The identifier maps: first match by code, then destination id, then
// source id; add only when nothing matches; three maps that never mix.
#include "prepare/maps.h"

#include <gtest/gtest.h>

#include <vector>

using prepare::Maps;

namespace {
enum class Map { Ana, Kom, Rob };
enum class Op { Add, Lookup };

// One call on one of the maps. An empty code and a destination of -1 mean "not given", and the
// search then passes on to the next argument.
struct Step {
    Op op;
    Map map;
    const char* code;
    int destination;
    int source;
    int expected = 0; // lookups: the index found, -1 for none
};

struct Case {
    const char* what;
    std::vector<Step> steps;
    int anaSize, komSize, robSize;
};

// An add is followed by a lookup with the same arguments. Its result means nothing for adds, since
// codes are not stored, and the caller drops it.
int run(Maps& m, const Step& s)
{
    const QString code = QString::fromUtf8(s.code);
    switch (s.map) {
    case Map::Ana:
        if (s.op == Op::Add)
            m.dodajuniz(code, s.destination, s.source);
        return m.Postojiunizu(code, s.destination, s.source);
    case Map::Kom:
        if (s.op == Op::Add)
            m.dodajkom(code, s.destination, s.source);
        return m.Postojikom(code, s.destination, s.source);
    case Map::Rob:
        if (s.op == Op::Add)
            m.dodajRob(code, s.destination, s.source);
        return m.PostojiRoba(code, s.destination, s.source);
    }
    // Reached by none of the three maps. The value is neither an index nor the -1 of a failed
    // lookup, so it could not pass for a result.
    return -2;
}
} // namespace

TEST(IdentifierMaps, LookupAndAddFollowTheFirstArgumentGiven)
{
    // Only the first argument given decides, for adds as for lookups. After "" 10/5, adding ""
    // 10/6 is skipped because destination 10 exists, though source 6 is new. Adding "" 11/5 is
    // accepted because 11 is new, though source 5 is not. A code that is given matches nothing, so
    // such an add always appends. Sizes are in the order analytic, kom, rob; the analytic one
    // starts at 1 for its built-in entry.
    const Case cases[] = {
        {"before any preparation only source id 0 of the analytic map translates",
         {{Op::Lookup, Map::Ana, "", -1, 0, 0},
          {Op::Lookup, Map::Ana, "", -1, 5, -1},
          {Op::Lookup, Map::Kom, "", -1, 0, -1},
          {Op::Lookup, Map::Rob, "", -1, 0, -1}},
         1, 0, 0},
        {"the same non-empty code twice leaves two equal entries; the first answers",
         {{Op::Add, Map::Rob, "R1", 10, 5}, {Op::Add, Map::Rob, "R1", 10, 5}, {Op::Lookup, Map::Rob, "", -1, 5, 0}},
         1, 0, 2},
        {"an empty code skips an add whose destination id is already there",
         {{Op::Add, Map::Rob, "", 10, 5}, {Op::Add, Map::Rob, "", 10, 6}, {Op::Lookup, Map::Rob, "", -1, 6, -1}},
         1, 0, 1},
        {"an empty code and destination -1 skip an add whose source id is already there",
         {{Op::Add, Map::Kom, "", -1, 5}, {Op::Add, Map::Kom, "", -1, 5}, {Op::Lookup, Map::Kom, "", -1, 5, 0}},
         1, 1, 0},
        {"codes are never stored, so a lookup by code finds nothing; by destination id it ignores the source id",
         {{Op::Add, Map::Kom, "K1", 10, 1}, {Op::Lookup, Map::Kom, "K1", -1, 1, -1}, {Op::Lookup, Map::Kom, "", 10, 99, 0}},
         1, 1, 0},
        {"a later entry of the same source id never answers",
         {{Op::Add, Map::Rob, "", 10, 5}, {Op::Add, Map::Rob, "", 11, 5}, {Op::Lookup, Map::Rob, "", -1, 5, 0},
          {Op::Lookup, Map::Rob, "", 11, 0, 1}},
         1, 0, 2},
        {"two source ids may share a destination id",
         {{Op::Add, Map::Ana, "2020", 10, 1}, {Op::Add, Map::Ana, "2021", 10, 2}, {Op::Lookup, Map::Ana, "", -1, 1, 1},
          {Op::Lookup, Map::Ana, "", -1, 2, 2}},
         3, 0, 0},
        {"the analytic map's empty first entry holds destination id 0 and source id 0",
         {{Op::Add, Map::Ana, "", 0, 9}, {Op::Add, Map::Ana, "", -1, 0}, {Op::Lookup, Map::Ana, "", -1, 9, -1}},
         1, 0, 0},
        {"the maps never answer for each other",
         {{Op::Add, Map::Kom, "K7", 70, 7}, {Op::Lookup, Map::Rob, "", -1, 7, -1}, {Op::Lookup, Map::Ana, "", -1, 7, -1},
          {Op::Add, Map::Rob, "", 70, 8}, {Op::Lookup, Map::Rob, "", 70, 0, 0}},
         1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh maps for each case, so the expected indexes count from an empty state.
        Maps m;
        for (const Step& s : c.steps)
            if (s.op == Op::Lookup)
                EXPECT_EQ(run(m, s), s.expected) << s.code << " " << s.destination << " " << s.source;
            else
                run(m, s);
        // The sizes show whether an add was skipped, which a lookup alone cannot: it would find
        // the earlier entry either way.
        EXPECT_EQ(m.ana.size(), c.anaSize);
        EXPECT_EQ(m.kom.size(), c.komSize);
        EXPECT_EQ(m.rob.size(), c.robSize);
    }
}

// The built-in analytic entry is marked as not added, in contrast to one that came through
// dodajuniz. The code passed in is dropped, and the ids form keys with database number 0.
TEST(IdentifierMaps, EntriesKeepWhatWasAddedInOrder)
{
    Maps m;
    EXPECT_EQ(m.ana.at(0).sourceId, 0);
    EXPECT_EQ(m.ana.at(0).destinationId, 0);
    EXPECT_TRUE(m.ana.at(0).code.isEmpty());
    EXPECT_FALSE(m.ana.at(0).added);
    m.dodajuniz(QStringLiteral("202001"), 4100, 17);
    const prepare::TAnaClan& e = m.ana.at(1);
    EXPECT_EQ(e.sourceId, 17);
    EXPECT_EQ(e.destinationId, 4100);
    EXPECT_TRUE(e.code.isEmpty());
    EXPECT_TRUE(e.added);
    EXPECT_EQ(m.ana.translate({0, 17}), (prepare::Key{0, 4100}));
    EXPECT_EQ(m.ana.translate({0, 0}), (prepare::Key{0, 0}));
    // An unknown source id gives an empty optional, which stays distinct from the valid
    // translation of 0 to 0.
    EXPECT_EQ(m.ana.translate({0, 18}), std::nullopt);
}

TEST(IdentifierMaps, AHundredThousandGoodsTwiceKeepTheirFirstTranslation)
{
    // A second run appends every pair again; lookups must not scan for it.
    Maps m;
    const int goods = 100000;
    // The second run shifts each destination id by one, so source 5 gets 1000005 first and 1000006
    // later. A lookup that answered with the later entry would show at once.
    for (int run = 0; run < 2; ++run)
        for (int i = 0; i < goods; ++i)
            m.dodajRob(QStringLiteral("R"), 1000000 + i + run, i);
    // Every add carries a code, so none is skipped and the repeated pairs double the size.
    ASSERT_EQ(m.rob.size(), 2 * goods);
    for (int i = 0; i < goods; i += 997)
        EXPECT_EQ(m.rob.translate({0, i}), (prepare::Key{0, 1000000 + i}));
    // Destination 1099999 occurs twice: at index 99999 from the first run and at 199998 from the
    // second, where source 99998 was shifted. The lower index must answer, and source -5 is
    // ignored because a destination is given.
    EXPECT_EQ(m.PostojiRoba(QString(), 1000000 + goods - 1, -5), goods - 1); // the first run's last good, not the second's
    // Source ids end at 99999, so 100000 is the first one not found.
    EXPECT_EQ(m.PostojiRoba(QString(), -1, goods), -1);
}
