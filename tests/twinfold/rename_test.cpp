/*
 * Checks the short names that file nodes derive from their long names, and what the renaming pass
 * does with them. The NewName tests call newName on a lone CinstanceFact. The Rename tests fold a
 * small TA text through the FoldTest fixture, which parses, merges twins and renames. They then
 * read the one-line tree it returns and the count of renamed nodes it stores.
 */
#include "rename.h"

#include "ta_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Adds nothing to FoldTest; each fold call refills m_global, m_errors, m_dump and m_renamed.
class Rename : public FoldTest {};

}  // namespace

TEST(NewName, ShortNamesOfFileNodes)
{
    // A null shortName stands for a name that gives no short form; the check compares it with an
    // empty string.
    struct Ccase {
        const char *name;
        const char *shortName;
    } cases[] = {
        {"@0.FILE.stdio.h.y.c", "@FILE.stdio.h"},
        {"@FILE.a.h.b.c", "@FILE.a.h"},
        {"@FILE.x.cpp.y", "@FILE.x.cpp"},
        {"@FILE.ab.cc.z", "@FILE.ab.cc"},
        {"@FILE.ab.CC.z", "@FILE.ab.CC"},
        {"@FILE.abc.cc.z", nullptr},
        {"@FILE.sys.types.h.m.c", "@FILE.sys.types.h"},
        {"@FILE.x.h", nullptr},
        {"@FILE.main.cc.o", nullptr},
        {"@FILE.", nullptr},
        {"foo.h.c", "@FILE.foo.h"},
    };
    for (const Ccase &c : cases) {
        CinstanceFact node(c.name);
        // Streaming the long name labels whichever case fails.
        EXPECT_EQ(node.newName(), c.shortName ? c.shortName : "") << c.name;
    }
}

TEST(NewName, EachNameIsItsOwnAndOfAnyLength)
{
    // Names held at once stay apart.
    CinstanceFact a("@0.FILE.a.h.u.c");
    CinstanceFact b("@0.FILE.bb.h.u.c");
    // Both results are held before either is checked, so a later call cannot change an earlier
    // string.
    const std::string first = a.newName();
    const std::string second = b.newName();
    EXPECT_EQ(first, "@FILE.a.h");
    EXPECT_EQ(second, "@FILE.bb.h");
    // A header of a name longer than any word of a TA file keeps it whole.
    const std::string header(3000, 'p');
    // The header part is 3000 characters long.
    CinstanceFact longer(("@0.FILE." + header + ".h.u.c").c_str());
    EXPECT_EQ(longer.newName(), "@FILE." + header + ".h");
}

TEST_F(Rename, AShortNameBorneByANodeOfTheRenamingTableIsNotTaken)
{
    // The extra contain line gives b.c a child already named @FILE.x.h, so the kept copy keeps its
    // long name and nothing is renamed.
    EXPECT_EQ(fold(twoUnits("file=x.h", "file=x.h", "contain b.c @FILE.x.h\n")),
              "$ROOT(b.c [$INSTANCE>cFile](@FILE.x.h) a.c [$INSTANCE>cFile](main [call>g1] "
              "@0.FILE.x.h.a.c {file=x.h} [$INSTANCE>cFile](g1 {name=g})))");
    EXPECT_EQ(m_renamed, 0);
}

TEST_F(Rename, FileNodesWithoutAttributesAndWithAtFileNamesAreRenamedOnce)
{
    // Both wait under their own names and shorten alike: one takes the name.
    std::string input = "$INSTANCE @FILE.x.h.a.c cFile\n$INSTANCE @FILE.x.h.b.c cFile\n";
    std::string tree = fold(input);
    EXPECT_EQ(m_renamed, 1);
    EXPECT_NE(tree.find("@FILE.x.h [$INSTANCE"), std::string::npos) << tree;
    bool keptA = tree.find("@FILE.x.h.a.c [$INSTANCE") != std::string::npos;
    bool keptB = tree.find("@FILE.x.h.b.c [$INSTANCE") != std::string::npos;
    // Exactly one long name survives: keptA and keptB must differ.
    EXPECT_NE(keptA, keptB) << tree;
}

TEST_F(Rename, ACandidateAlreadyBearingTheShortNameKeepsItAlone)
{
    std::string input = "$INSTANCE @FILE.x.h cFile\n$INSTANCE @0.FILE.x.h.a.c cFile\n"
                        "@FILE.x.h { file=x.h kind=1 }\n@0.FILE.x.h.a.c { file=x.h kind=2 }\n";
    fold(input);
    EXPECT_EQ(m_renamed, 0);
    // The copy that was not renamed still appears in the written TA text.
    EXPECT_NE(writeTa(m_global->m_pRoot).find("@0.FILE.x.h.a.c"), std::string::npos);
}

TEST_F(Rename, TwoLongNamesThatShortenAlikeInDifferentChainsGiveTheNameOnce)
{
    // @FILE.x.h.b.c waits under its own name (slot 1), the kept copy under
    // @FILE.x.h (slot 13): the lower slot is renamed first.
    std::string input = "$INSTANCE @FILE.x.h.b.c cFile\n$INSTANCE @0.FILE.x.h.a.c cFile\n"
                        "@0.FILE.x.h.a.c { file=x.h }\n";
    std::string tree = fold(input);
    EXPECT_EQ(m_renamed, 1);
    EXPECT_NE(tree.find("@FILE.x.h [$INSTANCE"), std::string::npos) << tree;
    EXPECT_NE(tree.find("@0.FILE.x.h.a.c {file=x.h}"), std::string::npos) << tree;
}
