// How many helper records per second go through a real pipe: a writer thread writes them as the
// helper does (one write and flush per record, under the writer's lock) while the record reader
// hands them to a listener on the other end.
#include "install/engine/HelperListener.h"
#include "install/engine/RecordReader.h"
#include "install/engine/RecordWriter.h"
#include "install/utils/FdStreams.h"

#include <benchmark/benchmark.h>

#include <string>
#include <thread>
#include <unistd.h>

namespace {

struct CountingListener : install::engine::HelperListener {
    std::int64_t records = 0;
    std::size_t textBytes = 0;
    void onTitle(const std::string& text) override {
        ++records;
        textBytes += text.size();
    }
    void onDebug(const std::string& text) override {
        ++records;
        textBytes += text.size();
    }
    void onStatus(const std::string& text) override {
        ++records;
        textBytes += text.size();
    }
    void onTotal(std::int32_t) override { ++records; }
    void onProgress(std::int32_t) override { ++records; }
    void onFailed() override { ++records; }
    void onFinished() override { ++records; }
};

enum class Mix { Progress, StatusLines };

// One run per iteration: `count` records and the end record, written and read through a fresh pipe.
void recordsThroughPipe(benchmark::State& state, Mix mix) {
    const int count = static_cast<int>(state.range(0));
    const std::string line = "Copying file: Vorn II/Data/Maps/Northern Reach.map";
    std::int64_t total = 0;
    for (auto _ : state) {
        int fds[2];
        if (::pipe(fds) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        std::thread writing([&, fd = fds[1]] {
            install::utils::FdOutputStream out(fd);
            install::engine::RecordWriter writer(out);
            for (int i = 0; i < count; ++i) {
                if (mix == Mix::Progress)
                    writer.writeProgress(i);
                else if (i % 2 == 0)
                    writer.writeDebug(line);
                else
                    writer.writeStatus(line);
            }
            writer.writeFinished();
            writer.close();
        });
        install::utils::FdInputStream in(fds[0]);
        CountingListener listener;
        bool proper = install::engine::RecordReader(in).readAll(listener);
        writing.join();
        if (!proper || listener.records != count + 1)
            state.SkipWithError("records lost");
        benchmark::DoNotOptimize(listener.textBytes);
        total += listener.records;
    }
    state.SetItemsProcessed(total);
}

void ProgressRecordsThroughPipe(benchmark::State& state) {
    recordsThroughPipe(state, Mix::Progress);
}
void StatusRecordsThroughPipe(benchmark::State& state) {
    recordsThroughPipe(state, Mix::StatusLines);
}

} // namespace

BENCHMARK(ProgressRecordsThroughPipe)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StatusRecordsThroughPipe)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
