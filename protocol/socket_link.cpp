#include "protocol/socket_link.h"

namespace kalmo {

std::optional<std::array<uint8_t, 4>> ParseDottedAddress(WideView host) {
    std::array<uint8_t, 4> address{};
    size_t at = 0;
    for (size_t part = 0; part < address.size(); ++part) {
        if (part > 0) {
            if (at >= host.size() || host[at] != u'.') return std::nullopt;
            ++at;
        }
        int value = 0;
        size_t digits = 0;
        while (at < host.size() && digits < 3 && host[at] >= u'0' && host[at] <= u'9') {
            value = value * 10 + (host[at] - u'0');
            ++at;
            ++digits;
        }
        if (digits == 0 || value > 255) return std::nullopt;
        address[part] = static_cast<uint8_t>(value);
    }
    // Anything left over (a fourth digit, a fifth part, a port) makes it no address.
    if (at != host.size()) return std::nullopt;
    return address;
}

}  // namespace kalmo
