#pragma once

#include <sys/resource.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/byte_rewrites.h"
#include "support/modelled_answers.h"

namespace korvat::e2e {

struct ResourceLimit {
  int resource = RLIMIT_FSIZE;
  rlim_t limit = RLIM_INFINITY;  // both the soft and the hard limit
};

// How a program is started in its pseudo-terminal.
struct SessionOptions {
  // argv[0] is a path, or a name looked up in the test's own PATH.
  std::vector<std::string> argv;
  // Added to the clean environment (PATH, HOME, TERM=xterm-256color, LANG=C.UTF-8),
  // replacing a variable of the same name.
  std::map<std::string, std::string> env;
  // Removed after env is applied, e.g. {"SHELL"} or {"TERM"}.
  std::vector<std::string> unsetEnv;
  // Empty: the test's own working directory.
  std::string cwd;
  int rows = 25;
  int cols = 80;
  std::vector<ResourceLimit> rlimits;
  // Ignored dispositions survive exec: SIGXFSZ here turns a write past RLIMIT_FSIZE
  // into EFBIG instead of a kill.
  std::vector<int> ignoredSignals;
  // Standard input from /dev/null and standard output to a pipe (read back with
  // PtySession::pipeOutput()); standard error stays on the terminal.
  bool stdinNotTty = false;
  // The terminal knows the progressive keyboard protocol (answers its query).
  bool keyboardProtocol = false;
  // Rows that scroll in take the default colours, not the current background.
  bool scrollInDefaultColours = false;
  // The terminal has no alternate screen.
  bool alternateScreen = true;
  // What the terminal answers when asked what it is; none: libvterm's answers.
  std::optional<ModelledAnswers> answers;
  // The terminal decodes UTF-8; otherwise each byte is a Latin-1 character.
  bool decodesUtf8 = true;
  // Where the terminal does otherwise than libvterm (support/byte_rewrites.h).
  ByteRewrites rewrites;
};

}  // namespace korvat::e2e
