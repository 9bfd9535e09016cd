// The gd_objects family: every variable and data member of the compiler tree
// becomes a Ririra object with arcs to its type, its link-time symbol, its
// bit-field width, its initial value and its declaring scope.

#include <gd/filters/filters.h>

#include "arcs_and_chains.h"
#include "conversion_frame.h"
#include "ririra_records.h"

namespace {

// Converts variable or field declaration x in place into an object.
void convert_object(gd_graph *g, scope_tail &global, node_ptr x)
{
    // The declaration, read whole before anything is written: the object
    // record overlaps its fields, and the buffer may move with every new node.
    const gd_graph_node decl = *node_at(g, x);
    const t_gcc_decl &d = decl.decl;
    const bool is_field = decl.common.type == gFIELD_DECL;
    const node_ptr size = is_field ? decl.field_decl.size : decl.var_decl.size;
    const node_ptr init = is_field ? decl.field_decl.init : decl.var_decl.init;
    // A field keeps `bpos` in the word where a variable has its `undef` bit,
    // so a field's symbol is always taken as defined here.
    const bool undef = !is_field && decl.var_decl.undef;
    const bool bitfield = is_field && decl.field_decl.bitfield != 0;
    const bool is_member = kind_of(g, d.scpe) == dC_AGGR_TYPE;
    const str_ptr name = name_string(g, &d);

    // The new nodes are numbered in this order: instance, symbol, link and
    // scope arcs, bit width, initial value, declaring scope.
    const node_ptr instance = new_arc(g, dC_INSTANCE, x, d.type);
    const node_ptr link = add_link_symbol(g, global, x, d.mngl, undef);
    const node_ptr bitfield_dim = bitfield ? new_arc(g, dC_ARC_BIT_DIM, x, size) : -1;
    const node_ptr initial_val = !is_field && init != -1 ? new_arc(g, dC_ARC_INIT_VAL, x, init) : -1;
    const node_ptr def_loc = node_valid(g, d.scpe) ? new_arc(g, dC_ARC_DEF_LOC, x, d.scpe) : -1;

    gd_clear_node(g, x, dC_OBJECT);
    t_dc_object &o = record_of<t_dc_object>(g, x);
    o.file = d.srcf;
    o.line = d.srcl;
    o.name = name;
    o.visb = visibility(&d);
    o.instance = instance;
    o.defLoc = def_loc;
    // A static data member counts as static only when it is public as well.
    o.static_flag = is_member ? d.static_flag && d.public_flag : d.static_flag;
    o.extern_flag = d.public_flag;
    o.bitfield_dim = bitfield_dim;
    o.initial_val = initial_val;
    o.link = link;
}

}  // namespace

int gd_objects_filter(gd_graph *g)
{
    // The global scope's tail is kept for the whole run: nearly every object
    // gets a symbol there.
    scope_tail global = scope_tail_of(g->firstNode);
    return convert_each(g, a_tenth_more, {gVAR_DECL, gFIELD_DECL},
                        [&](node_ptr x) { convert_object(g, global, x); });
}
