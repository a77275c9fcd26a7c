// korvat --batch of a whole run of 100 entries: in process on the in-memory
// files, and as the real program on real files.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/batch_run.h"
#include "app/t_check.h"
#include "platform/memory/memory_files.h"
#include "platform/memory/memory_streams.h"

namespace {

std::string wholeRun() {
  std::string lines;
  for (int i = 0; i < 100; ++i)
    lines += "20\n30\n2.086\n2.042\n" + std::to_string(20 + i % 10) + "\n";
  return lines;  // the 100th entry ends the run
}

// 100 entries, each between rows of its own: DFs 5 to 44 and the next, in
// each of the twelve columns, so that no entry's rows are those of the one before.
std::string newRowsRun() {
  std::string lines;
  for (int i = 0; i < 100; ++i) {
    const int lower = 5 + i % 40;
    const int upper = lower + 1 + i % 3;
    const double tail = korvat::kStandardTails[i % 12];
    char t[2][32];
    std::snprintf(t[0], sizeof t[0], "%.3f", korvat::tForUpperTail(lower, tail));
    std::snprintf(t[1], sizeof t[1], "%.3f", korvat::tForUpperTail(upper, tail));
    lines += std::to_string(lower) + "\n" + std::to_string(upper) + "\n" + t[0] + "\n" + t[1] +
             "\n" + std::to_string(lower) + ".5\n";
  }
  return lines;
}

void runInProcess(benchmark::State& state, const std::string& input) {
  const bool check = state.range(0) != 0;
  for (auto _ : state) {
    korvat::StringSource source(input);
    korvat::StringSink out, err;
    korvat::MemoryFileSystem files;
    benchmark::DoNotOptimize(korvat::runBatch({source, "-", out, err}, files, check));
  }
}

void BM_BatchInProcess(benchmark::State& state) { runInProcess(state, wholeRun()); }
BENCHMARK(BM_BatchInProcess)->Arg(0)->Arg(1)->ArgName("check")->Unit(benchmark::kMicrosecond);

void BM_BatchInProcessNewRows(benchmark::State& state) { runInProcess(state, newRowsRun()); }
BENCHMARK(BM_BatchInProcessNewRows)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("check")
    ->Unit(benchmark::kMicrosecond);

// The program started, fed from a file, its results to a file, and waited
// for; `cpu_ms` is the child's own CPU (user + system) a run.
void runProgram(benchmark::State& state, std::string binary) {
  const bool check = state.range(0) != 0;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "korvat-batch-bench";
  std::filesystem::create_directories(dir);
  const std::string answers = (dir / "answers.txt").string();
  const std::string results = (dir / "results.txt").string();
  std::ofstream(answers) << wholeRun();
  std::string batch = "--batch", checkOption = "--check";
  double cpuSeconds = 0;
  char* argv[] = {binary.data(), batch.data(), check ? checkOption.data() : nullptr, nullptr};
  char* envp[] = {nullptr};
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, answers.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, results.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = -1;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, envp) != 0) {
      state.SkipWithError("cannot start korvat");
      break;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    cpuSeconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("korvat --batch failed");
      break;
    }
  }
  std::filesystem::remove_all(dir);
  state.counters["cpu_ms"] =
      benchmark::Counter(cpuSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_BatchProgram(benchmark::State& state) { runProgram(state, KORVAT_BINARY); }
BENCHMARK(BM_BatchProgram)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("check")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Another build beside this one in the same run, for a before and after:
// KORVAT_BENCH_OTHER=path/to/korvat.
void BM_BatchProgramOther(benchmark::State& state) {
  const char* other = std::getenv("KORVAT_BENCH_OTHER");
  if (other == nullptr) {
    state.SkipWithError("KORVAT_BENCH_OTHER is not set");
    return;
  }
  runProgram(state, other);
}
BENCHMARK(BM_BatchProgramOther)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("check")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
