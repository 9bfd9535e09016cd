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

#include <cstdint>
#include <initializer_list>
#include <type_traits>

// A set of node kinds, codes beyond the table included as one: NUM_NODES
// stands for every code from NUM_NODES up.
class gd_kind_set {
public:
    static constexpr unsigned buckets = NUM_NODES + 1;
    static constexpr unsigned bucket_of(unsigned k) { return k < NUM_NODES ? k : unsigned(NUM_NODES); }

    constexpr gd_kind_set() = default;
    constexpr gd_kind_set(std::initializer_list<gd_node_type> kinds)
    {
        for (gd_node_type k : kinds) add(k);
    }
    // The kinds k of the table for which accepts(k) is true, such as a class
    // of the kind table (gd/kind_table.h).
    template <class Accepts> static constexpr gd_kind_set where(Accepts accepts)
    {
        gd_kind_set s;
        for (unsigned k = 0; k < NUM_NODES; k++)
            if (accepts(int(k))) s.add(k);
        return s;
    }
    // The kinds whose record holds a T (gd_kind_holds).
    template <class T> static constexpr gd_kind_set holding()
    {
        return where([](int k) { return gd_kind_holds<T>[k]; });
    }

    constexpr void add(unsigned k)
    {
        const unsigned b = bucket_of(k);
        words_[b / 64] |= uint64_t(1) << (b % 64);
    }
    constexpr bool has(unsigned k) const
    {
        const unsigned b = bucket_of(k);
        return (words_[b / 64] >> (b % 64)) & 1;
    }
    // Calls f(k) for each kind of the set (a bucket for the codes beyond).
    template <class F> constexpr void for_each(F &&f) const
    {
        for (unsigned w = 0; w < words; w++)
            for (uint64_t bits = words_[w]; bits != 0; bits &= bits - 1)
                f(w * 64 + (unsigned)__builtin_ctzll(bits));
    }

private:
    static constexpr unsigned words = (buckets + 63) / 64;
    uint64_t words_[words] = {};
};

// The number of records below curNodePos whose kind is in `kinds`.
uint64_t gd_count_of_kinds(gd_graph *g, const gd_kind_set &kinds);

// Calls visit(g, i, context) for every record i whose kind is in `kinds`, in
// ascending order as described above, while visit returns true; returns false
// when a visit returned false. Without memory for the index it scans every
// record, with the same visits.
typedef bool (*gd_kind_visit)(gd_graph *g, node_ptr i, void *context);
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
