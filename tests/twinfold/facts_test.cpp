/*
 * Checks the fact graph. CinstanceFact nodes are joined by CedgeFact edges kept in linked out and
 * in lists, and names are pooled in CsharedTexts. Csetting attribute chains hang off a Cfact and
 * compare and sort by name and value. The helpers walk the raw list pointers (m_pFirstOut,
 * m_pOutNext, m_pFirstSetting, m_pNext) so that list order and linking are checked directly, not
 * only through the accessors. Settings are written to a memory stream to test dump.
 */
#include "facts.h"

#include "ta_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Follows the raw out list from its head, so the result shows list order; an edge with no target
// shows as "-".
std::vector<std::string> outTargets(const CinstanceFact *n)
{
    std::vector<std::string> names;
    for (CedgeFact *e = n->m_pFirstOut; e; e = e->m_pOutNext)
        names.push_back(e->m_pTo ? e->m_pTo->name() : "-");
    return names;
}

CedgeFact *link(CsharedTexts &texts, const char *label, CinstanceFact *from, CinstanceFact *to)
{
    CedgeFact *e = new CedgeFact(texts, label);
    e->connectFrom(from);
    e->connectTo(to);
    return e;
}

// Builds fact "f" with one setting per pair in the given order; a null value leaves the setting
// with no value.
Cfact *factWith(CsharedTexts &texts, std::initializer_list<std::pair<const char *, const char *>> settings)
{
    Cfact *f = new Cfact("f");
    for (auto &[name, value] : settings) {
        Csetting *s = new Csetting(texts, name);
        if (value) s->value(value);
        f->appendSetting(s);
    }
    return f;
}

// Name and first value are joined without a separator, so setting a with value 1 gives "a1"; each
// entry ends in a space.
std::string settingNames(const Cfact *f)
{
    std::string text;
    for (const Csetting *s = f->m_pFirstSetting; s; s = s->m_pNext)
        text += std::string(s->name()) + (s->m_pFirstValue ? s->m_pFirstValue->name() : "") + " ";
    return text;
}

std::string dumped(const Cfact *f)
{
    char *buffer = nullptr;
    size_t size = 0;
    // open_memstream gathers what dump writes to a FILE; buffer and size hold the text only after
    // fclose, and buffer must be released with free.
    FILE *out = open_memstream(&buffer, &size);
    f->dump(out);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

}  // namespace

TEST(EdgeType, OnlyContainIsATreeEdge)
{
    CsharedTexts texts;
    // Only the exact, case-sensitive "contain" gives type 3; "containment" is not a tree edge, so
    // the whole name is compared.
    EXPECT_EQ(getEdgetype("contain"), 3);
    EXPECT_EQ(getEdgetype("Contain"), 0);
    EXPECT_EQ(getEdgetype("call"), 0);
    EXPECT_TRUE(CedgeFact(texts, "contain").isTree());
    EXPECT_FALSE(CedgeFact(texts, "containment").isTree());
}

TEST(SharedTexts, EqualTextsShareOneCopyOfTheirTable)
{
    CsharedTexts texts;
    std::string call = "call";
    const char *first = texts.share(call.c_str());
    // call is a local std::string, so the shared copy must live at another address.
    EXPECT_NE(first, call.c_str());
    EXPECT_STREQ(first, "call");
    // Two separate buffers holding the same text come back as one pointer.
    EXPECT_EQ(texts.share("use"), texts.share(std::string("use").c_str()));
    EXPECT_EQ(texts.share("call"), first);
    EXPECT_EQ(texts.share(first), first);
    EXPECT_EQ(CedgeFact(texts, "call").name(), first);
    EXPECT_EQ(Csetting(texts, "call").name(), first);
    CsharedTexts another;
    // Each CsharedTexts keeps its own table, so a second one hands out a different pointer for the
    // same text.
    EXPECT_NE(another.share("call"), first);
    EXPECT_STREQ(another.share("call"), "call");
}

TEST(EdgeLists, NewEdgesGoToTheHeadAndChildrenAreNewestFirst)
{
    CsharedTexts texts;
    CinstanceFact *p = new CinstanceFact("p");
    CinstanceFact *a = new CinstanceFact("a");
    CinstanceFact *b = new CinstanceFact("b");
    link(texts, "contain", p, a);
    link(texts, "call", p, b);
    link(texts, "contain", p, b);
    // Each new edge goes to the head of p's out list, so the order is newest first.
    EXPECT_EQ(outTargets(p), (std::vector<std::string>{"b", "b", "a"}));
    EXPECT_EQ(p->children(), 2);
    EXPECT_EQ(p->firstChildEdge()->m_pTo, b);
    EXPECT_EQ(p->firstChildEdge()->nextChildEdge()->m_pTo, a);
    // Of the three edges, the child walk yields the two contain edges, and the out walk yields
    // only the call edge to b.
    EXPECT_EQ(p->firstOutEdge()->m_pTo, b);
    EXPECT_EQ(p->firstOutEdge()->nextOutEdge(), nullptr);
    EXPECT_EQ(b->firstInEdge()->m_pFrom, p);
}

TEST(EdgeLists, ConnectingToTheSameNodeKeepsThePlaceElsewhereMovesToTheHead)
{
    CsharedTexts texts;
    CinstanceFact *p = new CinstanceFact("p");
    CinstanceFact *q = new CinstanceFact("q");
    CinstanceFact *x = new CinstanceFact("x");
    CinstanceFact *y = new CinstanceFact("y");
    CedgeFact *first = link(texts, "e", p, x);
    link(texts, "e", p, y);
    // first is already in p's list, so reconnecting it to p leaves it at the tail behind y.
    first->connectFrom(p);
    EXPECT_EQ(outTargets(p), (std::vector<std::string>{"y", "x"}));
    link(texts, "e", q, y);
    // Moving to q takes first out of p's list and puts it at the head of q's, before the older
    // edge to y.
    first->connectFrom(q);
    EXPECT_EQ(outTargets(p), (std::vector<std::string>{"y"}));
    EXPECT_EQ(outTargets(q), (std::vector<std::string>{"x", "y"}));
    first->connectTo(y);
    EXPECT_EQ(y->m_pFirstIn, first);
    // connectTo also moves the in end, leaving x with no edges in.
    EXPECT_EQ(x->m_pFirstIn, nullptr);
}

TEST(EdgeLists, DestroyingANodeTakesItsSubtreeAndEveryEdgeButSparesOtherTargets)
{
    CsharedTexts texts;
    CinstanceFact *root = new CinstanceFact("root");
    CinstanceFact *n = new CinstanceFact("n");
    CinstanceFact *child = new CinstanceFact("child");
    CinstanceFact *other = new CinstanceFact("other");
    link(texts, "contain", root, n);
    link(texts, "contain", root, other);
    link(texts, "contain", n, child);
    link(texts, "call", child, other);
    link(texts, "call", other, child);
    // child dies with n through its contain edge. other survives, but it loses its call edge to
    // child and keeps only root's edge in.
    n->destroy();
    EXPECT_TRUE(n->isDead());
    EXPECT_TRUE(child->isDead());
    EXPECT_FALSE(other->isDead());
    EXPECT_EQ(outTargets(root), (std::vector<std::string>{"other"}));
    EXPECT_EQ(other->m_pFirstIn->m_pFrom, root);
    EXPECT_EQ(other->m_pFirstIn->m_pInNext, nullptr);
    EXPECT_EQ(other->m_pFirstOut, nullptr);
}

TEST(EdgeLists, DestroyingADeepChainUsesNoRecursion)
{
    CsharedTexts texts;
    CinstanceFact *top = new CinstanceFact("top");
    CinstanceFact *at = top;
    // A chain of 300000 contain edges; destroying it one stack frame per level would need 300000
    // nested calls.
    for (int i = 0; i < 300000; ++i) {
        CinstanceFact *next = new CinstanceFact("n");
        link(texts, "contain", at, next);
        at = next;
    }
    top->destroy();
    EXPECT_TRUE(at->isDead());
    EXPECT_EQ(at->m_pFirstIn, nullptr);
}

TEST(EdgeListsDeathTest, BrokenLinkIsAnInternalError)
{
    CsharedTexts texts;
    CinstanceFact *p = new CinstanceFact("p");
    CinstanceFact *x = new CinstanceFact("x");
    CedgeFact *e = link(texts, "e", p, x);
    // Clearing the list head breaks the link that should point at e; removeFrom checks *ppOutPrev
    // == this and exits with code 1.
    p->m_pFirstOut = nullptr;
    EXPECT_EXIT(e->removeFrom(), testing::ExitedWithCode(1), "\\*ppOutPrev == this");
}

TEST(Rename, ReusesStorageOnlyWhenTheNewNameFits)
{
    CinstanceFact *longName = new CinstanceFact("@FILE.abc.h.x.c");
    char *before = longName->m_pName;
    // "@FILE.abc.h" is shorter than "@FILE.abc.h.x.c", so the name is written into the same
    // buffer.
    longName->rename("@FILE.abc.h");
    EXPECT_EQ(longName->m_pName, before);
    EXPECT_STREQ(longName->name(), "@FILE.abc.h");

    CinstanceFact *shortName = new CinstanceFact("@1");
    before = shortName->m_pName;
    // "@FILE.x" is longer than "@1", so new storage replaces the old buffer.
    shortName->rename("@FILE.x");
    EXPECT_NE(shortName->m_pName, before);
    EXPECT_STREQ(shortName->name(), "@FILE.x");
}

TEST(Settings, ValueReplacesAndCloneCopiesEveryValue)
{
    CsharedTexts texts;
    Csetting *s = new Csetting(texts, "x");
    s->value("1");
    // value replaces what is there, so after "1" and "2" only "2" remains; appendValue adds
    // without replacing.
    s->value("2");
    EXPECT_EQ(valueCount(s), 1);
    EXPECT_STREQ(s->m_pFirstValue->name(), "2");
    appendValue(s, "3");
    EXPECT_EQ(valueCount(s), 2);
    // A bare setting chained behind s checks that clone copies the whole chain that follows
    // m_pNext.
    s->m_pNext = new Csetting(texts, "bare");
    Cref<Csetting> copy;
    s->clone(copy, texts);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, s);
    EXPECT_EQ(copy->compare(s), 0);
    EXPECT_EQ(valueCount(copy), 2);
    ASSERT_NE(copy->m_pNext, nullptr);
    EXPECT_STREQ(copy->m_pNext->name(), "bare");
    EXPECT_EQ(copy->m_pNext->m_pFirstValue, nullptr);
}

TEST(Settings, CompareByNameAndValues)
{
    CsharedTexts texts;
    struct Ccase {
        const char *name;
        std::vector<const char *> left, right;
        const char *otherName;
        int expected;
    } cases[] = {
        {"x", {"1"}, {"1"}, "x", 0},
        {"x", {"1"}, {"2"}, "x", 1},
        {"x", {"1"}, {"1"}, "y", 1},
        {"x", {}, {}, "x", 0},
        {"x", {}, {"1"}, "x", 1},
        {"x", {"1", "2"}, {"1", "2"}, "x", 0},
        {"x", {"1", "2"}, {"1", "3"}, "x", 1},
        {"x", {"1", "2"}, {"1"}, "x", 1},
    };
    for (const Ccase &c : cases) {
        Csetting *a = new Csetting(texts, c.name);
        Csetting *b = new Csetting(texts, c.otherName);
        for (const char *v : c.left) appendValue(a, v);
        for (const char *v : c.right) appendValue(b, v);
        // compare answers 1 for any difference in name, value count or a value, and 0 for a match;
        // a null setting counts as different.
        EXPECT_EQ(a->compare(b), c.expected) << c.name << " vs " << c.otherName;
        EXPECT_EQ(a->compare(a), 0);
        EXPECT_EQ(a->compare(nullptr), 1);
    }
    // Two null strings are equal; a null against text is different.
    EXPECT_EQ(compareString(nullptr, nullptr), 0);
    EXPECT_EQ(compareString("a", nullptr), 1);
    EXPECT_EQ(compareString("a", "a"), 0);
    EXPECT_EQ(compareString("a", "b"), 1);
}

TEST(Facts, CompareAttrsPassesOverOrderOnlyWhenAsked)
{
    CsharedTexts texts;
    Cfact *a = factWith(texts, {{"order", "1"}, {"a", "x"}});
    Cfact *b = factWith(texts, {{"a", "x"}, {"order", "2"}});
    EXPECT_EQ(a->compareAttrs(b, true), 0);
    // With true the order attributes are passed over; with false the facts differ.
    EXPECT_EQ(a->compareAttrs(b, false), 1);
    EXPECT_EQ(factWith(texts, {{"a", "x"}})->compareAttrs(factWith(texts, {{"a", "x"}, {"b", "y"}}), true),
              1);
    EXPECT_EQ(factWith(texts, {{"a", "x"}, {"b", "y"}})->compareAttrs(factWith(texts, {{"a", "x"}}), true),
              1);
    // An empty fact equals one that holds only an order attribute once order is passed over.
    EXPECT_EQ(factWith(texts, {})->compareAttrs(factWith(texts, {{"order", "9"}}), true), 0);
}

TEST(Facts, CompactAttributesSortsByNameWithTheSelectionOrder)
{
    CsharedTexts texts;
    Cfact *f = factWith(texts, {{"c", "1"}, {"a", "1"}, {"b", "1"}, {"a", "2"}});
    f->compactAttributes();
    // Selection by exchange: a1 moves to the front and c to a1's place; the
    // later a2 is then exchanged with c.
    EXPECT_EQ(settingNames(f), "a1 a2 b1 c1 ");

    Cfact *g = factWith(texts, {{"b", "1"}, {"b", "2"}, {"a", "1"}});
    g->compactAttributes();
    // a1 takes the place of b1, which moves behind b2.
    EXPECT_EQ(settingNames(g), "a1 b2 b1 ");
}

TEST(Facts, CompactAttributesGivesTheSelectionOrderAtEveryLength)
{
    // Chains of a few attributes and long ones are sorted apart; both give
    // the order of a selection by exchange, worked out here on the names
    // and the places they were read in.
    CsharedTexts texts;
    // Lengths run from 2 to 40, so both short and long chains are covered.
    for (int length : {2, 3, 15, 16, 17, 40}) {
        std::vector<std::pair<std::string, int>> expected;
        Cfact *f = new Cfact("f");
        for (int i = 0; i < length; ++i) {
            // (i*7+3)%5 gives d, a, c, e, b for i from 0 to 4 and then repeats every five, so
            // longer chains hold equal names whose relative order is checked.
            const std::string name(1, char('a' + (i * 7 + 3) % 5));
            Csetting *s = new Csetting(texts, name.c_str());
            s->value(std::to_string(i).c_str());
            f->appendSetting(s);
            expected.emplace_back(name, i);
        }
        for (size_t i = 0; i + 1 < expected.size(); ++i) {
            size_t smallest = i;
            for (size_t j = i + 1; j < expected.size(); ++j)
                if (expected[j].first < expected[smallest].first) smallest = j;
            std::swap(expected[i], expected[smallest]);
        }
        std::string names;
        for (const auto &[name, place] : expected) names += name + std::to_string(place) + " ";
        f->compactAttributes();
        EXPECT_EQ(settingNames(f), names) << length << " attributes";
    }
}

TEST(Facts, CompactAttributesOfALongChainKeepsEveryAttribute)
{
    CsharedTexts texts;
    Cfact *f = new Cfact("f");
    for (int i = 5000; i > 0; --i) {
        // Names are i%997, so most repeat about five times; strcmp orders them as text, so "10"
        // comes before "9".
        Csetting *s = new Csetting(texts, std::to_string(i % 997).c_str());
        f->appendSetting(s);
    }
    f->compactAttributes();
    int count = 0;
    for (const Csetting *s = f->m_pFirstSetting; s; s = s->m_pNext, ++count) {
        if (s->m_pNext) {
            EXPECT_LE(std::strcmp(s->name(), s->m_pNext->name()), 0);
        }
    }
    EXPECT_EQ(count, 5000);
}

TEST(Facts, DumpWritesSingleValuesListsAndBareAttributes)
{
    CsharedTexts texts;
    Cfact *f = factWith(texts, {{"a", "1"}, {"b", nullptr}});
    Csetting *list = new Csetting(texts, "c");
    appendValue(list, "x");
    appendValue(list, "y z");
    f->appendSetting(list);
    // Each setting is preceded by a space inside braces. A single value is written as
    // name="value", a bare setting as its name alone, and several values as a parenthesised list
    // of quoted values. A fact with no settings writes nothing.
    EXPECT_EQ(dumped(f), " { a=\"1\" b c=(\"x\" \"y z\") }");
    EXPECT_EQ(dumped(new Cfact("empty")), "");
}
