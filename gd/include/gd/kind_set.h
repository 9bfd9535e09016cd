// Sets of node kinds, the question a filter asks of the graph's index of
// records by kind (gd/kind_index.h): the kinds it converts, given one by one,
// as a class of the kind table or as the kinds whose record holds a type.
#pragma once

#include <gd/graph.h>

#include <cstdint>
#include <initializer_list>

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
