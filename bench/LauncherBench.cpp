// The cost of one system tool run through the runner, beside the plainest way to run a program and
// wait for it.
#include "install/fileops/MacFileOperationRunner.h"
#include "install/utils/DirectLauncher.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

void RunAndWaitThroughDirectLauncher(benchmark::State& state) {
    install::fileops::MacFileOperationRunner runner(install::utils::directLauncher());
    const std::vector<std::string> command = {"/bin/true"};
    for (auto _ : state) {
        if (!runner.runTool(command))
            state.SkipWithError("/bin/true failed");
    }
}

void PlainForkExecvWaitpid(benchmark::State& state) {
    char program[] = "/bin/true";
    char* argv[] = {program, nullptr};
    for (auto _ : state) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::execv(program, argv);
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("/bin/true failed");
    }
}

} // namespace

BENCHMARK(RunAndWaitThroughDirectLauncher)->UseRealTime();
BENCHMARK(PlainForkExecvWaitpid)->UseRealTime();

BENCHMARK_MAIN();
