#include "protocol/reply_decoding.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>

namespace kalmo {
namespace {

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

const std::string& IssueReply(int records) {
    static std::map<int, std::string> replies;
    auto [it, added] = replies.try_emplace(records);
    if (added) it->second = BuildIssueReply(records);
    return it->second;
}

void Report(benchmark::State& state, size_t replyBytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * replyBytes));
    state.SetComplexityN(state.range(0));
    state.counters["reply_MB"] = static_cast<double>(replyBytes) / 1e6;
}

// Decoding an accepted reply, widened beforehand as the exchange hands it over, into the store.
void BM_ReplaceIssues(benchmark::State& state) {
    const std::string& reply = IssueReply(static_cast<int>(state.range(0)));
    const WideText wide = Utf8ToWide(reply);
    RecordStore store;
    for (auto _ : state) {
        ReplaceIssues(store, wide);
        benchmark::DoNotOptimize(store.issues.data());
    }
    if (store.issues.size() != static_cast<size_t>(state.range(0)) ||
        store.issues.back().id != state.range(0))
        state.SkipWithError("the reply did not decode into every record");
    Report(state, reply.size());
}

// Widening the whole UTF-8 reply, the step before decoding.
void BM_Utf8ToWide(benchmark::State& state) {
    const std::string& reply = IssueReply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        WideText wide = Utf8ToWide(reply);
        benchmark::DoNotOptimize(wide.data());
    }
    Report(state, reply.size());
}

// 10,000 records (3 MB) still fit the processor's caches; 100,000 and 1,000,000 do not, so those two show
// whether the time grows in proportion to the reply. Two seconds per size keep the first pass, which
// also pays for fresh memory pages, from dominating the figure.
BENCHMARK(BM_ReplaceIssues)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_Utf8ToWide)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace kalmo
