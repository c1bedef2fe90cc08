/*
 * Opens a TCP connection to a dotted address or a resolved host name, then sends and receives over
 * it, bounding every wait with a poll. Open closes any earlier socket and then tries addresses in
 * turn until one connects, keeping its descriptor in socketHandle_ and setting connected_. SendAll
 * and Receive refuse to work until then. Failures leave a readable message in errorText_ instead
 * of throwing. Close, which the destructor also runs, releases the kept descriptor.
 */
#include "protocol/socket_link.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kalmo {
namespace {

using Clock = std::chrono::steady_clock;

// Turns an errno value into the system's message, converted to wide text.
WideText SystemErrorText(int code) {
    return Utf8ToWide(std::system_category().message(code));
}

int Descriptor(uintptr_t handle) {
    return static_cast<int>(handle);
}

// Waits up to waitMs for the events on the descriptor: 1 ready, 0 timed out, -1 failed (errno set).
// A signal does not shorten the wait.
int WaitFor(int descriptor, short events, int32_t waitMs) {
    // The deadline is fixed once, so a poll cut short by a signal resumes with only the time left.
    // With waitMs 500 and a signal after 200 ms, it polls again for about 300 ms.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd entry{descriptor, events, 0};
        // A negative remainder becomes 0, so a late retry polls once without blocking instead of
        // waiting forever on -1.
        const int ready = poll(&entry, 1, static_cast<int>(left.count() > 0 ? left.count() : 0));
        if (ready >= 0) return ready;
        if (errno != EINTR) return -1;
    }
}

}  // namespace

SocketLink::~SocketLink() {
    Close();
}

bool SocketLink::Open(WideView host, int32_t port, int32_t connectMs) {
    // Any earlier connection and its error text are dropped first.
    Close();
    errorText_.clear();
    if (!IsUsablePort(port)) {
        errorText_ = u"The port must be a number from 1 to 65535";
        return false;
    }

    // A single connection attempt to one address; keeps the socket when it connects.
    auto connectTo = [&](int family, const sockaddr* address, socklen_t length) {
        // SOCK_CLOEXEC keeps the descriptor from passing to programs started with exec.
        const int descriptor = socket(family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
        if (descriptor < 0) {
            errorText_ = SystemErrorText(errno);
            return false;
        }
        // Non-blocking from here on: every wait is a poll with a bound.
        int error = 0;
        if (fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK) != 0) {
            error = errno;
        } else if (connect(descriptor, address, length) != 0) {
            // EINPROGRESS is the usual answer of a non-blocking connect; the outcome is read from
            // SO_ERROR once the socket turns writable.
            if (errno != EINPROGRESS) {
                error = errno;
            } else {
                const int ready = WaitFor(descriptor, POLLOUT, connectMs);
                // A timeout becomes ETIMEDOUT, so every failure ends as one errno-style code for
                // the message.
                socklen_t size = sizeof error;
                if (ready < 0)
                    error = errno;
                else if (ready == 0)
                    error = ETIMEDOUT;
                else if (getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                    error = errno;
            }
        }
        if (error != 0) {
            errorText_ = SystemErrorText(error);
            // A failed attempt closes its own descriptor, so only a connected one is kept.
            close(descriptor);
            return false;
        }
        socketHandle_ = static_cast<uintptr_t>(descriptor);
        connected_ = true;
        return true;
    };

    // A dotted address is used as it is, without a name lookup.
    if (const auto dotted = ParseDottedAddress(host)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        std::memcpy(&address.sin_addr, dotted->data(), dotted->size());
        return connectTo(AF_INET, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }

    // A zero unit would cut the name short once it is passed as a C string, so it is refused.
    if (host.find(u'\0') != WideView::npos) {
        errorText_ = u"The host name holds a zero character";
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const int lookup = getaddrinfo(WideToUtf8(host).c_str(), std::to_string(port).c_str(), &hints, &found);
    if (lookup != 0) {
        errorText_ = Utf8ToWide(gai_strerror(lookup));
        return false;
    }
    // Addresses are tried in the order getaddrinfo returns; when none connects, errorText_ holds
    // the failure of the last one tried.
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next)
        if (connectTo(entry->ai_family, entry->ai_addr, entry->ai_addrlen)) break;
    freeaddrinfo(found);
    return connected_;
}

bool SocketLink::SendAll(std::string_view bytes, int32_t waitMs) {
    if (!connected_) return false;
    const int descriptor = Descriptor(socketHandle_);
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes writing to a closed peer fail with an error instead of raising
        // SIGPIPE.
        const ssize_t sent = send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Each wait for room gets the full waitMs anew, so waitMs bounds each stall rather
            // than the whole send.
            const int ready = WaitFor(descriptor, POLLOUT, waitMs);
            if (ready > 0) continue;
            errorText_ = SystemErrorText(ready == 0 ? ETIMEDOUT : errno);
            return false;
        }
        // A send that returns 0 is reported as the peer closing.
        errorText_ = sent == 0 ? WideText(u"The connection terminated normally") : SystemErrorText(errno);
        return false;
    }
    return true;
}

Received SocketLink::Receive(std::span<char> buffer, int32_t waitMs) {
    if (!connected_) return {};
    const int descriptor = Descriptor(socketHandle_);
    // Unlike SendAll, one deadline covers every retry within this call.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const int ready =
            WaitFor(descriptor, POLLIN, static_cast<int32_t>(left.count() > 0 ? left.count() : 0));
        if (ready == 0) return {ReceiveResult::TimedOut, 0};
        if (ready < 0) {
            errorText_ = SystemErrorText(errno);
            return {};
        }
        const ssize_t count = recv(descriptor, buffer.data(), buffer.size(), 0);
        if (count > 0) return {ReceiveResult::Data, static_cast<size_t>(count)};
        // recv returning 0 means the peer closed the connection in order.
        if (count == 0) return {ReceiveResult::Closed, 0};
        // A readiness that came to nothing waits again, within the same bound.
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        errorText_ = SystemErrorText(errno);
        return {};
    }
}

void SocketLink::Close() {
    // Closing twice, or before any Open, does nothing.
    if (socketHandle_ == kNoSocket) return;
    close(Descriptor(socketHandle_));
    socketHandle_ = kNoSocket;
    connected_ = false;
}

}  // namespace kalmo
