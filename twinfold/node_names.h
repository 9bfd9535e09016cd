// The parser's table of nodes by name. Reading a file, nearly every name is
// met first in a statement that makes its node, and looking it up in a table
// of a million nodes reads a slot that no cache holds. A filter of a few bits
// a name, small enough to stay in the cache, tells most such names apart
// without the table; the nodes made last wait in a batch and enter the
// table together, their slots fetched at once.
#pragma once

#include "tagged_table.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CinstanceFact;

class CnodeNames {
public:
    CnodeNames();

    // The first node under hash for which same(node) holds; null when there
    // is none.
    template <typename Same> CinstanceFact *find(uint32_t hash, Same same)
    {
        if (!mayHold(hash)) return nullptr;
        enterWaiting();
        return m_table.find(hash, same);
    }
    // Enters a node that find does not hold under hash.
    void insert(uint32_t hash, CinstanceFact *node);
    // Starts fetching what a search for hash reads first.
    void prefetch(uint32_t hash) const { __builtin_prefetch(&m_filter[filterWord(hash)]); }

    size_t size() const { return m_table.used() + m_waiting; }
    // Filter words: the filter grows with the names.
    size_t filterWords() const { return m_filter.size(); }

    static constexpr size_t kBatch = 32;

private:
    // The filter keeps two bits of one word for each name: no name whose
    // bits are not both set was entered.
    static uint64_t mixed(uint32_t hash) { return uint64_t(hash) * 0x9e3779b97f4a7c15ULL; }
    size_t filterWord(uint32_t hash) const { return size_t(mixed(hash) >> m_filterShift); }
    static uint64_t filterBits(uint32_t hash)
    {
        const uint64_t mix = mixed(hash);
        return (uint64_t(1) << (mix & 63)) | (uint64_t(1) << ((mix >> 6) & 63));
    }
    bool mayHold(uint32_t hash) const
    {
        const uint64_t bits = filterBits(hash);
        return (m_filter[filterWord(hash)] & bits) == bits;
    }
    void note(uint32_t hash) { m_filter[filterWord(hash)] |= filterBits(hash); }
    // Doubles the filter and notes every name again.
    void growFilter();
    // Enters the waiting nodes into the table.
    void enterWaiting();

    CtaggedTable<CinstanceFact> m_table;
    std::vector<uint64_t> m_filter;
    int m_filterShift = 0;
    uint32_t m_waitingHash[kBatch] = {};
    CinstanceFact *m_waitingNode[kBatch] = {};
    size_t m_waiting = 0;
};
