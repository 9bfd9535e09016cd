// The records of a graph by kind, for the filters that act on a few kinds:
// such a filter visits the records of those kinds instead of reading the kind
// of every record, and a filter that finds none of them does no scan at all.
//
// The index is made at the first question a filter asks of a graph, in one
// scan, and from then on the store keeps it in step with every change of kind
// (gd_set_kind, gd_clear_node, newNode, gd_free_node). For each kind it holds
// the number of records below curNodePos of that kind, exactly, and which
// blocks of 16 records may hold one: a block that held one keeps its mark
// until a visit finds it holds none, so a visit reads the records of the
// marked blocks only and checks each record's kind itself.
//
// A visit goes up the buffer as a scan from record 0 while the index is below
// curNodePos would, reading curNodePos afresh: records made during the visit,
// and records that take one of the kinds ahead of it, are visited too, in
// order; a record that takes one of the kinds behind it is not.
#pragma once

#include <gd/graph.h>
#include <gd/kind_set.h>

#include <cstdint>
#include <type_traits>

// The number of records below curNodePos whose kind is in `kinds`.
uint64_t gd_count_of_kinds(gd_graph *g, const gd_kind_set &kinds);

// The blocks of records that the index marks, 16 records each.
inline constexpr uint64_t gd_kind_block_records = 16;
// No further block: the visits are over.
inline constexpr uint64_t gd_no_kind_block = UINT64_MAX;

// The first block at or after `block` that may hold a record whose kind is in
// `kinds` and lies below curNodePos, or gd_no_kind_block. Without the index
// (no memory for it) every block may.
uint64_t gd_next_block_of_kinds(gd_graph *g, const gd_kind_set &kinds, uint64_t block);
// Takes the marks of `kinds` off `block`, which was found to hold none of them.
void gd_unmark_block(gd_graph *g, const gd_kind_set &kinds, uint64_t block);

// Calls visit(i) for every record i whose kind is in `kinds`, in ascending
// order as described above, while visit returns true (a visit that returns
// nothing goes on); returns false when a visit returned false.
template <class Visit> bool gd_for_each_of_kinds(gd_graph *g, const gd_kind_set &kinds, Visit &&visit)
{
    auto go_on_after = [&](uint64_t i) {
        if constexpr (std::is_void_v<decltype(visit(node_ptr(i)))>) {
            visit(node_ptr(i));
            return true;
        } else {
            return bool(visit(node_ptr(i)));
        }
    };
    auto of_the_kinds = [&](uint64_t i) { return kinds.has(g->nodeBuffer[i].common.type); };
    // A visit may make records, which moves the buffer and the end: both are
    // read afresh.
    const uint64_t count = gd_count_of_kinds(g, kinds);
    if (count == 0) return true;
    // Kinds with a record in every block of records on the average lie in
    // nearly every block: reading every record then costs less than finding
    // the blocks.
    if (count >= g->curNodePos / gd_kind_block_records) {
        for (uint64_t i = 0; i < g->curNodePos; i++)
            if (of_the_kinds(i) && !go_on_after(i)) return false;
        return true;
    }
    for (uint64_t block = 0; (block = gd_next_block_of_kinds(g, kinds, block)) != gd_no_kind_block; block++) {
        const uint64_t first = block * gd_kind_block_records, end = first + gd_kind_block_records;
        bool held = false;
        for (uint64_t i = first; i < end && i < g->curNodePos; i++) {
            if (!of_the_kinds(i)) continue;
            held = true;
            if (!go_on_after(i)) return false;
        }
        // A block that held one of the kinds keeps its marks: a visit may
        // have given one of them to another record of it. One that held none
        // had no visit that could change a kind there.
        if (!held) gd_unmark_block(g, kinds, block);
    }
    return true;
}

// Releases a graph's index (deallocate_gd_graph does).
void gd_kind_index_release(gd_kind_index *index);

// For the store's functions that change kinds: notes in the graph's index,
// when it has one, that record i changed from kind `from` to kind `to`, or
// that record i, at curNodePos, came into use with kind `to` (before
// curNodePos moves past it).
void gd_kind_index_change(gd_graph *g, node_ptr i, unsigned from, unsigned to);
void gd_kind_index_add(gd_graph *g, node_ptr i, unsigned to);
