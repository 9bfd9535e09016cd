// Node tables by the checksum of a name: the counts and slots of the
// parser's node table and of the merge candidates, and the chained table
// that groups the file names for the renaming.
#pragma once

#include <cstdint>

class CinstanceFact;

class Cvisithash {
public:
    virtual ~Cvisithash() = default;
    virtual void visit(CinstanceFact *node) = 0;
};

enum { kCategorySchema = 1, kCategoryInstance = 2 };

int nodeCategory(const CinstanceFact *node);

// What a node table counts of the nodes added to it; each time the total
// reaches a multiple of the slot count, it cautions on standard error. A
// table whose order is all that is used of it keeps only these: the slot of
// a key is its checksum.
class CtableCounts {
public:
    // Zero counts for a table of the given number of slots, a power of two.
    void reset(uint64_t slots);
    void count(const CinstanceFact *node);

    uint32_t checksum(const char *key) const;
    static uint32_t accumulate(const char *key);

    uint32_t m_schemaCount = 0;
    uint32_t m_instanceCount = 0;
    uint32_t m_totalCount = 0;
    uint64_t m_slotCount = 0;
    uint64_t m_caution = 0;
};

class Chash : public CtableCounts {
public:
    Chash() = default;
    Chash(const Chash &) = delete;
    Chash &operator=(const Chash &) = delete;
    ~Chash() { discard(); }

    // Makes 2^bits empty slots, halving the request while the system
    // refuses it.
    void init(int bits);
    void add(CinstanceFact *node);
    void add(CinstanceFact *node, const char *key);
    // Every node, slot by slot, each chain from its head.
    void visitall(Cvisithash &visitor);
    // The head of every non-empty chain, slot by slot.
    void visitfirst(Cvisithash &visitor);
    void discard();

    CinstanceFact **m_ppSlots = nullptr;
};
