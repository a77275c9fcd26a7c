// KORVAT's start-up CPU with an empty temporary directory and with a crowded
// one: started in a pseudo-terminal until its title is drawn and output stops,
// the CPU time it has had by then (schedstat), runs taking turns.
//
//   korvat_startup_bench [--korvat PATH] [--runs N] [--entries N]

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/proc_usage.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using korvat::e2e::PtySession;
using korvat::e2e::TempDir;

struct Settings {
  std::string korvat = KORVAT_BINARY;
  int runs = 20;
  int entries = 100000;
};

[[noreturn]] void usage() {
  std::cerr << "usage: korvat_startup_bench [--korvat PATH] [--runs N] [--entries N]\n";
  std::exit(2);
}

Settings parse(int argc, char** argv) {
  Settings s;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) usage();
    if (arg == "--korvat") {
      s.korvat = std::filesystem::absolute(argv[++i]).string();
    } else if (arg == "--runs") {
      s.runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--entries") {
      s.entries = std::max(0, std::atoi(argv[++i]));
    } else {
      usage();
    }
  }
  return s;
}

// Empty files, as a busy shared server's /tmp has them.
void fill(const TempDir& dir, int entries) {
  for (int i = 0; i < entries; ++i) {
    const std::string name = dir.file("entry-" + std::to_string(i));
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot make " + name);
    close(fd);
  }
}

// The CPU time of one start, in ms: from exec to the title, drawn.
double startCpuMs(const std::string& korvat, const TempDir& tmpdir, const TempDir& cwd) {
  PtySession::Options options;
  options.argv = {korvat};
  options.cwd = cwd.path();
  options.env = {{"SHELL", "/bin/sh"}, {"TMPDIR", tmpdir.path()}};
  PtySession session(options);
  if (!session.waitForText("KORVAT", 5s) || !session.waitQuiet(100ms, 5s))
    throw std::runtime_error("no title:\n" + session.dump());
  const auto usage = korvat::e2e::ProcUsage::of(session.pid());
  if (!usage.valid) throw std::runtime_error("the program has ended");
  return static_cast<double>(usage.runTime.count()) / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void report(const char* what, const std::vector<double>& ms) {
  std::printf("%-34s %8.2f %8.2f %8.2f\n", what, median(ms),
              *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()));
}

}  // namespace

int main(int argc, char** argv) {
  const Settings s = parse(argc, argv);
  const TempDir cwd;
  const TempDir empty;
  const TempDir crowded;
  std::cerr << "making " << s.entries << " entries in " << crowded.path() << "\n";
  fill(crowded, s.entries);
  std::vector<double> emptyMs;
  std::vector<double> crowdedMs;
  for (int run = 1; run <= s.runs; ++run) {
    emptyMs.push_back(startCpuMs(s.korvat, empty, cwd));
    crowdedMs.push_back(startCpuMs(s.korvat, crowded, cwd));
  }
  std::printf("\nStart-up CPU (schedstat), ms, %d runs each:\n\n", s.runs);
  std::printf("%-34s %8s %8s %8s\n", "TMPDIR", "median", "lowest", "highest");
  report("empty", emptyMs);
  const std::string crowdedName = std::to_string(s.entries) + " entries";
  report(crowdedName.c_str(), crowdedMs);
  std::printf("%-34s %8.2f %26s\n", "crowded / empty", median(crowdedMs) / median(emptyMs),
              "goal <= 1.2");
  return 0;
}
