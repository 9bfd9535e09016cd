/*
 * Decides how names and values are written so the TA parser reads the same text back: bare when
 * the text reads back as the same word, else between double quotes.
 */
#include "tatext.h"

#include <cstring>
#include <strings.h>

namespace {

void putQuoted(FILE *stream, const char *text)
{
    std::putc('"', stream);
    std::fputs(text, stream);
    std::putc('"', stream);
}

}  // namespace

bool readsBackAsWord(const char *text)
{
    // An empty text, one starting with a quote, and one starting with "//" (a comment) cannot be
    // written bare.
    if (text == nullptr || text[0] == '\0' || text[0] == '"') return false;
    if (text[0] == '/' && text[1] == '/') return false;
    // A bare ":" in third place would make a section header.
    if (std::strcmp(text, ":") == 0) return false;
    // "$INSTANCE" is the keyword and any other "$" word but "$ROOT" is refused.
    if (text[0] == '$' && strcasecmp(text, "$ROOT") != 0) return false;
    for (const char *p = text; *p; ++p)
        if (endsWord(*p)) return false;
    return true;
}

bool readsBackQuoted(const char *text)
{
    if (text == nullptr) return false;
    for (const char *p = text; *p; ++p) {
        if (*p == '"') return false;
        // A backslash escapes the next character, so an escaped quote passes, but a trailing
        // backslash would escape the closing quote.
        if (*p == '\\') {
            if (p[1] == '\0') return false;
            ++p;
        }
    }
    return true;
}

void putName(FILE *stream, const char *text)
{
    if (readsBackAsWord(text))
        std::fputs(text, stream);
    else
        putQuoted(stream, text ? text : "");
}

void putValue(FILE *stream, const char *text)
{
    // A value is bare only when quoting fails and the bare word works. A text that fails both
    // tests is still quoted.
    if (!readsBackQuoted(text) && readsBackAsWord(text))
        std::fputs(text, stream);
    else
        putQuoted(stream, text ? text : "");
}
