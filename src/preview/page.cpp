/*
 * Builds the preview's HTML as text and hands it to a sink piece by piece. write_page sets the
 * order: head, archive facts, format chooser, one list item per entry, then the script. The
 * helpers before it return finished fragments and keep no state. Names, warnings and commands stay
 * raw until they pass through html_text, either directly or inside attribute(). Entry bytes are
 * asked for one entry at a time and encoded in pieces, so the page is never held whole here.
 */
#include "preview/page.hpp"

#include <algorithm>
#include <array>

#include "platform/visible_text.hpp"
#include "preview/page_assets.hpp"

namespace velmext::preview {

namespace {

// The page may show and play only what it carries: its own script and style
// as data: URLs, pictures and sounds it makes as blob: URLs. Nothing is
// fetched, no inline script runs, and no form or frame goes anywhere.
constexpr std::string_view content_policy =
    "default-src 'none'; script-src data:; style-src data:; img-src data: blob:; media-src data: blob:; "
    "base-uri 'none'; form-action 'none'";

// Entries' bytes go out in pieces this large, each a whole number of base64
// groups, so that a large entry never needs its whole text at once.
constexpr std::size_t base64_piece = 3 * 16 * 1024;

// The result is plain text of the form "/N B bit mono, R Hz", not HTML, so callers escape it. Any
// channel count other than 1 reads as stereo.
std::string format_text(OptionCode code) {
  const SampleFormat& format = sample_format_for(code);
  return std::string("/") + code.digit() + " " + std::to_string(format.bits_per_sample) + " bit " +
         (format.channels == 1 ? "mono" : "stereo") + ", " + std::to_string(format.sample_rate) + " Hz";
}

// Starts with a blank so that calls can be chained straight after a tag's name. The value is
// escaped here: pass it raw, as text already through html_text would be escaped twice. The name
// goes in as it is.
std::string attribute(std::string_view name, std::string_view value) {
  return std::string(" ").append(name).append("=\"").append(html_text(value)).append("\"");
}

std::string attribute(std::string_view name, std::uint64_t value) {
  return attribute(name, std::to_string(value));
}

// One fact of a <dl>, in a <div> so that a pair stays together on a line.
std::string fact(std::string_view term, std::string_view shown_html, std::string_view extra = {}) {
  // `shown_html` and `extra` go in unescaped, so a caller passes html_text's result or text
  // without markup, such as a number. `extra` follows the tag's name directly and must bring its
  // own leading blank.
  std::string html("<div");
  html.append(extra)
      .append("><dt>")
      .append(term)
      .append("</dt><dd>")
      .append(shown_html)
      .append("</dd></div>");
  return html;
}

std::string head(const Facts& facts) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"";
  // The policy stands before the style link because a browser applies a policy given in a meta
  // element only to what comes after it. It is not escaped: its single quotes fit inside the
  // double-quoted value, but a double quote in it would end the attribute.
  html.append(content_policy).append("\">\n");
  html.append(
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"color-scheme\" content=\"light dark\">\n<title>");
  html.append(html_text(facts.archive_name)).append(" - velmext preview</title>\n");
  html.append("<link rel=\"stylesheet\" href=\"data:text/css;base64,");
  html.append(base64(std::as_bytes(std::span(page_style.data(), page_style.size())))).append("\">\n");
  html.append("</head>\n");
  return html;
}

std::string archive_facts(const Facts& facts) {
  std::string html = "<header>\n<h1>velmext preview: <span class=\"archive-name\">";
  html.append(html_text(facts.archive_name)).append("</span></h1>\n<dl class=\"archive\">");
  html.append(fact("Size", std::to_string(facts.archive_size) + " bytes"));
  std::string entries = std::to_string(facts.entry_count);
  // The clamp keeps a negative count from becoming a huge unsigned number in the cast. A count of
  // 10 with 4 entries held gives "10, 4 shown"; a count of -1 with none held gives just "-1".
  if (facts.entries.size() != static_cast<std::size_t>(std::max(facts.entry_count, 0)))
    entries += ", " + std::to_string(facts.entries.size()) + " shown";
  html.append(fact("Entries", entries));
  html.append(fact("Suggested", facts.suggested ? html_text(format_text(*facts.suggested)) : "none"));
  html.append(fact("Runner-up", facts.runner_up ? html_text(format_text(*facts.runner_up)) : "none"));
  html.append(fact("Confidence", facts.confidence.empty() ? "-" : html_text(facts.confidence)));
  html.append("</dl>\n");
  if (facts.confidence != "high") {
    html.append(
        "<p class=\"advice\">The confidence is not high: listen to an entry in the suggested format and in "
        "the runner-up, and keep the one that sounds like speech at its natural pitch.</p>\n");
  }
  if (!facts.warnings.empty()) {
    html.append("<ul class=\"warnings\" aria-label=\"Warnings\">");
    for (const std::string& warning : facts.warnings)
      html.append("<li>").append(html_text(warning)).append("</li>");
    html.append("</ul>\n");
  }
  html.append("</header>\n");
  return html;
}

std::string format_chooser(const Facts& facts) {
  std::string html =
      "<form class=\"chooser\" id=\"chooser\">\n<fieldset>\n"
      "<legend>Format of the raw entries (keys 1 to 7)</legend>\n";
  for (const SampleFormat& format : sample_formats) {
    // Dereferenced without a test, so every option_code in sample_formats must be a character
    // from_char accepts.
    const OptionCode code = *OptionCode::from_char(format.option_code);
    html.append("<label><input type=\"radio\" name=\"format\"");
    html.append(attribute("value", std::string(1, code.digit())));
    html.append(attribute("data-channels", format.channels));
    html.append(attribute("data-rate", format.sample_rate));
    html.append(attribute("data-byte-rate", format.byte_rate));
    html.append(attribute("data-block-align", format.block_align));
    html.append(attribute("data-bits", format.bits_per_sample));
    // `commands` is ordered by code index, not by digit, and has seven slots, so index() must stay
    // within 0 to 6.
    html.append(attribute("data-command", facts.commands[code.index()]));
    if (code == facts.selected) html.append(" checked");
    html.append("> ").append(html_text(format_text(code)));
    if (facts.suggested && code == *facts.suggested) html.append(" <span class=\"mark\">suggested</span>");
    if (facts.runner_up && code == *facts.runner_up) html.append(" <span class=\"mark\">runner-up</span>");
    html.append("</label>\n");
  }
  html.append("</fieldset>\n</form>\n");
  html.append("<p class=\"command\">The command that writes it: <code id=\"command\">");
  // Taken from the same `selected` code that marks a radio button as checked, so the command shown
  // and the chosen format agree when the page opens.
  html.append(html_text(facts.commands[facts.selected.index()])).append("</code></p>\n");
  return html;
}

// Returns with the list item and its script element still open: write_page must follow it with the
// entry's base64 and then both closing tags.
std::string entry_start(const Entry& entry) {
  const std::string number = std::to_string(entry.number);
  // Kept raw, since attribute() escapes it at each use. Number 3 with the name HELLO gives "entry
  // 3, HELLO", and without a name "entry 3".
  const std::string label = "entry " + number + (entry.name.empty() ? "" : ", " + entry.name);
  std::string html = "<li class=\"entry\"";
  html.append(attribute("id", "entry-" + number));
  html.append(attribute("data-number", number));
  html.append(attribute("data-whole-wave", entry.whole_wave ? "1" : "0"));
  html.append(attribute("data-label", label));
  html.append(">\n<h2>Entry ").append(number);
  if (!entry.name.empty())
    html.append(" <span class=\"name\">").append(html_text(entry.name)).append("</span>");
  html.append("</h2>\n<dl class=\"facts\">");
  html.append(fact("start", std::to_string(entry.start)));
  html.append(fact("length", std::to_string(entry.length)));
  html.append(fact("kind", html_text(entry.kind)));
  // How long raw samples last depends on the format chosen in the page, so only a dash is written,
  // in a field its class makes findable.
  html.append(fact("seconds", "-", " class=\"seconds\""));
  html.append("</dl>\n<div class=\"player\"><button type=\"button\" class=\"play\" aria-pressed=\"false\"");
  html.append(attribute("aria-label", "Play " + label));
  html.append(
      ">Play</button> <span class=\"time\" aria-live=\"off\"></span><audio "
      "preload=\"metadata\"></audio></div>\n");
  // An entry that is a whole WAV gets no canvases and no axis line, so whatever works on the list
  // items must cope without them.
  if (!entry.whole_wave) {
    html.append("<div class=\"pictures\">");
    html.append("<canvas class=\"waveform\" width=\"480\" height=\"64\" role=\"img\"");
    html.append(attribute("aria-label", "Waveform of " + label));
    html.append("></canvas>");
    html.append("<canvas class=\"spectrogram\" width=\"480\" height=\"96\" role=\"img\"");
    html.append(attribute("aria-label", "Spectrogram of " + label));
    html.append("></canvas></div>\n<p class=\"axis\"></p>\n");
  }
  // A browser neither runs nor shows a script element of a type it does not know, so this one
  // serves as a data holder. Base64 has no "<", so the bytes cannot close it early.
  html.append("<script type=\"application/base64\" class=\"bytes\">");
  return html;
}

}  // namespace

void write_page(const Facts& facts, const EntryBytesSource& bytes, const PageSink& out) {
  out(head(facts));
  out("<body>\n");
  out(archive_facts(facts));
  out("<main>\n");
  out(format_chooser(facts));
  out("<ol class=\"entries\">\n");
  for (std::size_t k = 0; k < facts.entries.size(); ++k) {
    out(entry_start(facts.entries[k]));
    const std::vector<std::byte> entry = bytes(k);
    const std::span<const std::byte> all(entry);
    // A full piece is 49152 bytes and becomes 65536 characters. As that is a multiple of 3,
    // padding can appear only in the last piece, and the pieces joined equal the base64 of the
    // whole entry: 50000 bytes go out as 49152 and 848. An empty entry writes nothing.
    for (std::size_t at = 0; at < all.size(); at += base64_piece)
      out(base64(all.subspan(at, std::min(base64_piece, all.size() - at))));
    out("</script>\n</li>\n");
  }
  out("</ol>\n</main>\n");
  // Placed after the list so that every entry's element has been parsed by the time the script
  // runs.
  std::string script = "<script src=\"data:text/javascript;base64,";
  script.append(base64(std::as_bytes(std::span(page_script.data(), page_script.size()))));
  script.append("\"></script>\n</body>\n</html>\n");
  out(script);
}

std::string base64(std::span<const std::byte> bytes) {
  static constexpr std::string_view digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // The division comes first and rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t left = bytes.size() - at;
    // Three bytes fill 24 bits from the top, and missing ones stay zero. The single byte 0x4D
    // makes 0x4D0000, whose first two six-bit values are 19 and 16, so the text is "TQ==".
    std::uint32_t group = std::to_integer<std::uint32_t>(bytes[at]) << 16U;
    if (left > 1) group |= std::to_integer<std::uint32_t>(bytes[at + 1]) << 8U;
    if (left > 2) group |= std::to_integer<std::uint32_t>(bytes[at + 2]);
    text.push_back(digits[(group >> 18U) & 0x3FU]);
    text.push_back(digits[(group >> 12U) & 0x3FU]);
    text.push_back(left > 1 ? digits[(group >> 6U) & 0x3FU] : '=');
    text.push_back(left > 2 ? digits[group & 0x3FU] : '=');
  }
  return text;
}

std::string html_text(std::string_view text) {
  std::string html;
  // Escaping works on what make_visible returns, so markup characters in its output are covered
  // too. An ampersand is always escaped, so a name that already looks like a reference is shown as
  // typed.
  for (const char c : make_visible(text)) {
    switch (c) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '"':
        html += "&quot;";
        break;
      case '\'':
        html += "&#39;";
        break;
      default:
        html += c;
    }
  }
  return html;
}

std::string shell_word(std::string_view word) {
  static constexpr std::string_view plain = "_./:=+,-@%";
  // The test for empty is needed because all_of is true of no characters; an empty word must come
  // out as two quotes or the shell would drop it. Bytes beyond ASCII are not in the ranges, so
  // they lead to quoting.
  const bool as_is = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           plain.find(c) != std::string_view::npos;
  });
  if (as_is) return std::string(word);
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quoting is closed, a backslashed quote
      // written, and the quoting opened again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

}  // namespace velmext::preview
