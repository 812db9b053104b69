/*
 * Turns a --template text into a list of parts and later joins the plug-in's answers for those
 * parts into one string. Each part is either a literal, already in Shift-JIS, or the PARAM of one
 * item. ParseTemplate walks the text one character at a time, so a brace byte inside a two-byte
 * Shift-JIS character stays literal. parameter_named maps a name in braces to its PARAM through
 * kMacroItems. The template is parsed once; ComposeTemplate is then called with a callback that
 * asks the plug-in for each PARAM.
 */
#include "host/answer_template.h"

#include <algorithm>

#include "host/macro_items.h"
#include "host/terminal_text.h"
#include "text/shift_jis.h"

namespace host {
namespace {

// The PARAM of a key, or nullopt for none.
std::optional<std::string> parameter_named(std::string_view name) {
  // The default name gives an empty PARAM, which asks for the default composition; it is checked
  // before the items.
  if (name == kDefaultKey) return std::string();
  for (const MacroItem& item : kMacroItems) {
    if (item.key == name) return std::string(1, item.letter);
  }
  return std::nullopt;
}

// The accepted names for the unknown-name error, separated by spaces, with the default name last.
std::string known_names() {
  std::string names;
  for (const MacroItem& item : kMacroItems) {
    names += std::string(item.key) + " ";
  }
  return names + std::string(kDefaultKey);
}

}  // namespace

std::optional<std::vector<TemplatePart>> ParseTemplate(std::string_view text, bool sjis,
                                                       std::string& error) {
  std::vector<TemplatePart> parts;
  std::string literal;
  // Closes the gathered literal as one part and converts UTF-8 input here; an empty literal makes
  // no part, so "{title}{artist}" gives two parameter parts and nothing between them.
  const auto end_literal = [&] {
    if (!literal.empty()) parts.push_back({sjis ? literal : text::utf8_to_sjis(literal), {}});
    literal.clear();
  };
  // By characters: 0x7B and 0x7D are second bytes of Shift-JIS characters too (0x83 0x7B, ボ).
  for (std::size_t i = 0; i < text.size();) {
    // At least one byte, so the loop always advances even when CharacterLength gives 0.
    const std::size_t length = std::max<std::size_t>(CharacterLength(text.substr(i), sjis), 1);
    const char c = text[i];
    if (length > 1 || (c != '{' && c != '}')) {
      literal += text.substr(i, length);
      i += length;
    } else if (i + 1 < text.size() && text[i + 1] == c) {
      literal += c;
      i += 2;
    } else if (c == '}') {
      error = "--template: a '}' alone (write '}}' for one)";
      return std::nullopt;
    } else {
      // The name runs to the first '}' after the '{', so "{artist}" gives the name "artist".
      const std::size_t close = text.find('}', i + 1);
      if (close == std::string_view::npos) {
        error = "--template: a '{' is not closed (write '{{' for one)";
        return std::nullopt;
      }
      const std::string_view name = text.substr(i + 1, close - i - 1);
      auto parameter = parameter_named(name);
      if (!parameter) {
        error = "--template: unknown name '{" + std::string(name) + "}' (" + known_names() + ")";
        return std::nullopt;
      }
      end_literal();
      parts.push_back({{}, std::move(parameter)});
      i = close + 1;
    }
  }
  end_literal();
  return parts;
}

std::string ComposeTemplate(const std::vector<TemplatePart>& parts,
                            const std::function<std::string(const std::string&)>& answer) {
  std::string out;
  for (const TemplatePart& part : parts) {
    out += part.parameter ? answer(*part.parameter) : part.literal;
  }
  return out;
}

}  // namespace host
