#pragma once
// What a modelled terminal answers when the program asks what it is: its
// name and version (XTVERSION), its secondary and primary device attributes,
// the cursor's position. libvterm's own answers stand where none is modelled.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvat::e2e {

struct ModelledAnswers {
  std::string version;    // XTVERSION's text; empty: no answer
  std::string secondary;  // the secondary attributes' parameters ("1;4000;26"); empty: none
  bool primary = true;    // the primary attributes (the sentinel)
  bool cursor = true;     // cursor position reports
};

// kitty as it answers (0.26.5).
ModelledAnswers kittyAnswers();
// A terminal that answers no query at all.
ModelledAnswers silentAnswers();

enum class Query { kVersion, kSecondary, kPrimary, kCursor };

struct QueryAt {
  std::size_t at = 0;
  std::size_t length = 0;
  Query query = Query::kPrimary;
};

// The first query in bytes, if any.
std::optional<QueryAt> findQuery(std::string_view bytes);

// The reply to query, but the cursor report's; empty where none is modelled.
std::string replyTo(const ModelledAnswers& answers, Query query);

}  // namespace korvat::e2e
