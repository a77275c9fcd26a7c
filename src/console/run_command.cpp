// The command interpreter, interactive for an empty text.
#include "console/console.h"

namespace korvat {

int Console::runCommand(const std::string& text, int location, const std::string* holdPrompt,
                        const std::string* firstLine) {
  const CommandResult result = machine_.runCommand(text, holdPrompt, firstLine);
  if (!result.started) throw RuntimeError{error::kIllegalFunctionCall, location};
  checkBreak();  // struck at the held complaint's prompt
  return result.status;
}

}  // namespace korvat
