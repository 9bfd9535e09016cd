/*
 * Holds the fact graph's records: a fact carries a chain of settings, each a name with a chain of
 * values, and an edge joins two instance nodes through an out list on its source and an in list on
 * its target. Each edge keeps a pointer to the link that points at it, so unlinking needs no walk;
 * connecting first unlinks the edge from its old node, then pushes it at the head of the new
 * node's list and counts the degree. Edges whose label maps to type 2 or 3 are tree edges: the out
 * and in walks skip them, and the child walks take only them. CsharedTexts hands out one arena
 * copy per distinct text, so comparisons test addresses before text.
 */
#include "facts.h"

#include "tagged_table.h"
#include "tatext.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct CedgeType {
    int m_type;
    const char *m_pLabel;
};

// Edge types by label; the list ends with an empty entry.
const CedgeType kEdgeTypes[] = {
    {3, "contain"},
    {0, nullptr},
};

const char *firstValueText(const Csetting *s)
{
    return s->m_pFirstValue ? s->m_pFirstValue->name() : nullptr;
}

// A null name is never "order"; the first letter is checked before strcmp to pass most names
// cheaply.
bool isOrder(const Csetting *s)
{
    return s->name() != nullptr && s->name()[0] == 'o' && std::strcmp(s->name(), "order") == 0;
}

// Orders by text, with a null name sorting as the empty string.
int compareNames(const Csetting *a, const Csetting *b)
{
    // Names are mostly shared texts: equal names are mostly one text.
    if (a->name() == b->name()) return 0;
    return std::strcmp(a->name() ? a->name() : "", b->name() ? b->name() : "");
}

// Selection sort by exchange: position i takes the first smallest attribute
// among those from i on.
void selectionSortByName(Csetting **items, size_t n)
{
    // The bound i + 1 < n keeps n = 0 from wrapping around.
    for (size_t i = 0; i + 1 < n; ++i) {
        size_t smallest = i;
        for (size_t j = i + 1; j < n; ++j)
            if (compareNames(items[j], items[smallest]) < 0) smallest = j;
        std::swap(items[i], items[smallest]);
    }
}

// The same for long chains: a tournament tree finds each smallest attribute
// in logarithmic time, so they sort in n log n with the same result.
void selectionSortByName(std::vector<Csetting *> &items)
{
    size_t n = items.size();
    // width is the smallest power of two not below n, and leaf p sits at width + p; for n = 5,
    // width is 8, leaves 8 to 12 hold 0 to 4, and 13 to 15 stay -1 as empty.
    size_t width = 1;
    while (width < n) width *= 2;
    std::vector<long> tree(2 * width, -1);
    auto better = [&](long x, long y) {
        if (x < 0) return y;
        if (y < 0) return x;
        int c = compareNames(items[size_t(x)], items[size_t(y)]);
        if (c != 0) return c < 0 ? x : y;
        // On equal names the lower position wins, as the quadratic sort's strict < keeps the first
        // smallest.
        return x < y ? x : y;
    };
    auto update = [&](size_t position, long value) {
        size_t at = width + position;
        tree[at] = value;
        // The root is slot 1; halving from it gives 0 and ends the climb.
        for (at /= 2; at >= 1; at /= 2) tree[at] = better(tree[2 * at], tree[2 * at + 1]);
    };
    for (size_t i = 0; i < n; ++i) tree[width + i] = long(i);
    for (size_t at = width - 1; at >= 1; --at) tree[at] = better(tree[2 * at], tree[2 * at + 1]);
    for (size_t i = 0; i < n; ++i) {
        // Positions below i are cleared, so the root names the first smallest attribute among
        // positions i to n-1.
        size_t j = size_t(tree[1]);
        std::swap(items[i], items[j]);
        update(i, -1);
        // The swap put the old item at i into position j, so j's leaf is entered again to redo the
        // choices above it.
        if (j != i) update(j, long(j));
    }
}

}  // namespace

// 0 for a null or unlisted label; the only listed label, "contain", gives 3.
int getEdgetype(const char *label)
{
    if (label == nullptr) return 0;
    for (const CedgeType *t = kEdgeTypes; t->m_pLabel != nullptr; ++t)
        if (std::strcmp(t->m_pLabel, label) == 0) return t->m_type;
    return 0;
}

// Tests equality only, not order: 0 for the same pointer or equal text, 1 otherwise, including
// when just one side is null.
int compareString(const char *a, const char *b)
{
    if (a == b) return 0;
    if (a == nullptr || b == nullptr) return 1;
    return std::strcmp(a, b) != 0 ? 1 : 0;
}

void internalError(const char *what)
{
    std::fprintf(stderr, "Assertion failed: %s\n", what);
    std::exit(1);
}

// A small cache of the latest results is checked first by address, then by text with a
// first-letter test before strcmp; only then is the hash table searched.
const char *CsharedTexts::share(const char *text)
{
    // A shared text given again (an edge made with the label its statement
    // was looked up by) is found by its address alone.
    for (const char *recent : m_recent)
        if (recent == text) return recent;
    for (const char *recent : m_recent)
        if (recent != nullptr && recent[0] == text[0] && std::strcmp(recent, text) == 0) return recent;
    uint32_t hash = hashText(text);
    const char *shared = m_texts.find(hash, [&](const char *held) { return std::strcmp(held, text) == 0; });
    // A text not yet held gets an arena copy, which later calls return for any equal text.
    if (shared == nullptr) {
        Cref<char> copy;
        saveString(&copy, text);
        m_texts.insert(hash, copy);
        shared = copy;
    }
    // The cache shifts down one place, dropping its oldest entry, and the result goes in front.
    std::copy_backward(m_recent, m_recent + kRecent - 1, m_recent + kRecent);
    m_recent[0] = shared;
    return shared;
}

// A name at least as long as the new one is overwritten in place; a shorter or null one is
// replaced by a new arena copy. A null newName leaves a null name.
void CnamedObject::rename(const char *newName)
{
    if (m_pName != nullptr && newName != nullptr && std::strlen(m_pName) >= std::strlen(newName))
        std::memmove(m_pName, newName, std::strlen(newName) + 1);
    else
        saveString(&m_pName, newName);
}

// Only the first value's text is set; values after it are kept.
void Csetting::value(const char *text)
{
    if (m_pFirstValue == nullptr)
        m_pFirstValue = new Cvalue(text);
    else
        saveString(&m_pFirstValue->m_pName, text);
}

// Copies the chain from this setting to its end in order, filling each next link through a pointer
// to it, so out receives the first copy.
void Csetting::clone(Cref<Csetting> &out, CsharedTexts &texts) const
{
    Cref<Csetting> *link = &out;
    for (const Csetting *s = this; s; s = s->m_pNext) {
        Csetting *copy = new Csetting(texts, s->name());
        Cref<Cvalue> *valueLink = &copy->m_pFirstValue;
        for (const Cvalue *v = s->m_pFirstValue; v; v = v->m_pNext) {
            *valueLink = new Cvalue(v->name());
            valueLink = &(*valueLink)->m_pNext;
        }
        *link = copy;
        link = &copy->m_pNext;
    }
}

// 0 when equal, 1 when not; this is no ordering.
int Csetting::compare(const Csetting *other) const
{
    if (this == other) return 0;
    if (other == nullptr) return 1;
    if (compareString(name(), other->name())) return 1;
    // Every value counts: two lists that differ anywhere are different.
    const Cvalue *a = m_pFirstValue;
    const Cvalue *b = other->m_pFirstValue;
    // With no values on either side, the first values' texts are compared: both missing gives 0,
    // one missing gives 1.
    if (a == nullptr || b == nullptr) return compareString(firstValueText(this), firstValueText(other));
    for (; a && b; a = a->m_pNext, b = b->m_pNext)
        if (compareString(a->name(), b->name())) return 1;
    return (a == nullptr && b == nullptr) ? 0 : 1;
}

// Writes " name", " name=v" for one value, or " name=(v1 v2)" for several.
void Csetting::dump1(FILE *stream) const
{
    std::putc(' ', stream);
    putName(stream, name());
    if (m_pFirstValue == nullptr) return;
    std::putc('=', stream);
    if (m_pFirstValue->m_pNext == nullptr) {
        putValue(stream, m_pFirstValue->name());
        return;
    }
    std::putc('(', stream);
    for (const Cvalue *v = m_pFirstValue; v; v = v->m_pNext) {
        if (v != m_pFirstValue) std::putc(' ', stream);
        putValue(stream, v->name());
    }
    std::putc(')', stream);
}

int Cfact::compareAttrs(const Cfact *other, bool skipOrder) const
{
    const Csetting *a = m_pFirstSetting;
    const Csetting *b = other->m_pFirstSetting;
    for (;;) {
        if (skipOrder) {
            while (a && isOrder(a)) a = a->m_pNext;
            while (b && isOrder(b)) b = b->m_pNext;
        }
        // The chains are equal only when both end together; each setting is compared with the one
        // at the same position.
        if (a == nullptr || b == nullptr) return (a == nullptr && b == nullptr) ? 0 : 1;
        if (a->compare(b)) return 1;
        a = a->m_pNext;
        b = b->m_pNext;
    }
}

// Sorts the chain by name and relinks it; a chain already in order is left as it is.
void Cfact::compactAttributes()
{
    if (m_pFirstSetting == nullptr) return;
    bool sorted = true;
    for (const Csetting *s = m_pFirstSetting; s->m_pNext; s = s->m_pNext)
        if (compareNames(s, s->m_pNext) > 0) {
            sorted = false;
            break;
        }
    // On a chain already in order every position keeps its own attribute.
    if (sorted) return;
    // A few attributes, as most facts have, are sorted where they are
    // gathered; the quadratic sort is then the quicker.
    constexpr size_t kFew = 16;
    Csetting *few[kFew];
    size_t n = 0;
    for (Csetting *s = m_pFirstSetting; s && n < kFew; s = s->m_pNext) few[n++] = s;
    std::vector<Csetting *> many;
    Csetting **items = few;
    // The long sort is taken only past 16: with exactly 16 attributes the sixteenth has no next,
    // and the array sort is used.
    if (n == kFew && few[kFew - 1]->m_pNext != nullptr) {
        for (Csetting *s = m_pFirstSetting; s; s = s->m_pNext) many.push_back(s);
        selectionSortByName(many);
        items = many.data();
        n = many.size();
    } else {
        selectionSortByName(few, n);
    }
    // Relinks in sorted order, ending the last link so no old successor remains.
    for (size_t i = 0; i + 1 < n; ++i) items[i]->m_pNext = items[i + 1];
    items[n - 1]->m_pNext = nullptr;
    m_pFirstSetting = items[0];
}

void Cfact::appendSetting(Csetting *setting)
{
    Cref<Csetting> *link = &m_pFirstSetting;
    while (*link != nullptr) link = &(*link)->m_pNext;
    *link = setting;
}

void Cfact::dump(FILE *stream) const
{
    if (m_pFirstSetting == nullptr) return;
    std::fputs(" {", stream);
    for (const Csetting *s = m_pFirstSetting; s; s = s->m_pNext) s->dump1(stream);
    std::fputs(" }", stream);
}

void CinstanceFact::dump(FILE *stream) const
{
    putName(stream, name());
    std::putc(' ', stream);
    Cfact::dump(stream);
    std::putc('\n', stream);
}

CedgeFact::CedgeFact(CsharedTexts &texts, const char *label) : Cfact(texts, label)
{
    int type = getEdgetype(label);
    // The tree flag is fixed when the edge is made, from its label.
    if (type == 2 || type == 3) m_flags |= kFlagTreeEdge;
}

bool CedgeFact::isInstance() const
{
    return name() != nullptr && std::strcmp(name(), "$INSTANCE") == 0;
}

// Checks that the out list still points at this edge both ways before unlinking, ending the run on
// a mismatch; an edge not on any list is left alone.
void CedgeFact::removeFrom()
{
    if (m_ppOutPrev == nullptr) return;
    if (m_pFrom == nullptr) internalError("m_pFrom");
    if (*m_ppOutPrev != this) internalError("*ppOutPrev == this");
    if (m_pOutNext != nullptr && m_pOutNext->m_ppOutPrev != &m_pOutNext)
        internalError("m_pOutNext->m_ppOutPrev == &m_pOutNext");
    *m_ppOutPrev = m_pOutNext;
    if (m_pOutNext != nullptr) m_pOutNext->m_ppOutPrev = m_ppOutPrev;
    --m_pFrom->m_outDegree;
    m_ppOutPrev = nullptr;
    m_pOutNext = nullptr;
    m_pFrom = nullptr;
}

void CedgeFact::removeTo()
{
    if (m_ppInPrev == nullptr) return;
    if (m_pTo == nullptr) internalError("m_pTo");
    if (*m_ppInPrev != this) internalError("*ppInPrev == this");
    if (m_pInNext != nullptr && m_pInNext->m_ppInPrev != &m_pInNext)
        internalError("m_pInNext->m_ppInPrev == &m_pInNext");
    *m_ppInPrev = m_pInNext;
    if (m_pInNext != nullptr) m_pInNext->m_ppInPrev = m_ppInPrev;
    --m_pTo->m_inDegree;
    m_ppInPrev = nullptr;
    m_pInNext = nullptr;
    m_pTo = nullptr;
}

void CedgeFact::connectFrom(CinstanceFact *node)
{
    // An edge already on this node's list stays, so its degree is not counted twice.
    if (node == m_pFrom && m_ppOutPrev != nullptr) return;
    removeFrom();
    if (node == nullptr) return;
    m_pOutNext = node->m_pFirstOut;
    if (m_pOutNext != nullptr) m_pOutNext->m_ppOutPrev = &m_pOutNext;
    node->m_pFirstOut = this;
    ++node->m_outDegree;
    m_ppOutPrev = &node->m_pFirstOut;
    m_pFrom = node;
    // kFlagHadChild is set here and never cleared by these functions, so it only shows that a tree
    // edge left the node at some time.
    if (isTree()) node->m_flags |= kFlagHadChild;
}

void CedgeFact::connectTo(CinstanceFact *node)
{
    if (node == m_pTo && m_ppInPrev != nullptr) return;
    removeTo();
    if (node == nullptr) return;
    m_pInNext = node->m_pFirstIn;
    if (m_pInNext != nullptr) m_pInNext->m_ppInPrev = &m_pInNext;
    node->m_pFirstIn = this;
    ++node->m_inDegree;
    m_ppInPrev = &node->m_pFirstIn;
    m_pTo = node;
}

void CedgeFact::destroy()
{
    removeFrom();
    removeTo();
}

CedgeFact *CinstanceFact::firstOutEdge() const
{
    CedgeFact *e = m_pFirstOut;
    while (e && e->isTree()) e = e->m_pOutNext;
    return e;
}

CedgeFact *CedgeFact::nextOutEdge() const
{
    CedgeFact *e = m_pOutNext;
    while (e && e->isTree()) e = e->m_pOutNext;
    return e;
}

CedgeFact *CinstanceFact::firstInEdge() const
{
    CedgeFact *e = m_pFirstIn;
    while (e && e->isTree()) e = e->m_pInNext;
    return e;
}

CedgeFact *CedgeFact::nextInEdge() const
{
    CedgeFact *e = m_pInNext;
    while (e && e->isTree()) e = e->m_pInNext;
    return e;
}

CedgeFact *CinstanceFact::firstChildEdge() const
{
    // Most nodes are leaves, and many have long lists of other edges (a
    // function's calls), which need not be walked to learn it.
    if (!(m_flags & kFlagHadChild)) return nullptr;
    CedgeFact *e = m_pFirstOut;
    while (e && !e->isTree()) e = e->m_pOutNext;
    return e;
}

CedgeFact *CedgeFact::nextChildEdge() const
{
    CedgeFact *e = m_pOutNext;
    while (e && !e->isTree()) e = e->m_pOutNext;
    return e;
}

int CinstanceFact::children() const
{
    int count = 0;
    for (CedgeFact *e = firstChildEdge(); e; e = e->nextChildEdge()) ++count;
    return count;
}

// The first tree edge on the in list, which is the one connected last.
CedgeFact *CinstanceFact::parentEdge() const
{
    for (CedgeFact *e = m_pFirstIn; e; e = e->m_pInNext)
        if (e->isTree()) return e;
    return nullptr;
}

const CedgeFact *CinstanceFact::classEdge() const
{
    for (const CedgeFact *e = firstOutEdge(); e; e = e->nextOutEdge())
        if (e->isInstance() && e->m_pTo != nullptr) return e;
    return nullptr;
}

bool CinstanceFact::containsInTree(const CinstanceFact *node) const
{
    // Holds only as far as m_treeEnter and m_treeLeave, numbered outside these functions, fit the
    // current tree.
    return node->m_treeEnter >= m_treeEnter && node->m_treeEnter <= m_treeLeave;
}

bool CinstanceFact::isAncestorOf(const CinstanceFact *node) const
{
    // The tree check refused cycles, and a merge only moves a node under a
    // node outside its own subtree, so the walk reaches a root.
    for (const CinstanceFact *at = node; at != nullptr;) {
        if (at == this) return true;
        const CedgeFact *up = at->parentEdge();
        at = up ? up->m_pFrom : nullptr;
    }
    return false;
}

void CinstanceFact::destroy()
{
    // Depth first without recursion: a node leaves the stack once its out
    // list is empty; a tree child goes first and takes its edge with it.
    std::vector<CinstanceFact *> stack{this};
    while (!stack.empty()) {
        CinstanceFact *node = stack.back();
        CedgeFact *head = node->m_pFirstOut;
        if (head != nullptr) {
            // A tree child is destroyed before its edge; the test against node passes over a tree
            // edge from a node to itself.
            if (head->isTree() && head->m_pTo != nullptr && head->m_pTo != node)
                stack.push_back(head->m_pTo);
            else
                head->destroy();
            continue;
        }
        while (node->m_pFirstIn != nullptr) node->m_pFirstIn->destroy();
        node->m_flags |= kFlagDead;
        stack.pop_back();
    }
}
