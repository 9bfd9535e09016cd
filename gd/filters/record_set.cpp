// The set of the records of a few kinds, made from the graph's index of
// records by kind.

#include "record_set.h"

record_set::record_set(gd_graph *g, const gd_kind_set &kinds)
{
    if (gd_count_of_kinds(g, kinds) == 0) return;
    held_.assign(g->curNodePos, false);
    gd_for_each_of_kinds(g, kinds, [this](node_ptr i) {
        held_[i] = true;
        count_++;
    });
}
