// Reader of TA fact files: builds the fact graph, gives every node but the
// roots one containment parent and checks that the instance nodes form one
// tree under $ROOT.
#pragma once

#include "facts.h"
#include "hash.h"
#include "input.h"
#include "node_names.h"
#include "step_end.h"

#include "tagged_table.h"

#include <array>
#include <cstdio>
#include <unordered_map>
#include <vector>

class Cglobal;

// A node's name as a statement gives it: its text, its category, and the
// hash under which the parser's name table holds it.
struct CnodeName {
    const char *m_pText;
    int m_category;
    uint32_t m_hash;
};

enum CtokenKind {
    kTokenEnd,
    kTokenOpenBrace,
    kTokenCloseBrace,
    kTokenOpenParen,
    kTokenCloseParen,
    kTokenEquals,
    kTokenWord,      // a word or a quoted string
    kTokenInstance,  // the keyword $INSTANCE
    kTokenError,     // reported already
};

class CririraParser {
public:
    static constexpr int kTokenMax = 1024;

    // Reads the whole input into global's graph; stops on a parse error, a
    // read error, a disconnected graph or a cycle. inputName, for the report
    // of a read error, may be null (standard input).
    CstepEnd parse(CinputSource &input, Cglobal &global, int bits, const char *inputName = nullptr);
    bool readFailed() const { return m_readFailed; }

    CtokenKind getToken(char *buffer);
    // Passes over blanks, line ends and comments; c is then the first
    // character of the token, or EOF. False after a reported error.
    bool skipToToken(int &c);
    // Copies the characters from the read position that plain marks into a
    // token of length characters, up to the block's end or the longest
    // token; stops picks out, sixteen at a time, the characters to look at.
    template <typename Stops>
    void takeRun(char *buffer, int &length, const std::array<bool, 256> &plain, Stops stops);
    // A quoted string, the opening quote read; a word beginning with first.
    CtokenKind readQuoted(char *buffer);
    CtokenKind readWord(int first, char *buffer);
    // Appends c to a token of length characters; false, reported, when the
    // token would be too long or c is NUL.
    bool store(char *buffer, int &length, int c);
    // The statement loop, and the statements by the token that begins them.
    CstepEnd getFacts();
    CstepEnd getInstance();
    CstepEnd getCurrentSettings();
    CstepEnd getBracketed();
    CstepEnd getWordStatement(const char *word);
    // True when the next token, read into buffer, is of the kind; else the
    // stop is reported.
    bool expect(char *buffer, CtokenKind kind);
    // Reports a parse error at token t, unless t is an error reported
    // already, and stops.
    CstepEnd stopAt(CtokenKind t);
    // Reads one attribute block into a chain of its own.
    CstepEnd getSettings(Cref<Csetting> &block);
    // Puts a block read after the fact's attributes.
    void appendSettings(Cfact *fact, Csetting *block);
    CedgeFact *getEdge(const char *label, const CnodeName &fromName, const CnodeName &toName);
    void add(CinstanceFact *node);
    // The step every node takes after reading, in the order of the node
    // table, in two parts: settle, what concerns the node alone, true when
    // the node has a part whose effects show in the order the nodes take it;
    // visit, that part.
    void visitNodes();
    bool settle(CinstanceFact *node);
    void visit(CinstanceFact *node);
    // The node's slot in the node table.
    uint32_t tableSlot(const CinstanceFact *node) const;
    void invalid();
    // Copies the input from the current position to standard error up to
    // and including the given number of line ends, or to its end.
    void echoLines(int lines);
    // echoLines for a regular file; false when the input is none.
    bool echoMappedLines(int lines);
    // Counts the nodes of the tree below node, node included; stops at a
    // cycle.
    CstepEnd check_tree(CinstanceFact *node, long &count);

    // The node table: every node, as it is first named, goes into one of
    // 2^bits slots (parse) by the checksum of its name. Its slots and
    // chains, slot by slot and each chain newest first, fix the order in
    // which the nodes take their step after reading, which shows in the
    // output; only its counts are kept, and the order is worked out from the
    // names and the reading order (visitNodes).
    CtableCounts m_table;
    // Lookup by category and name. The table's checksum folds a name into
    // few slots (names such as @12345 share chains by the thousand), so
    // finding a node by walking its chain would make reading quadratic.
    CnodeNames m_names;
    static constexpr size_t kRecentNames = 64;
    struct CrecentName {
        uint32_t m_hash = 0;
        CinstanceFact *m_pNode = nullptr;
    };
    CrecentName m_recentNames[kRecentNames];
    // Every node in the order it was first named (each node's m_treeEnter
    // holds its place until the tree check numbers the tree), and the place
    // after the node found last.
    std::vector<Cref<CinstanceFact>> m_readOrder;
    size_t m_nextInOrder = 0;
    // The last attribute of facts whose chains are long.
    std::unordered_map<const Cfact *, Csetting *> m_settingTails;
    Cglobal *m_pGlobal = nullptr;
    CinstanceFact *m_pEntity = nullptr;
    CinstanceFact *m_pRoot = nullptr;
    int m_line = 1;
    CinputSource *m_pInput = nullptr;
    // The category of the section being read, and the fact an attribute
    // block read next belongs to (none after a section header).
    int m_category = kCategoryInstance;
    Cfact *m_pCurrent = nullptr;
    int m_fileDeclarations = 0;
    int m_fileNames = 0;
    // Whether the last word token was a quoted string.
    bool m_quoted = false;

private:
    int nextChar() { return m_pAt < m_pEnd || refill() ? static_cast<unsigned char>(*m_pAt++) : EOF; }
    // Gives back the character nextChar gave last; nothing for the end.
    void pushBack(int c)
    {
        if (c != EOF) --m_pAt;
    }
    // Reads the next block of the input; false at its end or after a read
    // error.
    bool refill();
    void countLine();
    // The name of a statement's node, hashed once; what looking it up reads
    // first is fetched while the rest of the statement is read.
    CnodeName named(const char *text, int category) const;
    CinstanceFact *findOrCreate(const CnodeName &name);
    CinstanceFact *makeRoot(const char *name);

    // The input is read in blocks of its own: the block, and the part of it
    // not yet read. A block of 64 KiB reads as fast as larger ones and stays
    // in the cache while it is parsed.
    static constexpr size_t kInputBlock = size_t(1) << 16;
    std::vector<char> m_buffer;
    const char *m_pAt = nullptr;
    const char *m_pEnd = nullptr;
    bool m_inputEnded = false;
    // Set once reading the input failed; the input then reads as ended and
    // every token as an error.
    bool m_readFailed = false;
};
