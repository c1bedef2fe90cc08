// Splits the input into a text, a pattern, a delimiter and numbers, and checks the text operations
// against plain reference versions; the whole input also goes through the UTF-8 conversions.
#include "runtime/text.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace kalmo {
namespace {

// Aborts on a failed check, so the fuzzer records the input as a crash; the message names the
// property that broke.
void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "text operation broke: %s\n", what);
    std::abort();
}

// Units drawn from one byte: digits, signs, separators, and letters with their simple upper cases.
constexpr char16_t kUnits[] = {u'a',      u'A',      u'b',      u'B',      u'-',      u'+',      u'0',
                               u'1',      u'7',      u'9',      u' ',      u',',      u'\x1E',   u'\u00e9',
                               u'\u00c9', u'\u00ff', u'\u0178', u'\u0131', u'I',      u'i',      u'\u00b5',
                               u'\u039c', u'\u03c2', u'\u03a3', u'\u0430', u'\u0410', u'\u017a', u'\u0179',
                               u'\xD83D', u'\xDE00', u'\0'};

// Digits read from the last to the first, each times its power of ten, in wrapping 32-bit arithmetic.
int32_t PlainTextToInt(WideView text) {
    // A leading minus is skipped only when something follows it, so "-" alone and the empty text
    // both read as 0 on the next line.
    const size_t first = !text.empty() && text[0] == u'-' ? 1 : 0;
    if (first == text.size()) return 0;
    uint32_t sum = 0;
    uint32_t power = 1;
    // Counts i down from the size to first without going below zero. For "-12", first is 1 and i
    // takes 2 then 1, so sum is 2*1 + 1*10 = 12 and the result is 0u - 12, which is -12.
    for (size_t i = text.size(); i-- > first;) {
        // Any unit outside '0'..'9' makes the whole text read as 0, sign or no sign.
        if (text[i] < u'0' || text[i] > u'9') return 0;
        // sum and power wrap modulo 2^32 on long digit runs, so overflowing inputs still have a
        // defined reference value.
        sum += static_cast<uint32_t>(text[i] - u'0') * power;
        power *= 10;
    }
    // Negating in unsigned arithmetic lets "-2147483648" give INT32_MIN without signed overflow.
    return static_cast<int32_t>(first == 1 ? 0u - sum : sum);
}

// The case-blind mode compares single units through UpperUnit, so it is exactly as wide as that
// mapping.
bool SameUnit(char16_t a, char16_t b, bool exact) {
    return exact ? a == b : UpperUnit(a) == UpperUnit(b);
}

// Tries every start in turn, so a failed partial match is retried one unit after its start.
uint32_t PlainFindText(WideView text, WideView pattern, bool exact, uint32_t& position) {
    // A pattern longer than the text, or a position at or past the end, fails here without moving
    // position.
    if (pattern.size() > text.size() || position >= text.size()) return kNotFound;
    for (size_t start = position; start + pattern.size() <= text.size(); ++start) {
        size_t k = 0;
        while (k < pattern.size() && SameUnit(text[start + k], pattern[k], exact)) ++k;
        // On a match, position moves to the unit after it, and the result counts the skipped units
        // plus the pattern. For text "xxab", pattern "ab" and position 0, end is 4 and the
        // distance is 4.
        if (k == pattern.size()) {
            const auto end = static_cast<uint32_t>(start + k);
            const uint32_t distance = end - position;
            position = end;
            return distance;
        }
    }
    // On no match, position is left at the text's end, so a further call fails at the first test.
    position = static_cast<uint32_t>(text.size());
    return kNotFound;
}

void CheckNumbers(WideView text) {
    // TextToInt must agree with the reference on every input, including signs, non-digits and
    // overflowing digit runs.
    Check(TextToInt(text) == PlainTextToInt(text), "TextToInt differs from the plain reading");
}

// Walks NextToken until it reports no token. For "a,b" with ',', the tokens are "a" (position 2)
// and "b" (position 4), then none because 4 >= 3.
void WalkTokens(WideView text, char16_t delimiter, uint32_t position) {
    for (;;) {
        const uint32_t before = position;
        const TextResult token = NextToken(text, delimiter, position);
        // Without a token, position must stay put and must already be at or past the end.
        if (!token) {
            Check(position == before, "NextToken moved without a token");
            Check(before >= text.size(), "NextToken stopped before the end");
            return;
        }
        Check(before < text.size(), "NextToken gave a token past the end");
        Check(text.substr(before, token->size()) == *token, "token is not the text at the position");
        const size_t end = before + token->size();
        // A zero delimiter must make the whole rest of the text one token.
        if (delimiter == 0) {
            Check(end == text.size(), "a zero delimiter did not take the rest");
        } else {
            Check(token->find(delimiter) == WideText::npos, "token holds its delimiter");
            Check(end == text.size() || text[end] == delimiter, "token did not stop at a delimiter");
        }
        // Position must land one past the token's end even at the text's end, so the last token
        // leaves it at size + 1.
        Check(position == end + 1 && position > before, "position not just past the delimiter");
        // Tokens also feed the number check, giving TextToInt short inputs free of the delimiter.
        CheckNumbers(*token);
    }
}

// Every occurrence from start on, in both modes, step by step against the plain search.
void WalkMatches(WideView text, WideView pattern, uint32_t start) {
    // Each mode starts fresh from start, and the tested and reference positions move in step.
    for (const bool exact : {true, false}) {
        uint32_t position = start;
        uint32_t plainPosition = start;
        for (;;) {
            const uint32_t before = position;
            const uint32_t distance = FindText(text, pattern, exact, position);
            // The distance and the moved position must both match the reference, which also pins
            // down the behaviour on no match.
            Check(distance == PlainFindText(text, pattern, exact, plainPosition), "FindText result differs");
            Check(position == plainPosition, "FindText position differs");
            if (distance == kNotFound) break;
            // Position must strictly grow, which keeps the loop finite and puts each match just
            // before position.
            Check(position > before && distance == position - before && distance >= pattern.size(),
                  "FindText distance does not match its position");
            // The matched span is the pattern's length just before position; in case-blind mode it
            // is compared unit by unit through UpperUnit.
            const WideView match = text.substr(position - pattern.size(), pattern.size());
            for (size_t k = 0; k < pattern.size(); ++k)
                Check(SameUnit(match[k], pattern[k], exact), "found text is not the pattern");
        }
    }
}

// Strict UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
bool ValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        size_t length = 1;
        char32_t cp = lead;
        // A lead byte sets the sequence length and its payload bits; for example, 0xC3 gives
        // length 2 and cp 0x03.
        if (lead >= 0x80) {
            if ((lead & 0xE0) == 0xC0)
                length = 2, cp = lead & 0x1F;
            else if ((lead & 0xF0) == 0xE0)
                length = 3, cp = lead & 0x0F;
            else if ((lead & 0xF8) == 0xF0)
                length = 4, cp = lead & 0x07;
            else
                return false;
            if (i + length > bytes.size()) return false;
            for (size_t k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(bytes[i + k]);
                // Each continuation byte must look like 10xxxxxx and adds six bits to cp.
                if ((next & 0xC0) != 0x80) return false;
                cp = (cp << 6) | (next & 0x3F);
            }
            // kShortest holds the lowest code point each length may carry. The overlong C0 80
            // decodes to 0, which is below 0x80, so it fails.
            static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
            if (cp < kShortest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        }
        i += length;
    }
    return true;
}

bool HasLoneSurrogate(WideView text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // A high surrogate followed by a low one is a pair, and both units are skipped; any other
        // unit in D800..DFFF is lone.
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            ++i;
        else if (text[i] >= 0xD800 && text[i] <= 0xDFFF)
            return true;
    }
    return false;
}

void CheckConversions(std::string_view input, WideView text) {
    // bytes is the input up to its first zero byte; with no zero, find gives npos and substr keeps
    // all of it.
    const std::string_view bytes = input.substr(0, input.find('\0'));
    const WideText wide = Utf8ToWide(input);
    // Utf8ToWide gets the whole input but is bounded by the bytes before the first zero, so units
    // read past a zero can trip this check.
    Check(wide.size() <= bytes.size(), "more units than bytes");
    // Only strict UTF-8 is required to come back byte for byte.
    if (ValidUtf8(bytes)) Check(WideToUtf8(wide) == bytes, "valid UTF-8 did not survive the round trip");

    const std::string utf8 = WideToUtf8(text);
    // WideToUtf8 must write strict UTF-8 for any units, lone surrogates included.
    Check(ValidUtf8(utf8), "WideToUtf8 wrote invalid UTF-8");
    // The way back is required only without zero units, where reading back may end, and without
    // lone surrogates, which strict UTF-8 cannot hold.
    if (text.find(u'\0') == WideView::npos && !HasLoneSurrogate(text))
        Check(Utf8ToWide(utf8) == text, "wide text did not survive the round trip");
}

}  // namespace
}  // namespace kalmo

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kalmo;
    FuzzedDataProvider input(data, size);
    // One flag chooses between draws from kUnits, where case pairs, digits and separators meet
    // often, and arbitrary 16-bit units.
    const bool fromSet = input.ConsumeBool();
    auto unit = [&] {
        return fromSet ? kUnits[input.ConsumeIntegralInRange<size_t>(0, std::size(kUnits) - 1)]
                       : input.ConsumeIntegral<char16_t>();
    };
    const int32_t number = input.ConsumeIntegral<int32_t>();
    const char16_t delimiter = unit();
    // start goes up to 40, past the end of short texts, so searches and token walks also begin
    // beyond the end.
    const auto start = input.ConsumeIntegralInRange<uint32_t>(0, 40);
    // Patterns are 1 to 6 units long, so an empty pattern is never searched for.
    WideText pattern(input.ConsumeIntegralInRange<size_t>(1, 6), u'\0');
    for (char16_t& u : pattern) u = unit();
    const auto cutAt = input.ConsumeIntegral<uint16_t>();
    const auto cutLength = input.ConsumeIntegralInRange<size_t>(1, 8);
    // The fixed parameters are drawn first, and all bytes left over become the text.
    WideText text;
    while (input.remaining_bytes() > 0) text += unit();

    // Every int32 value, INT32_MIN included, must survive IntToText followed by TextToInt.
    Check(TextToInt(IntToText(number)) == number, "IntToText does not read back");
    CheckNumbers(text);
    WalkTokens(text, delimiter, 0);
    WalkTokens(text, delimiter, start);
    WalkMatches(text, pattern, start);
    // cutAt modulo the size gives a start inside the text, and substr shortens cutLength to what
    // remains.
    if (!text.empty()) {
        // A pattern cut from the text, and its upper-cased form, are sure to be found.
        const WideText cut(WideView(text).substr(cutAt % text.size(), cutLength));
        WideText upper = cut;
        // The upper-cased cut must still be found in case-blind mode, and exact mode is checked
        // against the reference too.
        for (char16_t& u : upper) u = UpperUnit(u);
        WalkMatches(text, cut, 0);
        WalkMatches(text, upper, 0);
    }
    // The raw input bytes, not the drawn units, go through the UTF-8 checks, together with the
    // drawn text.
    CheckConversions(std::string_view(reinterpret_cast<const char*>(data), size), text);
    return 0;
}
