// The stop of record_of where a node does not hold the record its caller was
// sure of.
#include <cstdio>
#include <string_view>

#include "gd/record.h"

namespace {

// The root of the source tree as the compiler names the files in it: this
// file's own name without its place in the tree.
constexpr std::string_view this_file = __FILE__;
constexpr std::string_view place_in_tree = "gd/store/gd_record.cpp";
static_assert(this_file.ends_with(place_in_tree), "the place of this file in the source tree");
constexpr std::string_view source_root = this_file.substr(0, this_file.size() - place_in_tree.size());

// The file of a place in the source as it lies in the source tree, the same
// on every machine wherever the tree was checked out.
const char *in_source_tree(const char *file)
{
    return std::string_view(file).starts_with(source_root) ? file + source_root.size() : file;
}

}  // namespace

void gd_record_fault(const gd_graph *g, node_ptr i, const char *record_name, gd_source_location where)
{
    const char *file = in_source_tree(where.file_name());
    const unsigned line = (unsigned)where.line();
    if (node_valid(g, i))
        fprintf(stderr, "Node %d of kind %s has no %s record, at %s:%u.\n", i, gd_kind_name(kind_of(g, i)),
                record_name, file, line);
    else
        fprintf(stderr, "Node %d is no node of the graph (it has %u records), at %s:%u.\n", i, g->curNodePos,
                file, line);
    gd_fatal(1);
}
