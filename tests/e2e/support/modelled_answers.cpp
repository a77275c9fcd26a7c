/*
 * Recognises terminal queries in raw output and builds the answers to them from a table of byte
 * forms. findQuery() gives the earliest match with its offset and length, and replyTo() turns a
 * query's kind into reply bytes. No state is kept between calls.
 */
#include "support/modelled_answers.h"

#include <array>

namespace korvat::e2e {
namespace {

struct QueryForm {
  std::string_view bytes;
  Query query;
};

constexpr std::array kForms = {
    QueryForm{"\x1b[>0q", Query::kVersion},   QueryForm{"\x1b[>q", Query::kVersion},
    QueryForm{"\x1b[>0c", Query::kSecondary}, QueryForm{"\x1b[>c", Query::kSecondary},
    QueryForm{"\x1b[0c", Query::kPrimary},    QueryForm{"\x1b[c", Query::kPrimary},
    QueryForm{"\x1b[6n", Query::kCursor},
};

}  // namespace

ModelledAnswers kittyAnswers() { return {.version = "kitty(0.26.5)", .secondary = "1;4000;26"}; }

ModelledAnswers silentAnswers() {
  return {.version = "", .secondary = "", .primary = false, .cursor = false};
}

std::optional<QueryAt> findQuery(std::string_view bytes) {
  std::optional<QueryAt> first;
  for (const QueryForm& form : kForms) {
    const std::size_t at = bytes.find(form.bytes);
    // The table's order does not decide the result: in "ab\x1b[c\x1b[>q" the version query matches
    // at 5, then the primary one at 2 replaces it.
    if (at != std::string_view::npos && (!first || at < first->at)) {
      first = QueryAt{at, form.bytes.size(), form.query};
    }
  }
  return first;
}

std::string replyTo(const ModelledAnswers& answers, Query query) {
  switch (query) {
    case Query::kVersion:
      return answers.version.empty() ? "" : "\x1bP>|" + answers.version + "\x1b\\";
    case Query::kSecondary:
      return answers.secondary.empty() ? "" : "\x1b[>" + answers.secondary + "c";
    case Query::kPrimary:
      return answers.primary ? "\x1b[?62;22c" : "";
    // Empty whatever answers.cursor holds, so a caller has to look at that field itself.
    case Query::kCursor:
      return "";
  }
  return "";
}

}  // namespace korvat::e2e
