#include "bench/sample_reply.h"
#include "protocol/reply_decoding.h"
#include "tracker/export.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace kalmo {
namespace {

// Writing the export file of a whole store: building its text and replacing the file with it.
void BM_ExportIssues(benchmark::State& state) {
    RecordStore store;
    ReplaceIssuesFromUtf8(store, IssueReply(static_cast<int>(state.range(0))));
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "kalmo-export-bench.csv";
    size_t bytes = 0;
    for (auto _ : state) {
        if (!ExportIssues(path.u16string(), store))
            state.SkipWithError("the export file could not be written");
        bytes = std::filesystem::file_size(path);
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

BENCHMARK(BM_ExportIssues)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kalmo
