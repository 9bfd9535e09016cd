#include "gd/text_out.h"

namespace {

// The digits of v, written backwards from `end`; returns where they start.
char *decimal_digits(uint64_t v, char *end)
{
    static const char pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    while (v >= 100) {
        const unsigned two = (unsigned)(v % 100) * 2;
        v /= 100;
        *--end = pairs[two + 1];
        *--end = pairs[two];
    }
    if (v >= 10) {
        *--end = pairs[v * 2 + 1];
        *--end = pairs[v * 2];
    } else {
        *--end = (char)('0' + v);
    }
    return end;
}

// The digits of the largest uint64_t.
constexpr size_t longest_decimal = 20;

}  // namespace

// A number's digits go straight into the buffer, which first hands over what
// it holds if the longest would not fit.
void text_put_uint(gd_text_out &o, uint64_t v)
{
    if (sizeof o.bytes - o.used < longest_decimal) text_drain(o);
    if (v < 10) {
        o.bytes[o.used++] = (char)('0' + v);
        return;
    }
    size_t count = 2;
    for (uint64_t ten_power = 100; count < longest_decimal && v >= ten_power; ten_power *= 10) count++;
    o.used += count;
    decimal_digits(v, o.bytes + o.used);
}

void text_put_int(gd_text_out &o, int64_t v)
{
    if (v >= 0) return text_put_uint(o, (uint64_t)v);
    if (o.used == sizeof o.bytes) text_drain(o);
    o.bytes[o.used++] = '-';
    // The magnitude in unsigned arithmetic: -INT64_MIN does not fit.
    text_put_uint(o, 0 - (uint64_t)v);
}

void text_put_hex(gd_text_out &o, uint64_t v)
{
    char digits[20];
    char *end = digits + sizeof digits, *start = end;
    do {
        *--start = "0123456789abcdef"[v & 15];
        v >>= 4;
    } while (v);
    text_put(o, std::string_view(start, (size_t)(end - start)));
}
