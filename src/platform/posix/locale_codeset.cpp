/*
 * Picks the character locale's name from the environment and judges by its text alone whether it
 * means UTF-8.
 */
#include "platform/posix/locale_codeset.h"

#include <cstdlib>
#include <string>

namespace korvat {

std::string_view characterLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    // The view points into the environment, so it must be used before the variable is changed.
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

bool namesUtf8(std::string_view locale) {
  // language_TERRITORY.codeset@modifier; the codeset compared without case,
  // dashes or underscores.
  std::string_view codeset = locale;
  // Without a dot the whole name is tried, which lets a bare "UTF-8" match.
  if (const std::size_t dot = codeset.find('.'); dot != std::string_view::npos)
    codeset.remove_prefix(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  std::string plain;
  for (const char c : codeset) {
    if (c == '-' || c == '_') continue;
    plain += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return plain == "utf8";
}

}  // namespace korvat
