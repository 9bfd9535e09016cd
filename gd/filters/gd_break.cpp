// The gd_break family: break and continue statements become Ririra jumps.

#include <gd/filters/filters.h>
#include <gd/kind_index.h>
#include <gd/record.h>

namespace {

// Converts jump `j` in place to `kind`, keeping its flags. The jump's `dest`
// lies where the statement keeps `next`, so `next` is read first.
void convert_jump(gd_graph *g, node_ptr j, gd_node_type kind)
{
    const t_break_stmt old = record_of<t_break_stmt>(g, j);
    gd_set_kind(g, j, kind);
    t_dc_break &jump = record_of<t_dc_break>(g, j);
    jump.other_node = old.next;
    jump.file = -1;
    jump.line = old.line;
    jump.dest = -1;
}

}  // namespace

int gd_break_filter(gd_graph *g)
{
    gd_for_each_of_kinds(g, {gBREAK_STMT, gCONTINUE_STMT}, [g](node_ptr j) {
        convert_jump(g, j, kind_of(g, j) == gBREAK_STMT ? dC_BREAK : dC_CONTINUE);
    });
    return 1;
}
