/*
 * Gives each live file node in the renaming table a short header name. newName derives the short
 * name from the node's own name. rename first collects the name of every node in the tree. visit
 * then skips any short name that set already holds and keeps the set current as it renames, so no
 * short name is given twice.
 */
#include "rename.h"

#include "merge.h"

#include <cstdio>
#include <cstring>
#include <string>

std::string CinstanceFact::newName() const
{
    const char *s = name();
    if (s == nullptr) return {};
    if (std::strncmp(s, "@0.FILE.", 8) == 0)
        s += 8;
    else if (std::strncmp(s, "@FILE.", 6) == 0)
        s += 6;
    size_t length = 0;
    // The name is cut at the first dot that follows a header or source suffix: in "stdio.h.y.c"
    // the dot at index 7 has ".h" before it, so length is 7 and the result is "@FILE.stdio.h".
    // With no such dot, the result is empty.
    for (size_t i = 0; s[i] != '\0' && length == 0; ++i) {
        if (s[i] != '.' || i <= 2) continue;
        if (i == 5 && std::strncmp(s + 1, ".cpp", 4) == 0)
            length = 5;
        else if ((i == 4 || i == 5) &&
                 (std::strncmp(s + i - 3, ".cc", 3) == 0 || std::strncmp(s + i - 3, ".CC", 3) == 0))
            length = i;
        else if (s[i - 2] == '.' && (s[i - 1] == 'h' || s[i - 1] == 'c' || s[i - 1] == 'C'))
            length = i;
    }
    if (length == 0) return {};
    return "@FILE." + std::string(s, length);
}

void Crename::rename(Cglobal &global)
{
    m_count = 0;
    if (global.m_verbose >= 1) {
        timenow();
        std::fputs("Renaming started\n", stderr);
    }
    m_liveNames.clear();
    // Filled before any chain is visited, so a short name that some tree node already bears is
    // refused.
    if (global.m_pRoot != nullptr)
        walkTree(global.m_pRoot, [&](CinstanceFact *node) { m_liveNames.insert(node->name()); });
    global.m_renames.visitfirst(*this);
    m_liveNames.clear();
    if (global.m_verbose >= 1) {
        timenow();
        std::fprintf(stderr, "Renamed %d nodes\n", m_count);
    }
}

void Crename::visit(CinstanceFact *chainHead)
{
    for (CinstanceFact *v = chainHead; v; v = v->m_pHashNext) {
        if (v->isDead() || !(v->m_flags & kFlagFileNode)) continue;
        const std::string shortName = v->newName();
        if (shortName.empty() || m_liveNames.count(shortName) != 0) continue;
        // The old name leaves the set and the new one enters it, so later nodes in this chain and
        // in later chains see the names as they stand now.
        m_liveNames.erase(v->name());
        v->rename(shortName.c_str());
        m_liveNames.insert(v->name());
        ++m_count;
    }
}
