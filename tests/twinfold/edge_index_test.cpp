/*
 * Checks CedgeIndex, which answers find(source, label, target) with the edge fact that was added
 * under that triple, or nullptr. Edges are built and connected at both ends first and only then
 * added. An edge whose target changes is added again to be found at its new end. Destroyed edges
 * are not returned, even though the index is never told of the destruction. The tests also cover
 * twenty thousand edges with every third destroyed, and a key function that gives every triple the
 * same value.
 */
#include "edge_index.h"

#include "facts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Creates an edge labelled label and attaches its source, then its target; it is entered in no
// index, so each test adds it itself.
CedgeFact *link(CsharedTexts &texts, const char *label, CinstanceFact *from, CinstanceFact *to)
{
    CedgeFact *e = new CedgeFact(texts, label);
    e->connectFrom(from);
    e->connectTo(to);
    return e;
}

}  // namespace

TEST(EdgeIndex, FindsAnEdgeByItsSourceLabelAndTarget)
{
    CsharedTexts texts;
    CedgeIndex index;
    CinstanceFact *a = new CinstanceFact("a");
    CinstanceFact *b = new CinstanceFact("b");
    // Lookups on an index that holds nothing answer nullptr.
    EXPECT_EQ(index.find(a, "call", b), nullptr);
    CedgeFact *call = link(texts, "call", a, b);
    // back has the same label with its ends swapped, so the direction of an edge is part of what
    // tells edges apart.
    CedgeFact *back = link(texts, "call", b, a);
    CedgeFact *use = link(texts, "use", a, b);
    for (CedgeFact *e : {call, back, use}) index.add(e);
    // Adding the same edge a second time leaves every lookup below unchanged.
    index.add(call);
    EXPECT_EQ(index.find(a, "call", b), call);
    EXPECT_EQ(index.find(b, "call", a), back);
    EXPECT_EQ(index.find(a, "use", b), use);
    EXPECT_EQ(index.find(a, "use", a), nullptr);
    // "cal" is a prefix of "call" yet finds nothing, so labels are matched whole.
    EXPECT_EQ(index.find(a, "cal", b), nullptr);
}

TEST(EdgeIndex, AMovedEdgeIsFoundUnderItsNewTargetOnlyAndADestroyedOneNowhere)
{
    CsharedTexts texts;
    CedgeIndex index;
    CinstanceFact *a = new CinstanceFact("a");
    CinstanceFact *b = new CinstanceFact("b");
    CinstanceFact *c = new CinstanceFact("c");
    CedgeFact *e = link(texts, "call", a, b);
    index.add(e);
    e->connectTo(c);
    // The edge is added again after its target changed; the lookup under the old target then
    // answers nullptr instead of the moved edge.
    index.add(e);
    EXPECT_EQ(index.find(a, "call", b), nullptr);
    EXPECT_EQ(index.find(a, "call", c), e);
    // Moved back, it is found under its first target again.
    e->connectTo(b);
    index.add(e);
    EXPECT_EQ(index.find(a, "call", b), e);
    // The index is not told of the destruction, yet neither target finds the edge afterwards.
    e->destroy();
    EXPECT_EQ(index.find(a, "call", b), nullptr);
    EXPECT_EQ(index.find(a, "call", c), nullptr);
}

TEST(EdgeIndex, ManyEdgesAcrossRebuilds)
{
    CsharedTexts texts;
    CedgeIndex index;
    CinstanceFact *hub = new CinstanceFact("hub");
    std::vector<CinstanceFact *> nodes;
    std::vector<CedgeFact *> edges;
    for (int i = 0; i < 20000; ++i) {
        nodes.push_back(new CinstanceFact(std::to_string(i).c_str()));
        // Labels alternate between "use" for even i and "call" for odd i, and each node has
        // exactly one edge from hub.
        edges.push_back(link(texts, i % 2 ? "call" : "use", hub, nodes.back()));
        index.add(edges.back());
        // Every third edge is destroyed at once: its slot turns stale.
        if (i % 3 == 0) edges.back()->destroy();
    }
    for (int i = 0; i < 20000; ++i) {
        CedgeFact *expected = i % 3 == 0 ? nullptr : edges[size_t(i)];
        EXPECT_EQ(index.find(hub, i % 2 ? "call" : "use", nodes[size_t(i)]), expected) << i;
        // The other label was never added for this node, so the lookup must miss whether or not
        // the edge was destroyed.
        EXPECT_EQ(index.find(hub, i % 2 ? "use" : "call", nodes[size_t(i)]), nullptr) << i;
    }
}

// Keys that collide in the table: only the nodes and the label tell the edges
// apart. Nodes with more edges out and in each than the index lists, so that
// every edge between them is held by the table, all under one key.
TEST(EdgeIndex, EdgesWhoseKeysCollideAreEachFoundAsThemselves)
{
    // With kListed at k, each node has k+2 edges out and k+2 in, self-loops included, so
    // (k+2)*(k+2) edges are added in all.
    constexpr int kNodes = int(CedgeIndex::kListed) + 2;
    CsharedTexts texts;
    // Every triple hashes to 7, so only the comparison of nodes and label can pick the right edge.
    CedgeIndex index([](const CinstanceFact *, const char *, const CinstanceFact *) { return uint32_t(7); });
    std::vector<CinstanceFact *> nodes;
    for (int i = 0; i < kNodes; ++i) nodes.push_back(new CinstanceFact(("n" + std::to_string(i)).c_str()));
    std::vector<std::vector<CedgeFact *>> calls(kNodes, std::vector<CedgeFact *>(kNodes));
    for (int from = 0; from < kNodes; ++from)
        for (int to = 0; to < kNodes; ++to) {
            calls[from][to] = link(texts, "call", nodes[from], nodes[to]);
            index.add(calls[from][to]);
        }
    EXPECT_GT(index.entered(), 0u);
    for (int from = 0; from < kNodes; ++from)
        for (int to = 0; to < kNodes; ++to) {
            EXPECT_EQ(index.find(nodes[from], "call", nodes[to]), calls[from][to]) << from << " " << to;
            // No "use" edge exists, so a lookup that matched the key value alone would fail here.
            EXPECT_EQ(index.find(nodes[from], "use", nodes[to]), nullptr) << from << " " << to;
        }
}
