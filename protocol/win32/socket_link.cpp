/*
 * Winsock implementation of SocketLink. Open starts Winsock, then takes a dotted IPv4 address
 * directly or resolves a name, and tries each address with a non-blocking connect bounded by
 * select. SendAll and Receive wait on that same socket with select, each for at most its own
 * bound. Close closes the socket and ends Winsock, balancing the WSAStartup of a successful Open.
 * socketHandle_ and connected_ are set together on success and cleared together in Close, and
 * errorText_ keeps the system message of the latest failure.
 */
#include "protocol/socket_link.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <cstring>
#include <string>

namespace kalmo {
namespace {

using Clock = std::chrono::steady_clock;

// Buffer size in wide characters for one system message.
constexpr DWORD kErrorTextCapacity = 256;

// The system's message for a Winsock or Win32 error code, without its line break.
WideText SystemErrorText(int code) {
    wchar_t buffer[kErrorTextCapacity];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(code), 0, buffer, kErrorTextCapacity, nullptr);
    while (length > 0 && (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n')) --length;
    // A code with no system message gives "Socket error " followed by the code.
    if (length == 0) return u"Socket error " + IntToText(code);
    return WideText(buffer, buffer + length);
}

SOCKET Handle(uintptr_t handle) {
    return static_cast<SOCKET>(handle);
}

// A negative wait is clamped to zero, so select polls instead of failing; for example, 2500 ms
// becomes 2 s and 500000 µs.
timeval Timeval(int32_t waitMs) {
    const int32_t ms = waitMs > 0 ? waitMs : 0;
    return timeval{static_cast<long>(ms / 1000), static_cast<long>(ms % 1000) * 1000};
}

// Waits up to waitMs until the socket can be read (forWriting false) or written: 1 ready, 0 timed out,
// SOCKET_ERROR failed. A failed connect shows in the exception set, which counts as ready.
int WaitFor(SOCKET socket, bool forWriting, int32_t waitMs) {
    fd_set ready;
    fd_set failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(socket, &ready);
    FD_SET(socket, &failed);
    timeval wait = Timeval(waitMs);
    // Writability is how a pending connect shows completion; the exception set catches a connect
    // that failed.
    const int count = select(0, forWriting ? nullptr : &ready, forWriting ? &ready : nullptr, &failed, &wait);
    return count > 0 ? 1 : count;
}

}  // namespace

SocketLink::~SocketLink() {
    Close();
}

bool SocketLink::Open(WideView host, int32_t port, int32_t connectMs) {
    // Any earlier connection is ended first, so each link holds at most one WSAStartup at a time.
    Close();
    errorText_.clear();
    if (!IsUsablePort(port)) {
        errorText_ = u"The port must be a number from 1 to 65535";
        return false;
    }
    // Winsock runs exactly while this link holds a socket; a failed Open ends it again below.
    WSADATA winsockData;
    // Each successful WSAStartup is paired with one WSACleanup, either in Close or at the end of a
    // failed Open.
    if (WSAStartup(MAKEWORD(2, 2), &winsockData) != 0) {
        errorText_ = u"The DLL is unabled to start";
        return false;
    }

    // A single connection attempt to one address; keeps the socket when it connects.
    auto connectTo = [&](int family, const sockaddr* address, int length) {
        const SOCKET socket = ::socket(family, SOCK_STREAM, IPPROTO_TCP);
        if (socket == INVALID_SOCKET) {
            errorText_ = SystemErrorText(WSAGetLastError());
            return false;
        }
        // Non-blocking from here on: every wait is a select with a bound.
        u_long nonBlocking = 1;
        int error = 0;
        if (ioctlsocket(socket, FIONBIO, &nonBlocking) != 0) {
            error = WSAGetLastError();
        } else if (connect(socket, address, length) != 0) {
            // WSAEWOULDBLOCK means the connect is still in progress, so its completion is awaited
            // for up to connectMs.
            if (WSAGetLastError() != WSAEWOULDBLOCK) {
                error = WSAGetLastError();
            } else {
                const int ready = WaitFor(socket, true, connectMs);
                int size = sizeof error;
                if (ready == SOCKET_ERROR)
                    error = WSAGetLastError();
                else if (ready == 0)
                    error = WSAETIMEDOUT;
                else if (getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) !=
                         0)
                    error = WSAGetLastError();
            }
        }
        if (error != 0) {
            errorText_ = SystemErrorText(error);
            closesocket(socket);
            return false;
        }
        // The handle is stored only after a completed connect, so Close never sees a half-open
        // socket.
        socketHandle_ = static_cast<uintptr_t>(socket);
        connected_ = true;
        return true;
    };

    if (const auto dotted = ParseDottedAddress(host)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<u_short>(port));
        std::memcpy(&address.sin_addr, dotted->data(), dotted->size());
        // The result is not checked here; connected_ below tells whether the attempt succeeded.
        connectTo(AF_INET, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } else if (host.find(u'\0') != WideView::npos) {
        errorText_ = u"The host name holds a zero character";
    } else {
        ADDRINFOW hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
        ADDRINFOW* found = nullptr;
        const std::wstring name(host.begin(), host.end());
        const int lookup = GetAddrInfoW(name.c_str(), std::to_wstring(port).c_str(), &hints, &found);
        if (lookup != 0) {
            errorText_ = SystemErrorText(lookup);
        } else {
            // Addresses are tried in the resolver's order until one connects; each failure
            // overwrites errorText_, so the last attempt's error remains.
            for (const ADDRINFOW* entry = found; entry != nullptr; entry = entry->ai_next)
                if (connectTo(entry->ai_family, entry->ai_addr, static_cast<int>(entry->ai_addrlen))) break;
            FreeAddrInfoW(found);
        }
    }
    // A failed Open leaves no socket behind, so Winsock is ended here.
    if (!connected_) WSACleanup();
    return connected_;
}

bool SocketLink::SendAll(std::string_view bytes, int32_t waitMs) {
    if (!connected_) return false;
    const SOCKET socket = Handle(socketHandle_);
    while (!bytes.empty()) {
        // Each send is capped so its length fits in an int.
        const int piece = static_cast<int>(bytes.size() < 0x10000000 ? bytes.size() : 0x10000000);
        const int sent = send(socket, bytes.data(), piece, 0);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<size_t>(sent));
            continue;
        }
        // The send buffer is full: wait for room. Each wait starts a fresh waitMs, so the bound
        // applies to every stall, not to the whole send.
        if (sent == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
            const int ready = WaitFor(socket, true, waitMs);
            if (ready > 0) continue;
            errorText_ = SystemErrorText(ready == 0 ? WSAETIMEDOUT : WSAGetLastError());
            return false;
        }
        // The connection ended without an error code.
        errorText_ =
            sent == 0 ? WideText(u"The Connection terminated normally") : SystemErrorText(WSAGetLastError());
        return false;
    }
    return true;
}

Received SocketLink::Receive(std::span<char> buffer, int32_t waitMs) {
    if (!connected_) return {};
    const SOCKET socket = Handle(socketHandle_);
    const int size = static_cast<int>(buffer.size() < 0x10000000 ? buffer.size() : 0x10000000);
    // The deadline is fixed once, so retries after a readiness with no data share the single
    // waitMs bound.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Once the deadline has passed, the negative remaining time is clamped to zero and gives
        // one last poll.
        const int ready = WaitFor(socket, false, static_cast<int32_t>(left.count()));
        if (ready == 0) return {ReceiveResult::TimedOut, 0};
        if (ready == SOCKET_ERROR) {
            errorText_ = SystemErrorText(WSAGetLastError());
            return {};
        }
        const int count = recv(socket, buffer.data(), size, 0);
        if (count > 0) return {ReceiveResult::Data, static_cast<size_t>(count)};
        if (count == 0) return {ReceiveResult::Closed, 0};
        // A readiness that came to nothing waits again, within the same bound.
        if (WSAGetLastError() == WSAEWOULDBLOCK) continue;
        errorText_ = SystemErrorText(WSAGetLastError());
        return {};
    }
}

void SocketLink::Close() {
    // Without a handle there is nothing to close, and the Winsock reference was already released.
    if (socketHandle_ == kNoSocket) return;
    closesocket(Handle(socketHandle_));
    WSACleanup();
    socketHandle_ = kNoSocket;
    connected_ = false;
}

}  // namespace kalmo
