#pragma once

// --template: a composition of the plug-in's items and literal text, so that one needs no
// settings file.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A literal, or an item asked of the plug-in by its PARAM ("T"; "" for the default composition).
struct TemplatePart {
  std::string literal;
  std::optional<std::string> parameter;

  bool operator==(const TemplatePart&) const = default;
};

// "{artist} - {title}": names in braces are the items' keys (as in JSON) and "default"; "{{"
// and "}}" are a brace. `text` is Shift-JIS when `sjis`, else UTF-8; the literals are made
// Shift-JIS, as the plug-in's answers are. nullopt, with one line on what is wrong in `error`,
// for an unknown name, a brace left open or a "}" alone.
std::optional<std::vector<TemplatePart>> ParseTemplate(std::string_view text, bool sjis,
                                                       std::string& error);

// The plug-in's answers for the parts, in order, between the literals.
std::string ComposeTemplate(const std::vector<TemplatePart>& parts,
                            const std::function<std::string(const std::string&)>& answer);

}  // namespace host
