// The gathering buffer of the dumps and documents: pieces of every short
// length and numbers of every width, written at every place around the
// buffer's end, must reach the stream exactly as printf would write them.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "gd/text_out.h"

namespace {

// A stream that gathers what is written to it in memory.
struct memory_stream {
    char *data = nullptr;
    size_t size = 0;
    FILE *file = open_memstream(&data, &size);
    ~memory_stream()
    {
        if (file) fclose(file);
        free(data);
    }
    std::string text()
    {
        fflush(file);
        return std::string(data, size);
    }
};

std::string printed(const char *format, auto v)
{
    char s[32];
    snprintf(s, sizeof s, format, v);
    return s;
}

// Fills the buffer to `room` bytes short of its end with '.', to place the
// next piece there, and returns what was put.
std::string leave_room(gd_text_out &out, size_t room)
{
    const std::string filler(sizeof out.bytes - room, '.');
    text_put(out, filler);
    return filler;
}

TEST(TextOut, PiecesOfEveryShortLengthAroundTheBufferEnd)
{
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (size_t length = 0; length <= 40; length++) {
        for (size_t room = 0; room <= 42; room++) {
            memory_stream stream;
            std::string expected;
            {
                gd_text_out out(stream.file);
                expected += leave_room(out, room);
                // A piece whose last byte ends the source: a copy that read past
                // it would be caught by the sanitizers.
                const std::vector<char> source(letters.begin(), letters.begin() + (long)length);
                text_put(out, std::string_view(source.data(), source.size()));
                expected.append(source.begin(), source.end());
                text_put(out, '|');
                expected += '|';
            }
            ASSERT_EQ(stream.text(), expected) << "length " << length << ", room " << room;
        }
    }
}

TEST(TextOut, NumbersAsPrintfWritesThem)
{
    std::vector<int64_t> signed_values = {
        0, -1, 1, 9, -9, 10, -10, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
    std::vector<uint64_t> unsigned_values = {
        0, 1, 9, 10, std::numeric_limits<uint64_t>::max(), std::numeric_limits<uint64_t>::max() - 1};
    // Every power of ten and its neighbours, in both forms.
    for (uint64_t p = 10; p <= 10000000000000000000ull; p *= 10) {
        for (uint64_t v : {p - 1, p, p + 1}) {
            unsigned_values.push_back(v);
            if (v <= (uint64_t)std::numeric_limits<int64_t>::max()) {
                signed_values.push_back((int64_t)v);
                signed_values.push_back(-(int64_t)v);
            }
        }
        if (p == 10000000000000000000ull) break;
    }
    for (size_t room : {0, 1, 2, 19, 20, 21, 100}) {
        memory_stream stream;
        std::string expected;
        {
            gd_text_out out(stream.file);
            expected += leave_room(out, room);
            for (int64_t v : signed_values) {
                text_put_int(out, v);
                text_put(out, ' ');
                expected += printed("%" PRId64, v) + " ";
            }
            for (uint64_t v : unsigned_values) {
                text_put_uint(out, v);
                text_put(out, ' ');
                text_put_hex(out, v);
                text_put(out, '\n');
                expected += printed("%" PRIu64, v) + " " + printed("%" PRIx64, v) + "\n";
            }
        }
        EXPECT_EQ(stream.text(), expected) << "room " << room;
    }
}

// A piece longer than the whole buffer goes straight to the stream, after
// what was gathered before it.
TEST(TextOut, APieceLargerThanTheBuffer)
{
    memory_stream stream;
    const std::string large(3 * sizeof(gd_text_out::bytes) + 7, 'x');
    {
        gd_text_out out(stream.file);
        text_put(out, "head ");
        text_put(out, large);
        text_put_int(out, -42);
    }
    EXPECT_EQ(stream.text(), "head " + large + "-42");
}

}  // namespace
