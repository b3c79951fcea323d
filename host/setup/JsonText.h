// A JSON object written on one line, member by member, for the host's
// machine-readable output: the render's summaries, the parameter list.
#pragma once

#include <cstdint>
#include <string>

class JsonText {
 public:
  // The text as a JSON string literal, quotes included. Bytes that are not
  // valid UTF-8 become U+FFFD, so the result is always valid JSON.
  static std::string quote(const std::string& text);

  JsonText& add(const char* name, const std::string& value);
  JsonText& add(const char* name, const char* value) { return add(name, std::string(value)); }
  JsonText& add(const char* name, int64_t value);
  JsonText& add(const char* name, int value) { return add(name, static_cast<int64_t>(value)); }
  JsonText& add(const char* name, double value);
  JsonText& add(const char* name, bool value);
  // value must be JSON already: an object or an array.
  JsonText& addRaw(const char* name, const std::string& value);

  // The object, braces included.
  std::string text() const { return "{" + members_ + "}"; }

 private:
  void name(const char* name);

  std::string members_;
};
