#include "tests/support/loopback_server.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace kalmo::test_support {
namespace {

SOCKET Handle(uintptr_t handle) {
    return static_cast<SOCKET>(handle);
}

bool Readable(SOCKET socket, int32_t waitMs) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(socket, &ready);
    // Splits milliseconds into seconds and microseconds, e.g. 2500 ms becomes 2 s and 500000 µs.
    timeval wait{static_cast<long>(waitMs / 1000), static_cast<long>(waitMs % 1000) * 1000};
    // Winsock ignores the first argument, so 0 is enough; a time-out returns 0 and an error
    // returns SOCKET_ERROR, both below 1.
    return select(0, &ready, nullptr, nullptr, &wait) > 0;
}

}  // namespace

LoopbackPeer::~LoopbackPeer() {
    if (valid()) closesocket(Handle(handle_));
}

std::string LoopbackPeer::ReadRequest(int32_t waitMs) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && Readable(Handle(handle_), waitMs)) {
        // A result of 0 means the client closed and SOCKET_ERROR means a failure; either ends the
        // read with what has arrived.
        const int count = recv(Handle(handle_), buffer, sizeof buffer, 0);
        if (count <= 0) break;
        request.append(buffer, static_cast<size_t>(count));
    }
    return request;
}

bool LoopbackPeer::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        // send takes an int length, so the size is narrowed; a partial send only shortens the view
        // and the loop sends the rest.
        const int sent = send(Handle(handle_), bytes.data(), static_cast<int>(bytes.size()), 0);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

bool LoopbackPeer::AwaitClose(int32_t waitMs) {
    char buffer[4096];
    // A recv result of 0 (close) or SOCKET_ERROR counts as closed; data only restarts the wait.
    while (Readable(Handle(handle_), waitMs))
        if (recv(Handle(handle_), buffer, sizeof buffer, 0) <= 0) return true;
    return false;
}

// Winsock stays started while the listener lives; peers are closed before it ends.
LoopbackListener::LoopbackListener() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
    const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket == INVALID_SOCKET) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Zeroed address leaves port 0 for bind, so the system picks a free port and getsockname fills
    // it in.
    int length = sizeof address;
    if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(socket, 8) != 0 ||
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // handle_ stays kNone and port_ 0, so Accept returns invalid peers.
        closesocket(socket);
        return;
    }
    handle_ = static_cast<uintptr_t>(socket);
    port_ = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener() {
    Close();
    WSACleanup();
}

LoopbackPeer LoopbackListener::Accept(int32_t waitMs) {
    if (handle_ == LoopbackPeer::kNone || !Readable(Handle(handle_), waitMs)) return LoopbackPeer();
    const SOCKET socket = accept(Handle(handle_), nullptr, nullptr);
    if (socket == INVALID_SOCKET) return LoopbackPeer();
    // Each scripted piece leaves at once, not held back to join the next.
    const BOOL on = TRUE;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    return LoopbackPeer(static_cast<uintptr_t>(socket));
}

void LoopbackListener::Close() {
    if (handle_ == LoopbackPeer::kNone) return;
    closesocket(Handle(handle_));
    handle_ = LoopbackPeer::kNone;
}

}  // namespace kalmo::test_support
