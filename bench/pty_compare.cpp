// KORVAT beside dialog and whiptail in a pseudo-terminal: the same menu moves,
// the same figures, medians of several runs, and KORVAT's ratio to each peer.
//
//   korvat_pty_bench [--korvat PATH [--korvat-shared PATH]] [--runs N] [--idle SECONDS]
//                    [--term NAME] [--no-peers] [--no-strace] [--no-callgrind] [--no-typing]
//                    [--kitty-model] [--tmux]

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pty/figures.h"
#include "pty/program_run.h"
#include "pty/side_runs.h"
#include "pty/tmux_session.h"
#include "pty/typed_keys.h"

namespace {

using korvat::bench::Program;
using korvat::bench::ProgramSamples;

struct Settings {
  std::string korvat = KORVAT_BINARY;
  std::string korvatShared = KORVAT_SHARED_BINARY;  // the dynamic twin, for callgrind
  int runs = 5;
  korvat::bench::RunSettings run{
      .rawReader = KORVAT_RAW_READER, .echoKeys = KORVAT_ECHO_KEYS, .term = ""};
  bool peers = true;
  bool strace = true;
  bool callgrind = true;
  bool typing = true;  // the key-by-key session, for KORVAT and dialog
  bool tmux = false;   // the same session of KORVAT's in a real tmux too
};

// The peers' menu: the same four items at the same terminal size.
const std::vector<std::string> kPeerMenu = {
    "--menu", "Main Menu",    "12", "40",           "4", "1",           "Input Data",
    "2",      "Shell to DOS", "3",  "Print report", "4", "Exit program"};

std::optional<std::string> inPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

[[noreturn]] void usage() {
  std::cerr << "usage: korvat_pty_bench [--korvat PATH [--korvat-shared PATH]] [--runs N] "
               "[--idle SECONDS] [--term NAME] [--no-peers] [--no-strace] [--no-callgrind] "
               "[--no-typing] [--kitty-model] [--tmux]\n";
  std::exit(2);
}

Settings parse(int argc, char** argv) {
  Settings s;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--korvat" && hasValue) {
      // The program runs in a directory of its own.
      s.korvat = std::filesystem::absolute(argv[++i]).string();
      s.korvatShared.clear();  // unknown for another build unless given
    } else if (arg == "--korvat-shared" && hasValue) {
      s.korvatShared = std::filesystem::absolute(argv[++i]).string();
    } else if (arg == "--runs" && hasValue) {
      s.runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--idle" && hasValue) {
      s.run.idle = std::chrono::milliseconds(static_cast<long>(std::atof(argv[++i]) * 1000));
    } else if (arg == "--term" && hasValue) {
      s.run.term = argv[++i];
    } else if (arg == "--no-peers") {
      s.peers = false;
    } else if (arg == "--no-strace") {
      s.strace = false;
    } else if (arg == "--no-callgrind") {
      s.callgrind = false;
    } else if (arg == "--no-typing") {
      s.typing = false;
    } else if (arg == "--kitty-model") {
      s.run.kittyModel = true;
    } else if (arg == "--tmux") {
      s.tmux = true;
    } else {
      usage();
    }
  }
  return s;
}

std::vector<Program> programs(const Settings& s) {
  std::vector<Program> list = {{"KORVAT", {s.korvat}, true}};
  if (!s.peers) return list;
  for (const char* peer : {"dialog", "whiptail"}) {
    const std::optional<std::string> found = inPath(peer);
    if (!found) {
      std::cerr << peer << " is not installed (apt-get install " << peer << "): left out\n";
      continue;
    }
    std::vector<std::string> argv = {*found};
    argv.insert(argv.end(), kPeerMenu.begin(), kPeerMenu.end());
    list.push_back({peer, argv, false});
  }
  return list;
}

void measureAll(const Settings& s, const std::vector<Program>& list,
                std::vector<ProgramSamples>& results) {
  // Runs take turns, so that a slow spell of the machine falls on every program.
  for (int run = 1; run <= s.runs; ++run) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      std::cerr << "run " << run << "/" << s.runs << ": " << list[i].name << "\n";
      try {
        korvat::bench::measureRun(list[i], s.run, results[i].samples);
        // whiptail cannot chain its boxes into an entry.
        if (s.typing && (list[i].isKorvat || list[i].name == "dialog"))
          korvat::bench::measureTypedKeys(list[i], s.run, results[i].samples);
      } catch (const std::exception& e) {
        std::cerr << "  run failed: " << e.what() << "\n";
      }
    }
  }
}

void traceAll(const std::vector<Program>& list, std::vector<ProgramSamples>& results) {
  const std::optional<std::string> strace = inPath("strace");
  if (!strace) {
    std::cerr << "strace is not installed: exact write counts left out\n";
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::cerr << "strace: " << list[i].name << "\n";
    try {
      korvat::bench::measureWrites(list[i], *strace, results[i].samples);
    } catch (const std::exception& e) {
      std::cerr << "  traced run failed: " << e.what() << "\n";
    }
  }
}

// The key-by-key session again in a real tmux, under --term (tmux-256color
// where none is given), for what korvat writes there.
void tmuxAll(const Settings& s, std::vector<ProgramSamples>& results) {
  const std::optional<std::string> tmux = inPath("tmux");
  const std::optional<std::string> strace = inPath("strace");
  if (!tmux || !strace) {
    std::cerr << (tmux ? "strace" : "tmux") << " is not installed: the tmux session left out\n";
    return;
  }
  const std::string term = s.run.term.empty() ? "tmux-256color" : s.run.term;
  for (int run = 1; run <= s.runs; ++run) {
    std::cerr << "tmux " << run << "/" << s.runs << ": KORVAT under " << term << "\n";
    try {
      korvat::bench::measureTmuxSession(s.korvat, *tmux, *strace, term, results[0].samples);
    } catch (const std::exception& e) {
      std::cerr << "  tmux session failed: " << e.what() << "\n";
    }
  }
}

void countInstructions(const Settings& s, std::vector<ProgramSamples>& results) {
  const std::optional<std::string> valgrind = inPath("valgrind");
  if (!valgrind || s.korvatShared.empty()) {
    std::cerr << (valgrind ? "no dynamically linked KORVAT given" : "valgrind is not installed")
              << ": instructions per pasted byte left out\n";
    return;
  }
  std::cerr << "callgrind: KORVAT, with and without a megabyte pasted\n";
  const Program korvat = {"KORVAT", {s.korvatShared}, true};
  try {
    korvat::bench::measureInstructions(korvat, *valgrind, results[0].samples);
  } catch (const std::exception& e) {
    std::cerr << "  callgrind run failed: " << e.what() << "\n";
  }
  if (!s.typing) return;
  std::cerr << "callgrind: KORVAT, sessions typed key by key\n";
  try {
    korvat::bench::measureTypedInstructions(korvat, *valgrind, results[0].samples);
  } catch (const std::exception& e) {
    std::cerr << "  callgrind run failed: " << e.what() << "\n";
  }
}

// A binary just linked has dirty pages in the page cache, which would count as
// its private memory until written back.
void settle(const std::string& binary) {
  const int fd = open(binary.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  const Settings settings = parse(argc, argv);
  settle(settings.korvat);
  const std::vector<Program> list = programs(settings);
  std::vector<ProgramSamples> results;
  for (const Program& p : list) results.push_back({p.name, {}});
  measureAll(settings, list, results);
  if (settings.tmux) tmuxAll(settings, results);
  if (settings.strace) traceAll(list, results);
  if (settings.callgrind) countInstructions(settings, results);
  korvat::bench::printTable(std::cout, results, settings.runs);
  return 0;
}
