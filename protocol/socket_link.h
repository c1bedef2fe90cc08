// A TCP connection to the tracker server in client mode. One declaration for both platforms; the
// implementation (Winsock or BSD sockets) is chosen at link time.
#pragma once

#include "runtime/text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kalmo {

// A dotted IPv4 address such as 10.0.0.1 or 192.168.001.010: four parts, each one to three decimal
// digits up to 255. Leading zeros never make a part octal. None for anything else (names, IPv6).
std::optional<std::array<uint8_t, 4>> ParseDottedAddress(WideView host);

// True for the ports a connection can be made to (1 to 65535).
constexpr bool IsUsablePort(int32_t port) {
    return port >= 1 && port <= 65535;
}

enum class ReceiveResult : uint8_t {
    Data,      // count bytes were received
    Closed,    // the server closed the connection
    TimedOut,  // nothing arrived within the wait
    Failed,    // the connection broke; errorText tells why
};

struct Received {
    ReceiveResult result = ReceiveResult::Failed;
    size_t count = 0;
};

class SocketLink {
public:
    SocketLink() = default;
    SocketLink(const SocketLink&) = delete;
    SocketLink& operator=(const SocketLink&) = delete;
    ~SocketLink();

    // Connects to host (a dotted address, an IPv6 literal or a name; each address of a name is tried in
    // turn), waiting at most connectMs for each attempt. A port outside 1 to 65535 fails at once.
    bool Open(WideView host, int32_t port, int32_t connectMs);
    // Writes every byte; fails when the connection breaks or no byte can be written for waitMs.
    bool SendAll(std::string_view bytes, int32_t waitMs);
    // Waits at most waitMs for bytes, then receives what has arrived, up to the buffer's size.
    Received Receive(std::span<char> buffer, int32_t waitMs);
    // Ends the connection; a second call does nothing.
    void Close();

    bool isConnected() const { return connected_; }
    // The system's text for the last failure, for diagnostics; callers report outcomes of their own.
    const WideText& errorText() const { return errorText_; }

private:
    // A SOCKET on Windows, a file descriptor elsewhere; kNoSocket when there is none.
    static constexpr uintptr_t kNoSocket = ~uintptr_t{0};
    uintptr_t socketHandle_ = kNoSocket;
    bool connected_ = false;
    WideText errorText_;
};

}  // namespace kalmo
