// Test-only TCP server side on 127.0.0.1, for playing scripted replies to the client under test.
// Blocking sockets; every wait has a bound. One declaration, a Winsock and a BSD sockets implementation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kalmo::test_support {

// One accepted connection.
class LoopbackPeer {
public:
    explicit LoopbackPeer(uintptr_t handle = kNone) : handle_(handle) {}
    LoopbackPeer(LoopbackPeer&& other) noexcept : handle_(other.handle_) { other.handle_ = kNone; }
    LoopbackPeer& operator=(LoopbackPeer&&) = delete;
    LoopbackPeer(const LoopbackPeer&) = delete;
    ~LoopbackPeer();

    bool valid() const { return handle_ != kNone; }
    // Reads up to and including the blank line that ends a request head; what came when it gives up.
    std::string ReadRequest(int32_t waitMs);
    bool Send(std::string_view bytes);
    // Waits until the client closes its end (anything it still sends is dropped); false on time-out.
    bool AwaitClose(int32_t waitMs);

    static constexpr uintptr_t kNone = ~uintptr_t{0};

private:
    uintptr_t handle_;
};

// A listening socket on 127.0.0.1 with a port chosen by the system.
class LoopbackListener {
public:
    LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;
    ~LoopbackListener();

    int32_t port() const { return port_; }
    // The next connection, or an invalid peer when none comes within waitMs.
    LoopbackPeer Accept(int32_t waitMs);
    // Stops listening: connections to the port are refused from now on.
    void Close();

private:
    uintptr_t handle_ = LoopbackPeer::kNone;
    int32_t port_ = 0;
};

}  // namespace kalmo::test_support
