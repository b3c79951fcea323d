/*
 * Builds JSON text. quote escapes a string, passing valid UTF-8 through and replacing bad bytes
 * with U+FFFD. The add methods append comma-separated name:value members to members_, which text
 * wraps in braces.
 */
#include "host/setup/JsonText.h"

#include <cmath>
#include <cstdio>

namespace {

// The length of the UTF-8 sequence starting at text[at], or 0 when it is not valid UTF-8.
size_t utf8Length(const std::string& text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  uint32_t minimum = 0;
  uint32_t code = 0;
  // The leads C0 and C1 could only start overlong forms, and F4 is the last lead because 0x10FFFF
  // is the largest code point.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    minimum = 0x80;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    minimum = 0x800;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    minimum = 0x10000;
    code = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text is invalid.
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  // Overlong forms, values past U+10FFFF and surrogates are refused. For example, E0 80 80 decodes
  // to 0, which is below 0x800.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string JsonText::quote(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const size_t length = utf8Length(text, i);
      if (length == 0) {
        out += "\\ufffd";
        // Only the lead byte is skipped, so each following byte is judged again. For example, ED
        // A0 80 becomes three U+FFFD escapes.
        ++i;
      } else {
        out.append(text, i, length);
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", c);
          out += escape;
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  return out + "\"";
}

void JsonText::name(const char* name) {
  // A comma goes before every member except the first.
  if (!members_.empty()) members_ += ',';
  members_ += quote(name) + ':';
}

JsonText& JsonText::add(const char* member, const std::string& value) {
  name(member);
  members_ += quote(value);
  return *this;
}

JsonText& JsonText::add(const char* member, int64_t value) {
  name(member);
  members_ += std::to_string(value);
  return *this;
}

JsonText& JsonText::add(const char* member, double value) {
  name(member);
  // NaN and infinity have no JSON form.
  if (!std::isfinite(value)) {
    members_ += "null";
    return *this;
  }
  char text[32];
  // Six significant digits: 44100.0 gives "44100" and 0.1234567 gives "0.123457"; exponent forms
  // such as "1e+07" are valid JSON.
  std::snprintf(text, sizeof text, "%.6g", value);
  members_ += text;
  return *this;
}

JsonText& JsonText::add(const char* member, bool value) {
  name(member);
  members_ += value ? "true" : "false";
  return *this;
}

JsonText& JsonText::addRaw(const char* member, const std::string& value) {
  name(member);
  members_ += value;
  return *this;
}
