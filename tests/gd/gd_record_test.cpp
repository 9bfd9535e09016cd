// The typed record access: a node's record as one of the record types, given
// only where the index is in range and the node's kind holds that record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gd/record.h"
#include "text_graph.h"

namespace {

// Node 0 a declaration, 1 a constant, 2 a syntax arc, 3 a scope, 4 free; 5
// and -1 lie outside the graph.
constexpr const char *graph_text = R"(
0 function_decl
1 integer_cst low=7
2 cArcSon src=3 dest=0
3 cSystem
4 node_deleted
)";

struct record_case {
    const char *what;
    node_ptr node;
    bool common, decl, function_decl, gcc_const, integer_cst, dc_arc, dc_arc_syntax, dc_scope;
};

constexpr record_case cases[] = {
    {"a function declaration is a declaration", 0, true, true, true, false, false, false, false, false},
    {"an integer constant is a constant", 1, true, false, false, true, true, false, false, false},
    {"a syntax arc is an arc", 2, true, false, false, false, false, true, true, false},
    {"a system is a scope", 3, true, false, false, false, false, false, false, true},
    {"a free record holds no record", 4, false, false, false, false, false, false, false, false},
    {"an index past the last record", 5, false, false, false, false, false, false, false, false},
    {"no node", -1, false, false, false, false, false, false, false, false},
};

TEST(GdRecord, GivesARecordOnlyWhereTheNodesKindHoldsIt)
{
    gd_graph g = compile_text_graph(graph_text);
    for (const record_case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(record<gd_graph_common>(&g, c.node) != nullptr, c.common);
        EXPECT_EQ(record<t_gcc_decl>(&g, c.node) != nullptr, c.decl);
        EXPECT_EQ(record<t_function_decl>(&g, c.node) != nullptr, c.function_decl);
        EXPECT_EQ(record<t_gcc_const>(&g, c.node) != nullptr, c.gcc_const);
        EXPECT_EQ(record<t_integer_cst>(&g, c.node) != nullptr, c.integer_cst);
        EXPECT_EQ(record<t_dc_arc>(&g, c.node) != nullptr, c.dc_arc);
        EXPECT_EQ(record<t_dc_arc_syntax>(&g, c.node) != nullptr, c.dc_arc_syntax);
        EXPECT_EQ(record<t_dc_scope>(&g, c.node) != nullptr, c.dc_scope);
    }
    deallocate_gd_graph(g);
}

TEST(GdRecord, TheRecordIsTheNodesOwnRecord)
{
    gd_graph g = compile_text_graph(graph_text);
    EXPECT_EQ(record<t_integer_cst>(&g, 1)->low, 7);
    const gd_graph &cg = g;
    EXPECT_EQ(record<t_dc_arc>(&cg, 2)->dest, 0);
    record_of<t_dc_arc>(&g, 2).dest = 1;
    EXPECT_EQ(g.nodeBuffer[2].dc_arc.dest, 1);
    deallocate_gd_graph(g);
}

TEST(GdRecord, AKindCodeBeyondTheTableHoldsNoRecord)
{
    gd_graph g = compile_text_graph(graph_text);
    gd_init_kind(g.nodeBuffer[1].common, static_cast<gd_node_type>(NUM_NODES + 1));
    EXPECT_EQ(record<gd_graph_common>(&g, 1), nullptr);
    gd_init_kind(g.nodeBuffer[1].common, static_cast<gd_node_type>(0xffff));
    EXPECT_EQ(record<gd_graph_common>(&g, 1), nullptr);
    deallocate_gd_graph(g);
}

// A pattern that matches exactly the whole of `text`.
std::string whole(const std::string &text)
{
    std::string pattern = "^";
    for (char c : text) {
        if (strchr("\\.^$|()[]{}*+?", c)) pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

// The stop names the node, its kind or the graph's size, and the file (as it
// lies in the source tree) and line of the access that made it.
TEST(GdRecord, ARecordTheCallerWasSureOfStopsTheProgramWhenItIsNotThere)
{
    gd_graph g = compile_text_graph(graph_text);
    const gd_graph &cg = g;
    // An access through each of the two forms, each on a line of its own.
    auto arc_of = [&](node_ptr i) { record_of<t_dc_arc>(&g, i); };
    const int arc_of_line = __LINE__ - 1;
    auto arc_of_const = [&](node_ptr i) { record_of<t_dc_arc>(&cg, i); };
    const int arc_of_const_line = __LINE__ - 1;
    const std::string here = "tests/gd/gd_record_test.cpp:";
    const std::string at = ", at " + here + std::to_string(arc_of_line) + ".\n";
    const std::string at_const = ", at " + here + std::to_string(arc_of_const_line) + ".\n";
    struct {
        node_ptr node;
        std::string message;
    } cases[] = {
        {0, "Node 0 of kind function_decl has no t_dc_arc record"},
        {4, "Node 4 of kind node_deleted has no t_dc_arc record"},
        {9, "Node 9 is no node of the graph (it has 5 records)"},
        {-1, "Node -1 is no node of the graph (it has 5 records)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.node);
        EXPECT_EXIT(arc_of(c.node), testing::ExitedWithCode(1), whole(c.message + at));
        EXPECT_EXIT(arc_of_const(c.node), testing::ExitedWithCode(1), whole(c.message + at_const));
    }
    deallocate_gd_graph(g);
}

}  // namespace
