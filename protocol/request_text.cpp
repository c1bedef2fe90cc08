// The request texts of the three scripts and the percent-encoding of what goes into their query.
#include "protocol/request_text.h"
#include "protocol/server_exchange.h"

#include <string_view>

namespace kalmo {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr size_t kHostMaxUnits = 253;

bool IsAsciiLetterOrDigit(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9');
}

// The unreserved set of URIs: these units travel as themselves.
bool IsUnreserved(char16_t unit) {
    return IsAsciiLetterOrDigit(unit) || unit == u'-' || unit == u'.' || unit == u'_' || unit == u'~';
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void AppendEscape(std::string& out, unsigned byte) {
    out += '%';
    out += kHexDigits[(byte >> 4) & 0xF];
    out += kHexDigits[byte & 0xF];
}

// The UTF-8 bytes of one code point, each as an escape.
void AppendEscapedCodePoint(std::string& out, char32_t point) {
    if (point < 0x80) {
        AppendEscape(out, point);
    } else if (point < 0x800) {
        AppendEscape(out, 0xC0 | (point >> 6));
        AppendEscape(out, 0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        AppendEscape(out, 0xE0 | (point >> 12));
        AppendEscape(out, 0x80 | ((point >> 6) & 0x3F));
        AppendEscape(out, 0x80 | (point & 0x3F));
    } else {
        AppendEscape(out, 0xF0 | (point >> 18));
        AppendEscape(out, 0x80 | ((point >> 12) & 0x3F));
        AppendEscape(out, 0x80 | ((point >> 6) & 0x3F));
        AppendEscape(out, 0x80 | (point & 0x3F));
    }
}

// What a query text keeps as it is besides the unreserved units.
struct KeptUnits {
    bool blank = false;    // left for EncodeSpaces
    bool percent = false;  // the text is encoded already: its escapes stay
};

// Appends text with every unit outside the unreserved set (and the kept units) escaped as the UTF-8
// bytes of its code point: a surrogate pair is one 4-byte sequence, a lone surrogate U+FFFD. The
// result is ASCII, so it can never break the request line.
void AppendEncoded(std::string& out, WideView text, KeptUnits kept) {
    out.reserve(out.size() + text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (IsUnreserved(unit) || (kept.blank && unit == u' ') || (kept.percent && unit == u'%')) {
            out += static_cast<char>(unit);
        } else if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendEscapedCodePoint(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendEscapedCodePoint(out, 0xFFFD);
        } else {
            AppendEscapedCodePoint(out, unit);
        }
    }
}

WideText WidenAscii(std::string_view ascii) {
    return WideText(ascii.begin(), ascii.end());
}

bool IsIpv6Literal(WideView host) {
    if (host.find(u':') == WideView::npos) return false;
    for (char16_t unit : host) {
        const bool hex = (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f') ||
                         (unit >= u'A' && unit <= u'F');
        if (!hex && unit != u':' && unit != u'.') return false;
    }
    return true;
}

std::string RequestHead(std::string_view script, WideView password) {
    std::string out = "GET /kalmo/";
    out += script;
    out += "?pass=";
    AppendEncoded(out, password, {});
    return out;
}

void AppendTail(std::string& out, std::string_view hostLine, std::string_view host) {
    out += " HTTP/1.1\r\n";
    out += hostLine;
    out += host;
    out += "\r\n\r\n";
}

}  // namespace

bool IsSendableHost(WideView host) {
    if (host.empty() || host.size() > kHostMaxUnits) return false;
    if (IsIpv6Literal(host)) return true;
    for (char16_t unit : host)
        if (!IsAsciiLetterOrDigit(unit) && unit != u'-' && unit != u'.' && unit != u'_') return false;
    return true;
}

std::optional<std::string> HostFieldText(WideView host) {
    if (!IsSendableHost(host)) return std::nullopt;
    std::string text;
    const bool bracketed = IsIpv6Literal(host);
    if (bracketed) text += '[';
    text.append(host.begin(), host.end());
    if (bracketed) text += ']';
    return text;
}

WideText PercentEscape(char16_t unit) {
    if (IsUnreserved(unit) || unit == u' ') return {};
    std::string escape;
    AppendEncoded(escape, WideView(&unit, 1), {});
    return WidenAscii(escape);
}

WideText PercentEncode(WideView text) {
    std::string encoded;
    AppendEncoded(encoded, text, {.blank = true});
    return WidenAscii(encoded);
}

WideText EncodeSpaces(WideView text) {
    WideText out;
    out.reserve(text.size());
    for (char16_t unit : text) {
        if (unit == u' ')
            out += u"%20";
        else
            out += unit;
    }
    return out;
}

std::string BuildRecordsRequest(const ServerAddress& server, bool wantApps, WideView statement) {
    const std::optional<std::string> host = HostFieldText(server.host);
    if (!host) return {};
    std::string out = RequestHead(wantApps ? "retapps.php" : "reqresponce.php", server.password);
    if (!wantApps) {
        out += "&query=";
        AppendEncoded(out, statement, {});
    }
    AppendTail(out, "Host: ", *host);
    return out;
}

std::string BuildStatementRequest(const ServerAddress& server, WideView encodedStatement) {
    const std::optional<std::string> host = HostFieldText(server.host);
    if (!host) return {};
    std::string out = RequestHead("execq.php", server.password);
    out += "&query=";
    // The escapes of the caller stay; anything the caller left unencoded is encoded here, blanks too.
    AppendEncoded(out, encodedStatement, {.percent = true});
    AppendTail(out, "Host:", *host);
    return out;
}

}  // namespace kalmo
