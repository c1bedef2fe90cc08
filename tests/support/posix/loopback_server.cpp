#include "tests/support/loopback_server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kalmo::test_support {
namespace {

int Descriptor(uintptr_t handle) {
    return static_cast<int>(handle);
}

// A time-out and a poll error both give false, so callers treat them alike.
bool Readable(int descriptor, int32_t waitMs) {
    pollfd entry{descriptor, POLLIN, 0};
    return poll(&entry, 1, waitMs) > 0;
}

}  // namespace

LoopbackPeer::~LoopbackPeer() {
    if (valid()) close(Descriptor(handle_));
}

std::string LoopbackPeer::ReadRequest(int32_t waitMs) {
    std::string request;
    char buffer[4096];
    // waitMs bounds each wait for more bytes, not the whole read, so a client sending slowly can
    // stretch it.
    while (request.find("\r\n\r\n") == std::string::npos && Readable(Descriptor(handle_), waitMs)) {
        const ssize_t count = recv(Descriptor(handle_), buffer, sizeof buffer, 0);
        // Zero means the client closed and a negative count means an error; either way the bytes
        // so far are returned.
        if (count <= 0) break;
        request.append(buffer, static_cast<size_t>(count));
    }
    return request;
}

bool LoopbackPeer::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE that would end the test process.
        const ssize_t sent = send(Descriptor(handle_), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

bool LoopbackPeer::AwaitClose(int32_t waitMs) {
    char buffer[4096];
    // recv gives 0 at the client's orderly close and a negative value on error, and both count as
    // closed; data is discarded and the wait starts again.
    while (Readable(Descriptor(handle_), waitMs))
        if (recv(Descriptor(handle_), buffer, sizeof buffer, 0) <= 0) return true;
    return false;
}

LoopbackListener::LoopbackListener() {
    const int descriptor = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (descriptor < 0) return;
    // The zeroed address leaves port 0, so bind lets the system choose it and getsockname reads it
    // back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(descriptor, 8) != 0 ||
        getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // On any failure handle_ stays kNone and port_ stays 0, so every Accept returns an invalid
        // peer.
        close(descriptor);
        return;
    }
    handle_ = static_cast<uintptr_t>(descriptor);
    port_ = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener() {
    Close();
}

LoopbackPeer LoopbackListener::Accept(int32_t waitMs) {
    if (handle_ == LoopbackPeer::kNone || !Readable(Descriptor(handle_), waitMs)) return LoopbackPeer();
    const int descriptor = accept(Descriptor(handle_), nullptr, nullptr);
    if (descriptor < 0) return LoopbackPeer();
    // Each scripted piece leaves at once, not held back to join the next.
    const int on = 1;
    setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return LoopbackPeer(static_cast<uintptr_t>(descriptor));
}

void LoopbackListener::Close() {
    if (handle_ == LoopbackPeer::kNone) return;
    close(Descriptor(handle_));
    handle_ = LoopbackPeer::kNone;
}

}  // namespace kalmo::test_support
