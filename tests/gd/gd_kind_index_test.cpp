// The records of a graph by kind: visits that go as a scan up the buffer
// would, and counts that stay exact through every change of kind the store
// makes.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "gd/graph.h"
#include "gd/kind_index.h"
#include "gd/kind_table.h"
#include "text_graph.h"

namespace {

// 200 integer constants, over a dozen blocks of the index, with goto
// statements at 3, 70 and 150.
gd_graph constants_with_gotos()
{
    std::string text;
    for (int i = 0; i < 200; i++)
        text += std::to_string(i) + (i == 3 || i == 70 || i == 150 ? " goto_stmt\n" : " integer_cst\n");
    return compile_text_graph(text);
}

struct visit_case {
    const char *name;
    // What the visit of record i does to the graph; false stops the visits.
    std::function<bool(gd_graph *g, node_ptr i)> act;
    std::vector<node_ptr> visited;  // in this order
    bool went_on;                   // the visits' result
};

const visit_case visit_cases[] = {
    {"Plain", [](gd_graph *, node_ptr) { return true; }, {3, 70, 150}, true},
    {"ARecordAheadInAnotherBlockTakesTheKind",
     [](gd_graph *g, node_ptr i) {
         if (i == 3) gd_set_kind(g, 100, gGOTO_STMT);
         return true;
     },
     {3, 70, 100, 150},
     true},
    {"ARecordAheadInTheSameBlockTakesTheKind",
     [](gd_graph *g, node_ptr i) {
         if (i == 3) gd_set_kind(g, 5, gGOTO_STMT);
         return true;
     },
     {3, 5, 70, 150},
     true},
    {"ARecordBehindTakesTheKind",
     [](gd_graph *g, node_ptr i) {
         if (i == 70) gd_clear_node(g, 10, gGOTO_STMT);
         return true;
     },
     {3, 70, 150},
     true},
    {"ARecordAheadLosesTheKind",
     [](gd_graph *g, node_ptr i) {
         if (i == 3) gd_set_kind(g, 70, gRETURN_STMT);
         return true;
     },
     {3, 150},
     true},
    {"ARecordAheadIsFreed",
     [](gd_graph *g, node_ptr i) {
         if (i == 70) gd_free_node(g, 150);
         return true;
     },
     {3, 70},
     true},
    {"ANodeMadeDuringTheVisitsTakesTheKind",
     [](gd_graph *g, node_ptr i) {
         if (i == 70) gd_clear_node(g, newNode(g), gGOTO_STMT);
         return true;
     },
     {3, 70, 150, 200},
     true},
    {"ACopyTakesTheKindOfItsSource",
     [](gd_graph *g, node_ptr i) {
         if (i == 3) gd_copy_record(g, 120, 70);
         return true;
     },
     {3, 70, 120, 150},
     true},
    {"TheVisitsStop", [](gd_graph *, node_ptr i) { return i != 70; }, {3, 70}, false},
};

void PrintTo(const visit_case &c, std::ostream *os)
{
    *os << c.name;
}

class KindIndexVisits : public testing::TestWithParam<visit_case> {};

TEST_P(KindIndexVisits, GoAsAScanUpTheBufferWould)
{
    gd_graph g = constants_with_gotos();
    // The first question makes the index; the second pass asks an index that
    // the first kept.
    EXPECT_EQ(gd_count_of_kinds(&g, {gGOTO_STMT}), 3u);
    std::vector<node_ptr> visited;
    const bool went_on = gd_for_each_of_kinds(&g, {gGOTO_STMT}, [&](node_ptr i) {
        visited.push_back(i);
        return GetParam().act(&g, i);
    });
    EXPECT_EQ(visited, GetParam().visited);
    EXPECT_EQ(went_on, GetParam().went_on);

    std::vector<node_ptr> scanned;
    for (node_ptr i = 0; node_valid(&g, i); i++)
        if (kind_of(&g, i) == gGOTO_STMT) scanned.push_back(i);
    std::vector<node_ptr> again;
    gd_for_each_of_kinds(&g, {gGOTO_STMT}, [&](node_ptr i) { again.push_back(i); });
    EXPECT_EQ(again, scanned);
    EXPECT_EQ(gd_count_of_kinds(&g, {gGOTO_STMT}), scanned.size());
    deallocate_gd_graph(g);
}

INSTANTIATE_TEST_SUITE_P(Cases, KindIndexVisits, testing::ValuesIn(visit_cases),
                         [](const testing::TestParamInfo<visit_case> &c) {
                             return std::string(c.param.name);
                         });

// A kind in every other record is visited by reading every record, in the
// same order and with the same records made or converted ahead included.
TEST(KindIndex, AKindThatIsEverywhereIsVisitedAsAScanWould)
{
    std::string text;
    for (int i = 0; i < 40; i++) text += std::to_string(i) + (i % 2 == 0 ? " goto_stmt\n" : " integer_cst\n");
    gd_graph g = compile_text_graph(text);
    std::vector<node_ptr> visited;
    gd_for_each_of_kinds(&g, {gGOTO_STMT}, [&](node_ptr i) {
        visited.push_back(i);
        if (i == 4) {
            gd_set_kind(&g, 9, gGOTO_STMT);
            gd_set_kind(&g, 1, gGOTO_STMT);
            gd_set_kind(&g, 20, gRETURN_STMT);
            gd_clear_node(&g, newNode(&g), gGOTO_STMT);
        }
    });
    std::vector<node_ptr> expected = {0, 2, 4, 6, 8, 9};
    for (node_ptr i = 10; i < 40; i += 2)
        if (i != 20) expected.push_back(i);
    expected.push_back(40);
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(gd_count_of_kinds(&g, {gGOTO_STMT}), 22u);
    deallocate_gd_graph(g);
}

TEST(KindIndex, AKindThatIsNowhereIsNeverVisited)
{
    gd_graph g = constants_with_gotos();
    int visits = 0;
    EXPECT_TRUE(gd_for_each_of_kinds(&g, {gIF_STMT, gSWITCH_STMT}, [&](node_ptr) { visits++; }));
    EXPECT_EQ(visits, 0);
    EXPECT_EQ(gd_count_of_kinds(&g, {gIF_STMT, gSWITCH_STMT}), 0u);
    deallocate_gd_graph(g);
}

// Kind codes beyond the table count as one, and sets built from a class or a
// record type hold the kinds they name.
TEST(KindIndex, SetsOfKinds)
{
    gd_graph g = compile_text_graph("0 integer_cst\n1 integer_cst\n2 real_cst\n");
    gd_init_kind(g.nodeBuffer[1].common, gd_node_type(NUM_NODES + 7));
    gd_init_kind(g.nodeBuffer[2].common, gd_node_type(0xffff));
    EXPECT_EQ(gd_count_of_kinds(&g, {gd_node_type(NUM_NODES)}), 2u);
    EXPECT_EQ(gd_count_of_kinds(&g, {gINTEGER_CST}), 1u);
    deallocate_gd_graph(g);

    constexpr gd_kind_set operators = gd_kind_set::holding<t_dc_operator>();
    EXPECT_TRUE(operators.has(dC_OPERATOR));
    EXPECT_FALSE(operators.has(dC_ARC_OPD));
    constexpr gd_kind_set arcs = gd_kind_set::where(is_arc_kind);
    for (int k = 0; k <= NUM_NODES; k++) EXPECT_EQ(arcs.has(k), is_arc_kind(k)) << k;
}

// The counts and the visits after a long run of the store's changes of kind,
// against a count and a scan of the records themselves.
TEST(KindIndex, StaysExactThroughEveryChangeOfKind)
{
    gd_graph g = constants_with_gotos();
    const gd_node_type kinds[] = {gINTEGER_CST, gGOTO_STMT, gIF_STMT, dC_ARC_SON, dC_OPERATOR};
    EXPECT_EQ(gd_count_of_kinds(&g, {gINTEGER_CST}), 197u);
    std::mt19937 random(7);
    auto any = [&](uint32_t n) { return node_ptr(random() % n); };
    auto check = [&](int step) {
        for (gd_node_type k : kinds) {
            std::vector<node_ptr> scanned;
            for (node_ptr i = 0; node_valid(&g, i); i++)
                if (kind_of(&g, i) == k) scanned.push_back(i);
            std::vector<node_ptr> visited;
            gd_for_each_of_kinds(&g, {k}, [&](node_ptr i) { visited.push_back(i); });
            ASSERT_EQ(visited, scanned) << "kind " << gd_kind_name(k) << " after step " << step;
            ASSERT_EQ(gd_count_of_kinds(&g, {k}), scanned.size()) << gd_kind_name(k) << " after " << step;
        }
        std::vector<node_ptr> free;
        for (node_ptr i = 0; node_valid(&g, i); i++)
            if (kind_of(&g, i) == NODE_DELTED) free.push_back(i);
        ASSERT_EQ(gd_count_of_kinds(&g, {NODE_DELTED}), free.size()) << "after step " << step;
    };
    for (int step = 0; step < 3000; step++) {
        const gd_node_type k = kinds[random() % std::size(kinds)];
        switch (random() % 6) {
        case 0: gd_clear_node(&g, newNode(&g), k); break;
        case 1: gd_set_kind(&g, any(g.curNodePos), k); break;
        case 2: gd_clear_node(&g, any(g.curNodePos), k); break;
        case 3: gd_free_node(&g, any(g.curNodePos)); break;
        case 4: gd_copy_record(&g, any(g.curNodePos), any(g.curNodePos)); break;
        case 5: gd_graph_scale(&g, 1.0f, 1.0f, 1.01f); break;
        }
        if (step % 100 == 0) check(step);
    }
    check(3000);
    deallocate_gd_graph(g);
}

}  // namespace
