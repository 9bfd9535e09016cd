/*
 * Tests CnodeNames, which maps a name's hash to nodes: insert takes a hash and a node, and find
 * takes a hash and a predicate that picks the wanted node among those entered under it. The tests
 * check that a node is found right after it is entered, across batches of kBatch, that lookups
 * stay exact as the filter grows, and that the predicate separates nodes sharing one hash.
 */
#include "node_names.h"

#include "facts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A node paired with the hash of its name, so that insert and later lookups use the same hash.
struct Cnamed {
    CinstanceFact *m_pNode;
    uint32_t m_hash;
};

Cnamed make(const std::string &name)
{
    return {new CinstanceFact(name.c_str()), hashText(name.c_str())};
}

// The name's hash selects the entries and the string comparison picks the node; no match gives
// nullptr.
CinstanceFact *lookUp(CnodeNames &names, const std::string &name)
{
    return names.find(hashText(name.c_str()), [&](const CinstanceFact *node) {
        return std::strcmp(node->name(), name.c_str()) == 0;
    });
}

}  // namespace

TEST(NodeNames, ANodeIsFoundFromItsEntryOnWhetherItWaitsOrNot)
{
    CnodeNames names;
    std::vector<Cnamed> made;
    // 3 * kBatch + 5 fills three whole batches and leaves five over, so lookups are checked at
    // every batch boundary and in a partial batch.
    for (size_t i = 0; i < 3 * CnodeNames::kBatch + 5; ++i) {
        made.push_back(make("n" + std::to_string(i)));
        EXPECT_EQ(lookUp(names, "n" + std::to_string(i)), nullptr) << i;
        names.insert(made.back().m_hash, made.back().m_pNode);
        // Found at once, and so is every node entered before it.
        for (size_t j = 0; j <= i; ++j)
            EXPECT_EQ(lookUp(names, "n" + std::to_string(j)), made[j].m_pNode) << i;
    }
}

TEST(NodeNames, EveryNodeIsFoundAsTheFilterGrowsAndNoOtherName)
{
    CnodeNames names;
    const size_t firstWords = names.filterWords();
    constexpr int kNodes = 100000;
    std::vector<Cnamed> made;
    for (int i = 0; i < kNodes; ++i) {
        made.push_back(make("@" + std::to_string(i)));
        names.insert(made.back().m_hash, made.back().m_pNode);
    }
    // The filter's growth is seen only through its word count, which 100000 inserts must raise.
    EXPECT_GT(names.filterWords(), firstWords);
    EXPECT_EQ(names.size(), size_t(kNodes));
    for (int i = 0; i < kNodes; ++i)
        ASSERT_EQ(lookUp(names, "@" + std::to_string(i)), made[size_t(i)].m_pNode) << i;
    // Names never entered are none, those the filter lets through included.
    for (int i = kNodes; i < 2 * kNodes; ++i) ASSERT_EQ(lookUp(names, "@" + std::to_string(i)), nullptr) << i;
}

TEST(NodeNames, NamesUnderOneHashAreToldApartByTheirNodes)
{
    CnodeNames names;
    CinstanceFact *a = new CinstanceFact("a");
    CinstanceFact *b = new CinstanceFact("b");
    // Both nodes go under hash 7, so only the predicate can tell them apart.
    names.insert(7, a);
    names.insert(7, b);
    auto named = [&](const char *name) {
        return names.find(7, [&](const CinstanceFact *node) { return std::strcmp(node->name(), name) == 0; });
    };
    EXPECT_EQ(named("a"), a);
    EXPECT_EQ(named("b"), b);
    EXPECT_EQ(named("c"), nullptr);
}
