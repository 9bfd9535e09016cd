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

// Calls visit(g, i, context) for every record i whose kind is in `kinds`, in
// ascending order as described above, while visit returns true; returns false
// when a visit returned false. Without memory for the index it scans every
// record, with the same visits.
bool gd_visit_kinds(gd_graph *g, const gd_kind_set &kinds, gd_kind_visit visit, void *context);

// The same with a callable visit(i), which returns bool (go on) or nothing.
template <class Visit> bool gd_for_each_of_kinds(gd_graph *g, const gd_kind_set &kinds, Visit &&visit)
{
    using V = std::remove_reference_t<Visit>;
    return gd_visit_kinds(
        g, kinds,
        [](gd_graph *, node_ptr i, void *context) {
            V &v = *static_cast<V *>(context);
            if constexpr (std::is_void_v<decltype(v(i))>) {
                v(i);
                return true;
            } else {
                return bool(v(i));
            }
        },
        const_cast<void *>(static_cast<const void *>(&visit)));
}

// Releases a graph's index (deallocate_gd_graph does).
void gd_kind_index_release(gd_kind_index *index);

// For the store's functions that change kinds: notes in the graph's index,
// when it has one, that record i changed from kind `from` to kind `to`, or
// that record i, at curNodePos, came into use with kind `to` (before
// curNodePos moves past it).
void gd_kind_index_change(gd_graph *g, node_ptr i, unsigned from, unsigned to);
void gd_kind_index_add(gd_graph *g, node_ptr i, unsigned to);
