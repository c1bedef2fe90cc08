#include "bench/sample_reply.h"
#include "protocol/reply_decoding.h"

#include <benchmark/benchmark.h>

#include <string>

namespace kalmo {
namespace {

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
