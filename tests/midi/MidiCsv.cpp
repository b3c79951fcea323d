/*
 * Turns the CSV text that midicsv writes back into a MidiFile. read() writes one shell script that
 * runs midicsv on every path and leaves an empty .failed mark beside each input it fails on. It
 * then reads and deletes each .csv and mark, and hands the text to parse(). parse() splits each
 * line with fields() and keeps the header's format and division. It opens a track on each
 * Start_track and turns every other record into an event through event(), which maps the record
 * type to a channel status byte, a system exclusive event or a meta event built by SmfBytes::meta.
 * An exception from any line is rethrown with its line number and text.
 */
#include "MidiCsv.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

#include "tests/support/SmfBytes.h"

namespace MidiCsv {

namespace {

// A record's fields: numbers and names as written, quoted strings unquoted
// and unescaped ("" is a quote, \\ a backslash, \ooo an octal byte).
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> result;
  size_t at = 0;
  // The loop runs while at <= size so that a trailing comma yields a last empty field: "a,b,"
  // gives a, b and "".
  while (at <= line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    std::string field;
    if (at < line.size() && line[at] == '"') {
      ++at;
      while (true) {
        if (at >= line.size()) throw std::runtime_error("unterminated string");
        const char c = line[at++];
        if (c == '"') {
          // Inside a string a doubled quote is a literal quote, and a single one closes the
          // string.
          if (at < line.size() && line[at] == '"') {
            field += '"';
            ++at;
            continue;
          }
          break;
        }
        if (c == '\\' && at < line.size() && line[at] == '\\') {
          field += '\\';
          ++at;
        } else if (c == '\\' && at + 3 <= line.size()) {
          field += static_cast<char>(std::stoi(line.substr(at, 3), nullptr, 8));
          at += 3;
        } else {
          field += c;
        }
      }
      while (at < line.size() && line[at] != ',') ++at;
    } else {
      const size_t comma = line.find(',', at);
      // Leading spaces were skipped above, so a type name such as Note_on_c compares equal to its
      // table key.
      field = line.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
      at = comma == std::string::npos ? line.size() : comma;
    }
    result.push_back(field);
    if (at >= line.size()) break;
    ++at;  // the comma
  }
  return result;
}

long number(const std::vector<std::string>& f, size_t index) {
  if (index >= f.size()) throw std::runtime_error("a field is missing");
  // std::stol throws on a field that is not a number, and parse() wraps that error with the line.
  return std::stol(f[index]);
}

// Keeps the low eight bits: 300 becomes 44.
uint8_t byte(long value) { return static_cast<uint8_t>(value); }

// Length, then that many data bytes, from field index on.
std::vector<uint8_t> counted(const std::vector<std::string>& f, size_t index) {
  const long length = number(f, index);
  std::vector<uint8_t> bytes;
  for (long i = 0; i < length; ++i) bytes.push_back(byte(number(f, index + 1 + static_cast<size_t>(i))));
  return bytes;
}

const std::map<std::string, uint8_t>& textTypes() {
  static const std::map<std::string, uint8_t> types = {
      {"Text_t", 0x01},  {"Copyright_t", 0x02}, {"Title_t", 0x03},     {"Instrument_name_t", 0x04},
      {"Lyric_t", 0x05}, {"Marker_t", 0x06},    {"Cue_point_t", 0x07},
  };
  return types;
}

const std::map<std::string, uint8_t>& channelKinds() {
  static const std::map<std::string, uint8_t> kinds = {
      {"Note_off_c", 0x80},   {"Note_on_c", 0x90}, {"Poly_aftertouch_c", 0xA0},
      {"Control_c", 0xB0},    {"Program_c", 0xC0}, {"Channel_aftertouch_c", 0xD0},
      {"Pitch_bend_c", 0xE0},
  };
  return kinds;
}

// The event of a record within a track, its tick left to the caller.
MidiFileEvent event(const std::string& type, const std::vector<std::string>& f) {
  if (const auto kind = channelKinds().find(type); kind != channelKinds().end()) {
    MidiFileEvent event;
    // The channel is ORed into the low nibble: Note_on_c on channel 2 gives 0x92.
    event.status = static_cast<uint8_t>(kind->second | number(f, 3));
    // Pitch bend comes as one 14-bit value and is split into its low and then high seven bits:
    // 8192 gives data 00 40.
    if (kind->second == 0xE0) {
      const long value = number(f, 4);
      event.data[0] = byte(value & 0x7F);
      event.data[1] = byte(value >> 7);
    } else {
      event.data[0] = byte(number(f, 4));
      // Field 5 is read only when channelDataLength reports two data bytes for the status.
      if (MidiFileEvent::channelDataLength(event.status) == 2) event.data[1] = byte(number(f, 5));
    }
    return event;
  }
  if (const auto text = textTypes().find(type); text != textTypes().end()) {
    if (f.size() < 4) throw std::runtime_error("a text field is missing");
    return SmfBytes::meta(0, text->second, std::vector<uint8_t>(f[3].begin(), f[3].end()));
  }
  if (type == "Sequence_number") {
    const long value = number(f, 3);
    // Two bytes, high first: 258 gives 01 02.
    return SmfBytes::meta(0, 0x00, {byte(value >> 8), byte(value)});
  }
  if (type == "Channel_prefix") return SmfBytes::meta(0, 0x20, {byte(number(f, 3))});
  if (type == "MIDI_port") return SmfBytes::meta(0, 0x21, {byte(number(f, 3))});
  if (type == "Tempo") {
    const long value = number(f, 3);
    // Three bytes, high first: 65539 gives 01 00 03.
    return SmfBytes::meta(0, 0x51, {byte(value >> 16), byte(value >> 8), byte(value)});
  }
  if (type == "SMPTE_offset") {
    return SmfBytes::meta(
        0, 0x54, {byte(number(f, 3)), byte(number(f, 4)), byte(number(f, 5)), byte(number(f, 6)), byte(number(f, 7))});
  }
  if (type == "Time_signature") {
    return SmfBytes::meta(0, 0x58, {byte(number(f, 3)), byte(number(f, 4)), byte(number(f, 5)), byte(number(f, 6))});
  }
  if (type == "Key_signature") {
    if (f.size() < 5) throw std::runtime_error("the mode is missing");
    // Any mode other than "minor" is stored as 0.
    return SmfBytes::meta(0, 0x59, {byte(number(f, 3)), byte(f[4] == "minor" ? 1 : 0)});
  }
  if (type == "Sequencer_specific") return SmfBytes::meta(0, 0x7F, counted(f, 3));
  // Field 3 is the meta type itself, and its counted data starts at field 4.
  if (type == "Unknown_meta_event") return SmfBytes::meta(0, byte(number(f, 3)), counted(f, 4));
  if (type == "System_exclusive" || type == "System_exclusive_packet") {
    MidiFileEvent event;
    event.status = type == "System_exclusive" ? MidiFileEvent::kSysEx : MidiFileEvent::kSysExEscape;
    event.payload = counted(f, 3);
    return event;
  }
  throw std::runtime_error("unknown record type " + type);
}

}  // namespace

// command -v succeeds only when the shell finds midicsv, and system() returns 0 only for that
// success.
bool available() { return std::system("command -v midicsv >/dev/null 2>&1") == 0; }

MidiFile parse(const std::string& csv) {
  MidiFile file;
  std::istringstream in(csv);
  int lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    if (line.empty()) continue;
    try {
      const std::vector<std::string> f = fields(line);
      if (f.size() < 3) throw std::runtime_error("fewer than three fields");
      const std::string& type = f[2];
      if (type == "Header") {
        file.format = static_cast<int>(number(f, 3));
        // Field 4, the track count, is not kept. The tracks come from the Start_track records.
        file.division = static_cast<uint16_t>(number(f, 5));  // negative for SMPTE: the top bit set
      } else if (type == "Start_track") {
        file.tracks.emplace_back();
      } else if (type == "End_of_file") {
        // Records after End_of_file are not read.
        break;
      } else {
        // Field 0 numbers tracks from 1, so a record must name the most recently started track.
        if (file.tracks.empty() || number(f, 0) != static_cast<long>(file.tracks.size())) {
          throw std::runtime_error("a record outside its track");
        }
        const int64_t tick = std::stoll(f[1]);
        if (type == "End_track") {
          file.tracks.back().endTick = tick;
          continue;
        }
        MidiFileEvent e = event(type, f);
        e.tick = tick;
        file.tracks.back().events.push_back(std::move(e));
      }
    } catch (const std::exception& error) {
      throw std::runtime_error("midicsv line " + std::to_string(lineNumber) + " '" + line + "': " + error.what());
    }
  }
  return file;
}

std::vector<MidiFile> read(const std::vector<std::string>& paths) {
  // One shell script for all files: each CSV goes beside its file, and a
  // file midicsv fails on gets a mark beside it.
  if (paths.empty()) return {};
  const std::string script = paths.front() + ".midicsv.sh";
  {
    std::ofstream out(script);
    for (const std::string& path : paths) {
      // A script's status is that of its last line, which is 0 whether or not midicsv succeeded,
      // as long as the mark can be written. Failures of single files show only through their
      // marks.
      out << "midicsv '" << path << "' '" << path << ".csv' || : > '" << path << ".failed'\n";
    }
  }
  const int status = std::system(("sh '" + script + "'").c_str());
  std::remove(script.c_str());
  if (status != 0) throw std::runtime_error("cannot run midicsv");
  std::vector<MidiFile> files;
  for (const std::string& path : paths) {
    // This path's CSV and mark are removed before either check below can throw.
    const bool failed = std::filesystem::exists(path + ".failed");
    std::ifstream in(path + ".csv", std::ios::binary);
    // A missing CSV gives empty text, which parse() turns into a MidiFile with no tracks.
    const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove((path + ".csv").c_str());
    std::remove((path + ".failed").c_str());
    if (failed) throw std::runtime_error("midicsv cannot read " + path);
    try {
      files.push_back(parse(csv));
    } catch (const std::runtime_error& error) {
      throw std::runtime_error(path + ": " + error.what());
    }
  }
  return files;
}

}  // namespace MidiCsv
