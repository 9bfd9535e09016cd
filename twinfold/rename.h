// Renaming of the kept file nodes: after the merge, each kept copy of a
// header takes the short name of its header (@FILE.stdio.h for
// @0.FILE.stdio.h.y.c) where no other node bears that name.
#pragma once

#include "hash.h"

#include <string_view>
#include <unordered_set>

class Cglobal;

class Crename : public Cvisithash {
public:
    // Renames within each chain of the run's renaming table.
    void rename(Cglobal &global);
    void visit(CinstanceFact *chainHead) override;

    int m_count = 0;
    // Names of every node left in the tree, so that no short name is given
    // twice or to a name some other node bears.
    std::unordered_set<std::string_view> m_liveNames;
};
