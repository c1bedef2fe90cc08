/*
 * Converts the settings file's password line. Protected bytes go to and from uppercase hex text,
 * and the older scrambled form is turned back into clear text by an XOR with a one-byte key fixed
 * at build time.
 */
#include "tracker/connection_settings.h"

namespace kalmo {
namespace {

// Because the key fits one byte, the XOR changes only the low byte of each UTF-16 unit.
static_assert(KALMO_LEGACY_PASSWORD_KEY >= 0 && KALMO_LEGACY_PASSWORD_KEY <= 0xFF,
              "the scrambled form's key is one byte");
constexpr char16_t kScrambleKey = KALMO_LEGACY_PASSWORD_KEY;

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

// The value of one hexadecimal digit of either case, or -1.
int HexValue(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') return unit - u'0';
    if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
    if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
    return -1;
}

}  // namespace

WideText EncodeProtectedLine(std::span<const std::byte> protectedBytes) {
    WideText line;
    line.reserve(protectedBytes.size() * 2);
    for (const std::byte b : protectedBytes) {
        const unsigned value = std::to_integer<unsigned>(b);
        // High nibble first: the byte 0x3C gives "3C".
        line += kHexDigits[value >> 4];
        line += kHexDigits[value & 0x0F];
    }
    return line;
}

std::optional<std::vector<std::byte>> DecodeHexLine(WideView line) {
    // An empty or odd-length line is not hex, so DecodePasswordLine falls back to unscrambling it.
    if (line.empty() || line.size() % 2 != 0) return std::nullopt;
    std::vector<std::byte> bytes;
    bytes.reserve(line.size() / 2);
    for (size_t i = 0; i < line.size(); i += 2) {
        const int high = HexValue(line[i]);
        const int low = HexValue(line[i + 1]);
        // One character that is not a hex digit rejects the whole line.
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::byte>(high << 4 | low));
    }
    return bytes;
}

WideText UnscrambleLine(WideView line) {
    WideText clear(line);
    // The same XOR both scrambles and unscrambles.
    for (char16_t& unit : clear) unit ^= kScrambleKey;
    return clear;
}

}  // namespace kalmo
