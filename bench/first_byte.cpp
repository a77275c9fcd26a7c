// From exec to the first byte on the terminal: KORVAT and a static program
// that writes one line, each started in an 80 x 25 pseudo-terminal of its own,
// runs taking turns. The clock starts just before fork() and stops when the
// first byte can be read on the master side; KORVAT is then killed, the line
// writer ends by itself.
//
//   korvat_first_byte_bench [--korvat PATH] [--runs N]

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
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

namespace {

struct Settings {
  std::string korvat = KORVAT_BINARY;
  std::string oneLine = KORVAT_ONE_LINE;
  int runs = 200;
};

[[noreturn]] void usage() {
  std::cerr << "usage: korvat_first_byte_bench [--korvat PATH] [--runs N]\n";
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
    } else {
      usage();
    }
  }
  return s;
}

// The child's whole environment, the same for both programs.
char* const kEnv[] = {const_cast<char*>("TERM=xterm-256color"), const_cast<char*>("LANG=C.UTF-8"),
                      const_cast<char*>("HOME=/nonexistent"), nullptr};

struct FirstByte {
  double us = 0;      // from just before fork() to the first byte read
  double faults = 0;  // the child's page faults by then (minor and major)
};

// Fields 10 and 12 of /proc/PID/stat: the minor and major faults.
double pageFaults(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return 0;
  char text[1024] = {};
  const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  const std::string stat(text, n);
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  unsigned long minor = 0;
  unsigned long major = 0;
  std::sscanf(stat.c_str() + close + 1, " %*c %*d %*d %*d %*d %*d %*u %lu %*u %lu", &minor, &major);
  return static_cast<double>(minor + major);
}

FirstByte firstByte(const std::string& program) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int master = -1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) {
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    execve(program.c_str(), argv, kEnv);
    _exit(127);
  }
  pollfd fd{master, POLLIN, 0};
  FirstByte got{-1, 0};
  if (poll(&fd, 1, 5000) == 1 && (fd.revents & POLLIN) != 0) {
    got.us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    got.faults = pageFaults(pid);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(master);
  if (got.us < 0) throw std::runtime_error(program + " wrote nothing");
  return got;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double quartile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

void report(const char* what, const std::vector<double>& us) {
  std::printf("%-22s %8.0f %8.0f %8.0f %8.0f\n", what, median(us), quartile(us, 0.25),
              quartile(us, 0.75), *std::min_element(us.begin(), us.end()));
}

}  // namespace

int main(int argc, char** argv) {
  const Settings s = parse(argc, argv);
  std::vector<double> korvat;
  std::vector<double> oneLine;
  std::vector<double> ratios;  // run by run, so that the machine's load weighs on both
  std::vector<double> korvatFaults;
  std::vector<double> oneLineFaults;
  for (int run = 0; run < s.runs; ++run) {
    const FirstByte k = firstByte(s.korvat);
    const FirstByte o = firstByte(s.oneLine);
    korvat.push_back(k.us);
    oneLine.push_back(o.us);
    ratios.push_back(k.us / o.us);
    korvatFaults.push_back(k.faults);
    oneLineFaults.push_back(o.faults);
  }
  std::printf("\nExec to first byte, us, %d runs each, taking turns:\n\n", s.runs);
  std::printf("%-22s %8s %8s %8s %8s\n", "program", "median", "q1", "q3", "lowest");
  report("KORVAT", korvat);
  report("static one-line write", oneLine);
  std::printf("%-22s %8.2f %8.2f %8.2f %17s\n", "KORVAT / one line", median(ratios),
              quartile(ratios, 0.25), quartile(ratios, 0.75), "goal <= 1.1");
  std::printf("\nPage faults by the first byte (the child's, from fork on):\n\n");
  report("KORVAT", korvatFaults);
  report("static one-line write", oneLineFaults);
  return 0;
}
