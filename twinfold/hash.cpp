/*
 * Implements the node tables. CtableCounts keeps the schema, instance and total counts, cautioning
 * on standard error as the total grows. Its checksum folds a name's bytes into 32 bits and masks
 * them to a slot. Chash owns a calloc'd slot array and pushes each added node onto the head of its
 * slot's chain through m_pHashNext. init must come before add; discard frees the array, and both
 * init and the destructor call it.
 */
#include "hash.h"

#include "arena.h"
#include "facts.h"

#include <cstdio>
#include <cstdlib>

int nodeCategory(const CinstanceFact *node)
{
    return node->isSchema() ? kCategorySchema : kCategoryInstance;
}

void CtableCounts::reset(uint64_t slots)
{
    m_schemaCount = m_instanceCount = m_totalCount = 0;
    m_slotCount = slots;
    m_caution = slots;
}

void CtableCounts::count(const CinstanceFact *node)
{
    if (node->isSchema())
        ++m_schemaCount;
    else
        ++m_instanceCount;
    ++m_totalCount;
    if (m_totalCount == m_caution) {
        std::fprintf(stderr, "Caution: Added %u nodes to hash table\n", m_totalCount);
        // Each caution is a slot count apart: with 1024 slots, at 1024, 2048, 3072 nodes.
        m_caution += m_slotCount;
    }
}

void Chash::init(int bits)
{
    discard();
    for (;;) {
        // Halving below 0 bits, or asking for more than 2^40 slots, ends the program as out of
        // memory.
        if (bits < 0 || bits > 40) abort_outofmemory();
        uint64_t slots = uint64_t(1) << bits;
        m_ppSlots = static_cast<CinstanceFact **>(std::calloc(slots, sizeof(CinstanceFact *)));
        if (m_ppSlots != nullptr) {
            reset(slots);
            return;
        }
        // Addresses the graph arena holds in reserve may be what is missing.
        if (graphArena().giveBackSpareRange()) continue;
        std::fprintf(stderr, "Cannot allocate memory for %llu hash slots\n",
                     static_cast<unsigned long long>(slots));
        --bits;
    }
}

uint32_t CtableCounts::accumulate(const char *key)
{
    uint32_t sum = 0;
    int position = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(key); *p; ++p) {
        // Every fifth byte first inverts the sum: "ab" gives 0x6261, while "abcde" gives ~(bytes a
        // to d) ^ 'e'.
        if (position == 4) {
            sum = ~sum;
            position = 0;
        }
        sum ^= uint32_t(*p) << (8 * position);
        ++position;
    }
    return sum;
}

uint32_t CtableCounts::checksum(const char *key) const
{
    // The mask picks a slot only because the slot count is a power of two: 0x6261 with 8 slots
    // gives slot 1.
    return accumulate(key) & uint32_t(m_slotCount - 1);
}

void Chash::add(CinstanceFact *node)
{
    add(node, node->name());
}

void Chash::add(CinstanceFact *node, const char *key)
{
    CinstanceFact **slot = &m_ppSlots[checksum(key)];
    // Inserting at the head means later nodes of a slot are visited first.
    node->m_pHashNext = *slot;
    *slot = node;
    count(node);
}

void Chash::visitall(Cvisithash &visitor)
{
    for (uint64_t i = 0; i < m_slotCount; ++i) {
        CinstanceFact *n = m_ppSlots[i];
        while (n != nullptr) {
            // A visit may move the node into another table.
            CinstanceFact *next = n->m_pHashNext;
            visitor.visit(n);
            n = next;
        }
    }
}

void Chash::visitfirst(Cvisithash &visitor)
{
    for (uint64_t i = 0; i < m_slotCount; ++i)
        if (m_ppSlots[i] != nullptr) visitor.visit(m_ppSlots[i]);
}

void Chash::discard()
{
    // Freeing null does nothing, so discard may run repeatedly.
    std::free(m_ppSlots);
    m_ppSlots = nullptr;
    m_slotCount = 0;
    m_caution = 0;
}
