// The frame of the conversions that rewrite the records of a few kinds one at
// a time: the string pool and the node buffer are enlarged first, by the
// filter's own factors, then each record of those kinds is converted in the
// order of a scan up the buffer (gd/kind_index.h), and the filter succeeds.
#pragma once

#include <gd/graph.h>
#include <gd/kind_index.h>

// How much a filter enlarges the string pool and the node buffer before it
// adds strings and nodes. An enlargement that memory refuses is no failure:
// the pool and the buffer grow again as the filter needs them.
struct growth_factors {
    float pool;
    float nodes;
};
// The factors of most conversions.
inline constexpr growth_factors a_tenth_more{1.1f, 1.1f};

inline void enlarge(gd_graph *g, growth_factors by)
{
    gd_graph_scale(g, by.pool, 1.0f, by.nodes);
}

// Enlarges the graph by `by`, then calls convert(i) for every record i of
// `kinds`, records made or converted ahead of the visit included; returns 1.
template <class Convert>
int convert_each(gd_graph *g, growth_factors by, const gd_kind_set &kinds, Convert &&convert)
{
    enlarge(g, by);
    gd_for_each_of_kinds(g, kinds, convert);
    return 1;
}
