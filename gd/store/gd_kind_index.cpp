// The records of a graph by kind: a count and the marked blocks of each kind,
// and the visits over them.
#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "gd/kind_index.h"

namespace {

constexpr unsigned block_bits = 4;  // a block is 16 records
static_assert(uint64_t(1) << block_bits == gd_kind_block_records);

}  // namespace

struct gd_kind_index {
    // The records below curNodePos of each kind.
    uint64_t count[gd_kind_set::buckets] = {};
    // Bit b of marks[k] is set when block b may hold a record of kind k: set
    // whenever a record of the block takes the kind, cleared only by a visit
    // that finds none there.
    std::vector<uint64_t> marks[gd_kind_set::buckets];
};

void gd_kind_index_release(gd_kind_index *index)
{
    delete index;
}

namespace {

// Marks the block of record i for kind bucket b; false when memory runs out.
bool mark_block(gd_kind_index &index, unsigned b, uint64_t i)
{
    const uint64_t block = i >> block_bits;
    const size_t word = block / 64;
    std::vector<uint64_t> &marks = index.marks[b];
    if (word >= marks.size()) {
        try {
            marks.resize(std::max(word + 1, 2 * marks.size()), 0);
        } catch (const std::bad_alloc &) {
            return false;
        }
    }
    marks[word] |= uint64_t(1) << (block % 64);
    return true;
}

// Without memory to keep it, the graph goes on without its index: visits then
// scan every record, as they do before the index is made.
void drop_index(gd_graph *g)
{
    gd_kind_index_release(g->kindIndex);
    g->kindIndex = nullptr;
}

// The index of the records below curNodePos, made in one scan, or nullptr
// when memory runs out.
gd_kind_index *make_index(const gd_graph *g)
{
    gd_kind_index *index = new (std::nothrow) gd_kind_index;
    if (!index) return nullptr;
    for (uint32_t i = 0; i < g->curNodePos; i++) {
        const unsigned b = gd_kind_set::bucket_of(g->nodeBuffer[i].common.type);
        index->count[b]++;
        if (!mark_block(*index, b, i)) {
            gd_kind_index_release(index);
            return nullptr;
        }
    }
    return index;
}

// The graph's index, made now when it has none; nullptr when memory runs out.
gd_kind_index *index_of(gd_graph *g)
{
    if (!g->kindIndex) g->kindIndex = make_index(g);
    return g->kindIndex;
}

}  // namespace

void gd_kind_index_change(gd_graph *g, node_ptr i, unsigned from, unsigned to)
{
    gd_kind_index *index = g->kindIndex;
    if (!index) return;
    from = gd_kind_set::bucket_of(from);
    to = gd_kind_set::bucket_of(to);
    if (from == to) return;
    index->count[from]--;
    index->count[to]++;
    if (!mark_block(*index, to, (uint64_t)i)) drop_index(g);
}

void gd_kind_index_add(gd_graph *g, node_ptr i, unsigned to)
{
    gd_kind_index *index = g->kindIndex;
    if (!index) return;
    to = gd_kind_set::bucket_of(to);
    index->count[to]++;
    if (!mark_block(*index, to, (uint64_t)i)) drop_index(g);
}

uint64_t gd_count_of_kinds(gd_graph *g, const gd_kind_set &kinds)
{
    uint64_t n = 0;
    if (const gd_kind_index *index = index_of(g)) {
        kinds.for_each([&](unsigned b) { n += index->count[b]; });
        return n;
    }
    for (uint32_t i = 0; i < g->curNodePos; i++) n += kinds.has(g->nodeBuffer[i].common.type);
    return n;
}

uint64_t gd_next_block_of_kinds(gd_graph *g, const gd_kind_set &kinds, uint64_t block)
{
    for (;;) {
        if ((block << block_bits) >= g->curNodePos) return gd_no_kind_block;
        const gd_kind_index *index = g->kindIndex;
        if (!index) return block;
        const size_t word = block / 64;
        uint64_t marked = 0;
        kinds.for_each([&](unsigned b) {
            if (word < index->marks[b].size()) marked |= index->marks[b][word];
        });
        marked &= ~uint64_t(0) << (block % 64);
        if (marked != 0) {
            block = word * 64 + (unsigned)__builtin_ctzll(marked);
            return (block << block_bits) < g->curNodePos ? block : gd_no_kind_block;
        }
        block = (word + 1) * 64;
    }
}

void gd_unmark_block(gd_graph *g, const gd_kind_set &kinds, uint64_t block)
{
    gd_kind_index *index = g->kindIndex;
    if (!index) return;
    const size_t word = block / 64;
    const uint64_t bit = uint64_t(1) << (block % 64);
    kinds.for_each([&](unsigned b) {
        if (word < index->marks[b].size()) index->marks[b][word] &= ~bit;
    });
}
