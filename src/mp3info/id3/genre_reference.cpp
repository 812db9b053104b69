#include "mp3info/id3/genre_reference.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "mp3info/id3/genre_names.h"

namespace mp3info {
namespace {

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The standard reading's number: an optional sign and decimal digits; nullopt for anything else.
// Numbers far outside the table are held at a bound (they name no genre either way).
std::optional<std::int64_t> signed_number(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (!all_digits(text)) return std::nullopt;
  std::int64_t number = 0;
  for (const char c : text) {
    if (number < 1'000'000) number = number * 10 + (c - '0');
  }
  return negative ? -number : number;
}

// The full reading's number: up to three digits.
std::optional<std::int64_t> short_number(std::string_view text) {
  if (!all_digits(text) || text.size() > 3) return std::nullopt;
  std::int64_t number = 0;
  for (const char c : text) number = number * 10 + (c - '0');
  return number;
}

// The genre that a reference's text ("17", "RX") names; nullopt where it names none.
std::optional<std::string> named_by(std::string_view reference, GenreRules rules) {
  // The two word references of version 2.3.
  if (reference == "RX") return "Remix";
  if (reference == "CR") return "Cover";
  const bool standard = rules == GenreRules::Standard;
  const auto number = standard ? signed_number(reference) : short_number(reference);
  if (!number) return std::nullopt;
  const auto name = standard ? GenreName(*number) : PlayersGenreName(*number);
  if (!name) return std::nullopt;
  return std::string(*name);
}

}  // namespace

std::string ResolveGenreReference(std::string_view genre, GenreRules rules) {
  const bool full = rules == GenreRules::Full;
  while (true) {
    // "((" stands for a text that itself begins with "(".
    if (genre.starts_with("((")) return std::string(genre.substr(1));
    if (!genre.starts_with('(')) {
      if (full) return named_by(genre, rules).value_or(std::string(genre));
      return std::string(genre);
    }
    const auto close = genre.find(')');
    if (close == std::string_view::npos) return std::string(genre);
    const std::string_view inside = genre.substr(1, close - 1);
    const std::string_view rest = genre.substr(close + 1);
    if (full && !all_digits(inside) && inside != "RX" && inside != "CR") {
      return std::string(genre);  // "(Rap & Hip-Hop)"
    }
    auto name = named_by(inside, rules);
    if (name && (full || rest.empty())) return std::move(*name);
    if (!full) return std::string(rest);
    genre = rest;
  }
}

}  // namespace mp3info
