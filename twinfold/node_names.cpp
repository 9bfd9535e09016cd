#include "node_names.h"

namespace {

// Bits of filter a name, at the least: with two of them set in one word, the
// filter tells some 95 of 100 names not yet entered.
constexpr size_t kBitsPerName = 8;
constexpr int kFirstFilterBits = 10;

}  // namespace

CnodeNames::CnodeNames() : m_filter(size_t(1) << kFirstFilterBits), m_filterShift(64 - kFirstFilterBits) {}

void CnodeNames::insert(uint32_t hash, CinstanceFact *node)
{
    if ((size() + 1) * kBitsPerName > m_filter.size() * 64) growFilter();
    note(hash);
    m_waitingHash[m_waiting] = hash;
    m_waitingNode[m_waiting] = node;
    if (++m_waiting == kBatch) enterWaiting();
}

void CnodeNames::enterWaiting()
{
    if (m_waiting == 0) return;
    // The table grows first, so that the slots fetched are the ones used.
    m_table.reserve(m_table.used() + m_waiting);
    for (size_t i = 0; i < m_waiting; ++i) m_table.prefetch(m_waitingHash[i]);
    for (size_t i = 0; i < m_waiting; ++i) m_table.insert(m_waitingHash[i], m_waitingNode[i]);
    m_waiting = 0;
}

void CnodeNames::growFilter()
{
    m_filter.assign(m_filter.size() * 2, 0);
    --m_filterShift;
    m_table.forEachHash([this](uint32_t hash) { note(hash); });
    for (size_t i = 0; i < m_waiting; ++i) note(m_waitingHash[i]);
}
