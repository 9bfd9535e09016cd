#include "parser.h"

#include "merge.h"
#include "tatext.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The characters a word, or a quoted string, takes without a second look:
// in a word all but those that end it and NUL, in a string all but the
// quote, the escape, LF (which counts a line) and NUL.
constexpr std::array<bool, 256> kPlainInWord = [] {
    std::array<bool, 256> plain{};
    for (int c = 1; c < 256; ++c) plain[size_t(c)] = !endsWord(c);
    return plain;
}();
constexpr std::array<bool, 256> kPlainInString = [] {
    std::array<bool, 256> plain{};
    for (int c = 1; c < 256; ++c) plain[size_t(c)] = c != '"' && c != '\\' && c != '\n';
    return plain;
}();

#if defined(__SSE2__)
// The characters of a chunk that may end a word: bit i for its character i.
// Blanks, line ends and NUL are all at most 0x20, as are the other control
// characters, which a word takes all the same.
struct CwordStops {
    unsigned operator()(__m128i chunk) const
    {
        auto is = [&](char c) { return _mm_cmpeq_epi8(chunk, _mm_set1_epi8(c)); };
        const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(chunk, _mm_set1_epi8(0x20)), chunk);
        const __m128i tokens = _mm_or_si128(_mm_or_si128(is('='), is('(')),
                                            _mm_or_si128(_mm_or_si128(is(')'), is('{')), is('}')));
        return unsigned(_mm_movemask_epi8(_mm_or_si128(low, tokens)));
    }
};

// The characters of a chunk that end a run of a quoted string.
struct CstringStops {
    unsigned operator()(__m128i chunk) const
    {
        auto is = [&](char c) { return _mm_cmpeq_epi8(chunk, _mm_set1_epi8(c)); };
        return unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(is('"'), is('\\')), _mm_or_si128(is('\n'), is('\0')))));
    }
};
#else
struct CwordStops {};
struct CstringStops {};
#endif

// Smallest number of bits b >= minimum with 2^b > count.
int bitsAbove(uint64_t count, int minimum)
{
    int bits = minimum;
    while ((uint64_t(1) << bits) <= count) ++bits;
    return bits;
}

}  // namespace

bool CririraParser::refill()
{
    // A stream that failed, or ended, is not read again: what a second try
    // gave would follow a gap, and a terminal would wait for more.
    if (m_inputEnded) return false;
    if (m_buffer.empty()) m_buffer.resize(kInputBlock);
    size_t got = m_pInput->read(m_buffer.data(), m_buffer.size());
    if (got == 0) {
        m_inputEnded = true;
        m_readFailed = m_pInput->failed();
        return false;
    }
    m_pAt = m_buffer.data();
    m_pEnd = m_pAt + got;
    return true;
}

void CririraParser::countLine()
{
    ++m_line;
    if (m_line % (1 << 20) == 0 && m_pGlobal->m_verbose) {
        timenow();
        std::fprintf(stderr, "Parse progress %dM lines\n", m_line >> 20);
    }
}

void CririraParser::invalid()
{
    std::fprintf(stderr, "\nParse error at line %d\n\n...", m_line);
    echoLines(3);
    std::fflush(stderr);
}

// Standard error is unbuffered: each line of the echo goes out in one call,
// however long it is.
void CririraParser::echoLines(int lines)
{
    if (echoMappedLines(lines)) return;
    // A stream that is not a file is read in blocks, and each line gathered
    // whole before it is written.
    std::string line;
    while (m_pAt < m_pEnd || refill()) {
        const char *lf = static_cast<const char *>(std::memchr(m_pAt, '\n', size_t(m_pEnd - m_pAt)));
        const char *stop = lf != nullptr ? lf + 1 : m_pEnd;
        line.append(m_pAt, size_t(stop - m_pAt));
        m_pAt = stop;
        if (lf != nullptr) {
            std::fwrite(line.data(), 1, line.size(), stderr);
            line.clear();
            if (--lines == 0) return;
        }
    }
    if (!line.empty()) std::fwrite(line.data(), 1, line.size(), stderr);
}

bool CririraParser::echoMappedLines(int lines)
{
    // The rest of a regular file is echoed from a mapping of it: a line of
    // any length then costs neither a copy nor memory of its own.
    int fd = m_pInput->regularFile();
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    off_t at = lseek(fd, 0, SEEK_CUR);
    if (at < 0) return false;
    // What is left of the block read last lies just before the position.
    at -= off_t(m_pEnd - m_pAt);
    if (m_inputEnded || at >= info.st_size) return true;
    const off_t start = at - at % off_t(sysconf(_SC_PAGESIZE));
    const size_t length = size_t(info.st_size - start);
    void *map = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, start);
    if (map == MAP_FAILED) return false;
    const char *p = static_cast<const char *>(map) + (at - start);
    const char *end = static_cast<const char *>(map) + length;
    while (p < end && lines > 0) {
        const char *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        const char *stop = lf != nullptr ? lf + 1 : end;
        std::fwrite(p, 1, size_t(stop - p), stderr);
        p = stop;
        --lines;
    }
    munmap(map, length);
    return true;
}

inline bool CririraParser::skipToToken(int &c)
{
    for (;;) {
        c = nextChar();
        if (c == ' ' || c == '\t' || c == '\r') continue;
        if (c == '\n') {
            countLine();
            continue;
        }
        if (c != '/') return true;
        int d = nextChar();
        if (d != '/') {
            // A word that begins with "/".
            pushBack(d);
            return true;
        }
        while ((c = nextChar()) != EOF && c != '\n')
            if (c == '\0') {
                invalid();
                return false;
            }
        if (c == '\n') countLine();
    }
}

// A token is read in three steps: what lies between tokens is passed over,
// a single-character token is taken whole, and anything else is read as a
// quoted string or a word.
CtokenKind CririraParser::getToken(char *buffer)
{
    int c;
    if (!skipToToken(c)) return kTokenError;
    switch (c) {
    case EOF: return m_readFailed ? kTokenError : kTokenEnd;
    case '{': return kTokenOpenBrace;
    case '}': return kTokenCloseBrace;
    case '(': return kTokenOpenParen;
    case ')': return kTokenCloseParen;
    case '=': return kTokenEquals;
    case '\0': invalid(); return kTokenError;
    case '"': return readQuoted(buffer);
    default: return readWord(c, buffer);
    }
}

bool CririraParser::store(char *buffer, int &length, int c)
{
    if (length >= kTokenMax - 1 || c == '\0') {
        invalid();
        return false;
    }
    buffer[length++] = char(c);
    return true;
}

template <typename Stops>
inline void CririraParser::takeRun(char *buffer, int &length, const std::array<bool, 256> &plain, Stops stops)
{
    const char *p = m_pAt;
    char *to = buffer + length;
    const size_t room = size_t(kTokenMax - 1 - length);
    const char *stop = size_t(m_pEnd - p) > room ? p + room : m_pEnd;
#if defined(__SSE2__)
    // Sixteen characters at a time while sixteen lie before the stop: all
    // are copied, and the run ends at the first that plain does not mark
    // among those stops picks out (a superset of them).
    while (stop - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to), chunk);
        unsigned taken = 16;
        for (unsigned picked = stops(chunk); picked != 0 && taken == 16; picked &= picked - 1) {
            const unsigned i = unsigned(__builtin_ctz(picked));
            if (!plain[static_cast<unsigned char>(p[i])]) taken = i;
        }
        p += taken;
        to += taken;
        if (taken < 16) {
            stop = p;
            break;
        }
    }
#else
    static_cast<void>(stops);
#endif
    while (p < stop && plain[static_cast<unsigned char>(*p)]) *to++ = *p++;
    length = int(to - buffer);
    m_pAt = p;
}

CtokenKind CririraParser::readQuoted(char *buffer)
{
    // The quotes are dropped; an escape is kept with the character after it,
    // which ends nothing.
    int length = 0;
    auto take = [&](int c) {
        if (c == EOF) {
            if (!m_readFailed) invalid();
            return false;
        }
        if (c == '\n') countLine();
        return store(buffer, length, c);
    };
    for (;;) {
        takeRun(buffer, length, kPlainInString, CstringStops());
        const int c = nextChar();
        if (c == '"') break;
        if (!take(c) || (c == '\\' && !take(nextChar()))) return kTokenError;
    }
    buffer[length] = '\0';
    m_quoted = true;
    return kTokenWord;
}

CtokenKind CririraParser::readWord(int first, char *buffer)
{
    // The first character is neither NUL nor one too many.
    buffer[0] = char(first);
    int length = 1;
    // A character that ends the word is left for the next token; one that
    // may not come next (NUL, or one too many) is taken alone by store,
    // which reports it.
    while (m_pAt < m_pEnd || refill()) {
        takeRun(buffer, length, kPlainInWord, CwordStops());
        if (m_pAt == m_pEnd) continue;
        const int c = static_cast<unsigned char>(*m_pAt);
        if (endsWord(c)) break;
        ++m_pAt;
        if (!store(buffer, length, c)) return kTokenError;
    }
    buffer[length] = '\0';
    m_quoted = false;
    if (buffer[0] == '$') {
        if (length == 9 && std::memcmp(buffer, "$INSTANCE", 9) == 0) return kTokenInstance;
        if (strcasecmp(buffer, "$ROOT") != 0) {
            invalid();
            return kTokenError;
        }
    }
    return kTokenWord;
}

CnodeName CririraParser::named(const char *text, int category) const
{
    CnodeName name{text, category, hashText(text, category == kCategorySchema ? 1 : 2)};
    m_names.prefetch(name.m_hash);
    return name;
}

CinstanceFact *CririraParser::findOrCreate(const CnodeName &name)
{
    const bool schema = name.m_category == kCategorySchema;
    const uint32_t hash = name.m_hash;
    auto same = [&](const CinstanceFact *node) {
        return node->isSchema() == schema && std::strcmp(node->name(), name.m_pText) == 0;
    };
    // Statements name the nodes of the last few statements again and again
    // (a file and the entities it contains, their class): those are found
    // among the nodes named last, which are still in the cache.
    CrecentName &recent = m_recentNames[hash % kRecentNames];
    if (recent.m_hash == hash && recent.m_pNode != nullptr && same(recent.m_pNode)) return recent.m_pNode;
    // Attribute blocks mostly come in the order their nodes were first
    // named, as a writer walks its nodes twice: the node read after the one
    // found last is tried before the table.
    CinstanceFact *node = nullptr;
    if (m_nextInOrder < m_readOrder.size() && same(m_readOrder[m_nextInOrder]))
        node = m_readOrder[m_nextInOrder];
    else
        node = m_names.find(hash, same);
    if (node == nullptr) {
        node = new CinstanceFact(name.m_pText);
        if (schema) node->m_flags |= kFlagSchema;
        add(node);
        m_names.insert(hash, node);
        node->m_treeEnter = uint32_t(m_readOrder.size());
        m_readOrder.push_back(node);
    } else {
        m_nextInOrder = size_t(node->m_treeEnter) + 1;
        // The nodes of the blocks to come, with their names just after
        // them, are fetched a few blocks ahead.
        constexpr size_t kOrderAhead = 4;
        if (m_nextInOrder + kOrderAhead < m_readOrder.size()) {
            const char *ahead =
                reinterpret_cast<const char *>(m_readOrder[m_nextInOrder + kOrderAhead].get());
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + sizeof(CinstanceFact));
        }
    }
    recent = {hash, node};
    return node;
}

void CririraParser::add(CinstanceFact *node)
{
    m_table.count(node);
    const char *name = node->name();
    if (name[0] == '@' && name[1] == 'F' && std::strncmp(name, "@FILE.", 6) == 0) {
        node->m_flags |= kFlagFileName;
        ++m_fileNames;
    }
}

CedgeFact *CririraParser::getEdge(const char *label, const CnodeName &fromName, const CnodeName &toName)
{
    label = m_pGlobal->m_texts.share(label);
    CinstanceFact *from = findOrCreate(fromName);
    CinstanceFact *to = findOrCreate(toName);
    // A fact stated twice is one edge: a repeated statement, or the
    // bracketed form that gives an edge its attributes, reads into the edge
    // already made.
    if (CedgeFact *known = m_pGlobal->m_edges.find(from, label, to)) return known;
    CedgeFact *edge = new CedgeFact(m_pGlobal->m_texts, label);
    edge->connectFrom(from);
    edge->connectTo(to);
    m_pGlobal->m_edges.add(edge);
    if (edge->isTree()) to->m_flags |= (to->m_flags & kFlagParent) ? kFlagParents : kFlagParent;
    return edge;
}

void CririraParser::appendSettings(Cfact *fact, Csetting *block)
{
    if (block == nullptr) return;
    // A fact given many blocks would have its chain walked once per block:
    // past a few links the walk goes on from the tail the last block left.
    constexpr int kWalked = 16;
    Cref<Csetting> *tail = &fact->m_pFirstSetting;
    int walked = 0;
    while (*tail != nullptr && walked < kWalked) {
        tail = &(*tail)->m_pNext;
        ++walked;
    }
    if (*tail != nullptr) {
        auto known = m_settingTails.find(fact);
        if (known != m_settingTails.end()) tail = &known->second->m_pNext;
        while (*tail != nullptr) tail = &(*tail)->m_pNext;
    }
    *tail = block;
    if (walked == kWalked || block->m_pNext != nullptr) {
        Csetting *last = block;
        while (last->m_pNext != nullptr) last = last->m_pNext;
        if (walked == kWalked) m_settingTails[fact] = last;
    }
}

CstepEnd CririraParser::getSettings(Cref<Csetting> &block)
{
    char first[kTokenMax], second[kTokenMax];
    char *text = first;
    char *spare = second;
    // The tail is kept so that a long block is read in linear time.
    Cref<Csetting> *tail = &block;
    CtokenKind t = getToken(text);
    for (;;) {
        if (t == kTokenCloseBrace) return CstepEnd::kDone;
        if (t != kTokenWord) return stopAt(t);
        Csetting *setting = new Csetting(m_pGlobal->m_texts, text);
        *tail = setting;
        tail = &setting->m_pNext;
        t = getToken(spare);
        std::swap(text, spare);
        if (t != kTokenEquals) continue;
        t = getToken(text);
        if (t == kTokenWord) {
            setting->value(text);
        } else if (t == kTokenOpenParen) {
            Cref<Cvalue> *valueTail = &setting->m_pFirstValue;
            while ((t = getToken(text)) == kTokenWord) {
                *valueTail = new Cvalue(text);
                valueTail = &(*valueTail)->m_pNext;
            }
            if (t != kTokenCloseParen) return stopAt(t);
        } else {
            return stopAt(t);
        }
        t = getToken(text);
    }
}

CstepEnd CririraParser::stopAt(CtokenKind t)
{
    if (t != kTokenError) invalid();
    return CstepEnd::kStopped;
}

bool CririraParser::expect(char *buffer, CtokenKind kind)
{
    CtokenKind t = getToken(buffer);
    if (t == kind) return true;
    static_cast<void>(stopAt(t));
    return false;
}

// The statement loop: each statement is read by the handler of the token
// that begins it, which leaves in m_pCurrent the fact a following attribute
// block belongs to.
CstepEnd CririraParser::getFacts()
{
    m_category = kCategoryInstance;
    m_pCurrent = nullptr;
    char first[kTokenMax];
    for (;;) {
        CstepEnd read;
        switch (CtokenKind t = getToken(first)) {
        case kTokenEnd: return CstepEnd::kDone;
        case kTokenInstance: read = getInstance(); break;
        case kTokenOpenBrace: read = getCurrentSettings(); break;
        case kTokenOpenParen: read = getBracketed(); break;
        case kTokenWord: read = getWordStatement(first); break;
        default: return stopAt(t);
        }
        if (read == CstepEnd::kStopped) return CstepEnd::kStopped;
    }
}

// "$INSTANCE" A K: A is an instance of the schema class K.
CstepEnd CririraParser::getInstance()
{
    char node[kTokenMax], schemaClass[kTokenMax];
    if (!expect(node, kTokenWord)) return CstepEnd::kStopped;
    const CnodeName instance = named(node, m_category);
    if (!expect(schemaClass, kTokenWord)) return CstepEnd::kStopped;
    CedgeFact *edge = getEdge("$INSTANCE", instance, named(schemaClass, kCategorySchema));
    m_pCurrent = edge;
    if (strcasecmp(schemaClass, "cFile") == 0) {
        edge->m_pFrom->m_flags |= kFlagFileNode;
        ++m_fileDeclarations;
    }
    return CstepEnd::kDone;
}

// "{" after a statement: an attribute block of the fact it made.
CstepEnd CririraParser::getCurrentSettings()
{
    if (m_pCurrent == nullptr) {
        invalid();
        return CstepEnd::kStopped;
    }
    Cref<Csetting> block;
    CstepEnd read = getSettings(block);
    appendSettings(m_pCurrent, block);
    return read;
}

// "(" R A B ")", an edge, or "(" R ")", a relation declaration of the
// schema.
CstepEnd CririraParser::getBracketed()
{
    char label[kTokenMax], from[kTokenMax], to[kTokenMax], close[kTokenMax];
    if (!expect(label, kTokenWord)) return CstepEnd::kStopped;
    CtokenKind next = getToken(from);
    if (next == kTokenCloseParen) {
        if (m_category != kCategorySchema) {
            std::fputs("Saw a relation outside of SCHEME\n", stderr);
            return stopAt(next);
        }
        m_pCurrent = new Cfact(label);
        m_pCurrent->m_flags |= kFlagSchema;
        return CstepEnd::kDone;
    }
    if (next != kTokenWord) return stopAt(next);
    const CnodeName source = named(from, m_category);
    if (!expect(to, kTokenWord)) return CstepEnd::kStopped;
    const CnodeName target = named(to, m_category);
    if (!expect(close, kTokenCloseParen)) return CstepEnd::kStopped;
    m_pCurrent = getEdge(label, source, target);
    return CstepEnd::kDone;
}

// W "{": node W with its attribute block; W X Y: the edge W from X to Y, or
// a section header when Y is ":".
CstepEnd CririraParser::getWordStatement(const char *word)
{
    char second[kTokenMax], third[kTokenMax];
    CtokenKind next = getToken(second);
    if (next == kTokenOpenBrace) {
        const CnodeName node = named(word, m_category);
        Cref<Csetting> block;
        CstepEnd read = getSettings(block);
        m_pCurrent = findOrCreate(node);
        appendSettings(m_pCurrent, block);
        return read;
    }
    if (next != kTokenWord) return stopAt(next);
    const CnodeName source = named(second, m_category);
    if (!expect(third, kTokenWord)) return CstepEnd::kStopped;
    // Only a bare ":" closes a section header; a quoted one is a name.
    if (!m_quoted && std::strcmp(third, ":") == 0) {
        if (strcasecmp(word, "SCHEME") == 0)
            m_category = kCategorySchema;
        else if (strcasecmp(word, "FACT") == 0)
            m_category = kCategoryInstance;
        m_pCurrent = nullptr;
        return CstepEnd::kDone;
    }
    m_pCurrent = getEdge(word, source, named(third, m_category));
    return CstepEnd::kDone;
}

CinstanceFact *CririraParser::makeRoot(const char *name)
{
    return new CinstanceFact(name);
}

namespace {

// The containment edges read into a node: 0, 1, or 2 for more than one.
// They are counted as they are read (getEdge): a schema class has an edge
// from each of its instances in its list, and counting its containment
// edges there would walk them all.
int parentsRead(const CinstanceFact *node)
{
    if (node->m_flags & kFlagParents) return 2;
    return (node->m_flags & kFlagParent) ? 1 : 0;
}

}  // namespace

uint32_t CririraParser::tableSlot(const CinstanceFact *node) const
{
    return m_table.checksum(node->name());
}

// Most nodes have one parent and enter no merge table: their whole step is
// taken in reading order, the order in which they lie in memory, where the
// table's order would lead from each node to one far away. The others then
// take the rest of their step in the table's order.
void CririraParser::visitNodes()
{
    // The order of the chains: slot, then reading order from the last.
    struct Cplace {
        uint32_t m_slot;
        uint32_t m_read;
        Cref<CinstanceFact> m_pNode;
        bool operator<(const Cplace &other) const
        {
            return m_slot != other.m_slot ? m_slot < other.m_slot : m_read > other.m_read;
        }
    };
    std::vector<Cplace> ordered;
    for (uint32_t i = 0; i < m_readOrder.size(); ++i) {
        CinstanceFact *node = m_readOrder[i];
        if (settle(node)) ordered.push_back({tableSlot(node), i, node});
    }
    std::sort(ordered.begin(), ordered.end());
    // In table order the nodes lie far apart: each is fetched some steps
    // ahead, and what its step reads of it (its attributes, its lists) a few
    // steps later, so that the fetches overlap.
    constexpr size_t kNodeAhead = 8, kFieldsAhead = 4;
    for (size_t k = 0; k < ordered.size(); ++k) {
        if (k + kNodeAhead < ordered.size()) __builtin_prefetch(ordered[k + kNodeAhead].m_pNode.get());
        if (k + kFieldsAhead < ordered.size()) {
            const CinstanceFact *ahead = ordered[k + kFieldsAhead].m_pNode;
            __builtin_prefetch(ahead->m_pFirstSetting.get());
            __builtin_prefetch(ahead->m_pFirstIn.get());
        }
        visit(ordered[k].m_pNode);
    }
}

bool CririraParser::settle(CinstanceFact *node)
{
    m_pGlobal->check_maxno(node->name());
    node->compactAttributes();
    return parentsRead(node) != 1 || Cglobal::entersTable(node);
}

void CririraParser::visit(CinstanceFact *node)
{
    int parents = parentsRead(node);
    if (parents == 0) {
        CinstanceFact *&root = node->isSchema() ? m_pEntity : m_pRoot;
        if (root == nullptr) root = makeRoot(node->isSchema() ? "$ENTITY" : "$ROOT");
        if (m_pGlobal->m_verbose) {
            timenow();
            std::fprintf(stderr, "%s has no parent\n", node->name());
        }
        CedgeFact *edge = new CedgeFact(m_pGlobal->m_texts, "contain");
        edge->connectFrom(root);
        edge->connectTo(node);
        m_pGlobal->m_edges.add(edge);
    } else if (parents > 1) {
        std::fprintf(stderr, "%s has multiple parents\n", node->name());
        for (CedgeFact *e = node->m_pFirstIn; e; e = e->m_pInNext)
            if (e->isTree()) std::fprintf(stderr, "  %s->%s\n", e->m_pFrom->name(), node->name());
        // The edge read last (the head of the in list) stays the
        // containment; the others become ordinary edges.
        bool first = true;
        for (CedgeFact *e = node->m_pFirstIn; e; e = e->m_pInNext) {
            if (!e->isTree()) continue;
            if (!first) {
                e->m_flags &= ~kFlagTreeEdge;
                std::fprintf(stderr, "  demoted: %s %s %s\n", e->name(), e->m_pFrom->name(), node->name());
            }
            first = false;
        }
    }
    m_pGlobal->preprocessNode(node);
}

CstepEnd CririraParser::check_tree(CinstanceFact *node, long &count)
{
    // Pre-order numbering on an explicit stack; each node's interval covers
    // its subtree, which the merge uses to tell nested nodes apart.
    struct Cframe {
        CinstanceFact *m_pNode;
        CedgeFact *m_pNextChild;
    };
    std::vector<Cframe> stack;
    uint32_t number = 0;
    count = 0;
    auto enter = [&](CinstanceFact *n) {
        if (n->m_flags & kFlagTreeChecked) {
            std::fprintf(stderr, "%s node is the root of a cycle\n", n->name());
            return false;
        }
        n->m_flags |= kFlagTreeChecked;
        n->m_treeEnter = ++number;
        ++count;
        stack.push_back({n, n->firstChildEdge()});
        return true;
    };
    if (!enter(node)) return CstepEnd::kStopped;
    while (!stack.empty()) {
        Cframe &f = stack.back();
        CedgeFact *e = f.m_pNextChild;
        if (e == nullptr) {
            f.m_pNode->m_treeLeave = number;
            stack.pop_back();
            continue;
        }
        f.m_pNextChild = e->nextChildEdge();
        if (e->m_pTo != nullptr && !enter(e->m_pTo)) return CstepEnd::kStopped;
    }
    return CstepEnd::kDone;
}

CstepEnd CririraParser::parse(CinputSource &input, Cglobal &global, int bits, const char *inputName)
{
    m_pGlobal = &global;
    m_pInput = &input;
    if (bits < 0 || bits > 40) abort_outofmemory();
    m_table.reset(uint64_t(1) << bits);
    if (getFacts() == CstepEnd::kStopped) {
        // A read error ends the run as a stop: what was read is not the
        // input, and nothing is written.
        if (m_readFailed) std::fprintf(stderr, "Can't read '%s'\n", inputName ? inputName : "standard input");
        return CstepEnd::kStopped;
    }

    if (global.m_verbose) {
        timenow();
        std::fprintf(stderr, "Read %d lines of input (%u schema %u instance nodes created)\n", m_line,
                     m_table.m_schemaCount, m_table.m_instanceCount);
    }
    if (m_fileDeclarations == 0)
        std::fputs("Didn't see any nodes that were instances of cFile -- strange\n", stderr);

    uint64_t declarations = uint64_t(m_fileDeclarations);
    global.m_candidates.reset(uint64_t(1) << bitsAbove((declarations + 1) * 2, 1));
    global.m_renames.init(bitsAbove((declarations + uint64_t(m_fileNames)) * 2 + 2, 0));

    visitNodes();

    global.m_pEntity = m_pEntity;
    global.m_pRoot = m_pRoot;
    if (global.m_verbose) {
        timenow();
        std::fputs("Built graph\n", stderr);
    }

    if (m_pRoot == nullptr) {
        std::fputs("Graph has no root -- no instance node is without a parent\n", stderr);
        return CstepEnd::kStopped;
    }
    long inTree = 0;
    if (check_tree(m_pRoot, inTree) == CstepEnd::kStopped) return CstepEnd::kStopped;
    if (uint64_t(inTree - 1) != m_table.m_instanceCount) {
        std::fprintf(stderr, "Graph is disconnected -- read %u nodes but only %ld nodes in tree\n",
                     m_table.m_instanceCount, inTree - 1);
        return CstepEnd::kStopped;
    }
    if (global.m_verbose) {
        timenow();
        std::fputs("Graph is a tree\n", stderr);
    }
    return CstepEnd::kDone;
}
