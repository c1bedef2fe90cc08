/*
 * Builds synthetic server replies with a chosen number of issue records and caches each size, so
 * the benchmarks decode and export the same bytes on every run. A fixed-seed Sequence drives every
 * choice: application, type, state, word counts and each time stamp field. AppendWords joins words
 * drawn from kWords with single blanks. BuildIssueReply lays out the HTTP head and the start
 * marker, then one REC: to RECorDEnD block per record with its fields separated by kRs, then the
 * stop marker. IssueReply builds each size on its first request and returns a reference into its
 * static map.
 */
#include "bench/sample_reply.h"

#include <cstdint>
#include <map>

namespace kalmo {
namespace {

// ASCII words are mixed with accented, Cyrillic, CJK and emoji words, so widening meets UTF-8
// sequences of one to four bytes.
constexpr const char* kWords[] = {
    "crash",  "save",   "window", "list",   "export", "filter", "Übersicht", "café",    "naïve",
    "日本語", "ошибка", "😀",      "résumé", "button", "server", "timeout",   "unicode", "delete",
    "rename", "combo",  "editor", "Größe",  "tags",   "email",  "refresh",   "dialog",  "menü",
};
constexpr const char* kApps[] = {"Notes", "Web shop", "Kalmo", "Bücherei", "Lager 2"};

// A fixed pseudo-random sequence, so every run decodes the same reply.
struct Sequence {
    uint64_t state = 0x2545F4914F6CDD1Dull;
    uint32_t Next(uint32_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Only the upper 31 bits of the state are used, reduced modulo bound, so bound must be
        // above zero.
        return static_cast<uint32_t>(state >> 33) % bound;
    }
};

void AppendWords(std::string& out, Sequence& random, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        if (i != 0) out += ' ';
        out += kWords[random.Next(std::size(kWords))];
    }
}

// A reqresponce.php reply as the server sends it: status line, headers, start marker, records, stop marker.
std::string BuildIssueReply(int records) {
    Sequence random;
    std::string reply =
        "HTTP/1.1 200 OK\r\nDate: Sat, 09 Apr 2016 14:05:00 GMT\r\nServer: Apache\r\n"
        "Content-Type: text/html; charset=UTF-8\r\nConnection: close\r\n\r\n\x1E--DaTaReCORDstarT--";
    const char kRs = '\x1E';
    for (int i = 0; i < records; ++i) {
        const uint32_t app = random.Next(std::size(kApps));
        reply += "REC:";
        // Record ids run from 1 to records, so the last id equals the count, which the decoding
        // benchmark checks.
        reply += std::to_string(i + 1) + kRs;
        reply += std::to_string(app + 1) + kRs;
        reply += std::string(kApps[app]) + kRs;
        reply += std::to_string(random.Next(4)) + kRs;
        reply += std::to_string(random.Next(3)) + kRs;
        AppendWords(reply, random, 3 + random.Next(5));
        reply += kRs;
        AppendWords(reply, random, 15 + random.Next(15));
        reply += ".\r\nSteps: open, edit, save.";
        reply += kRs;
        AppendWords(reply, random, random.Next(6));
        reply += kRs;
        reply += "user" + std::to_string(random.Next(500)) + "@example.org" + kRs;
        AppendWords(reply, random, 1 + random.Next(3));
        reply += kRs;
        reply += std::to_string(2010 + random.Next(10)) + '-' + std::to_string(1 + random.Next(12)) + '-' +
                 std::to_string(1 + random.Next(28)) + ' ' + std::to_string(random.Next(24)) + ':' +
                 std::to_string(random.Next(60)) + ':' + std::to_string(random.Next(60)) + kRs;
        reply += "RECorDEnD";
    }
    reply += "\x1E--DaTaReCORDstoP--";
    return reply;
}

}  // namespace

const std::string& IssueReply(int records) {
    static std::map<int, std::string> replies;
    auto [it, added] = replies.try_emplace(records);
    if (added) it->second = BuildIssueReply(records);
    return it->second;
}

}  // namespace kalmo
