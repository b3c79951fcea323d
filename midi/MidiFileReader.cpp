/*
 * Reads a Standard MIDI File, bare or inside a RIFF RMID file, into a MidiFile plus warnings,
 * throwing MidiFileError only when reading cannot go on. midiData finds the SMF's extent; Reader
 * then reads the MThd header and walks the chunks in turn, passing each MTrk body to TrackParser,
 * skipping other chunks and searching for the next MTrk after bytes that start no chunk. A track's
 * stated length is checked against where its End of Track falls, preferring the boundary followed
 * by a chunk header or the data's end.
 */
#include "midi/MidiFileReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "midi/MidiFileError.h"
#include "midi/TrackParser.h"

namespace {

// A chunk header is a four-byte tag and a four-byte length; MThd's body holds at least format,
// track count and division, two bytes each.
constexpr size_t kChunkHeaderSize = 8;
constexpr size_t kMinHeaderLength = 6;

uint32_t bigEndian32(std::span<const uint8_t> bytes, size_t at) {
  return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

uint32_t littleEndian32(std::span<const uint8_t> bytes, size_t at) {
  return (uint32_t{bytes[at + 3]} << 24) | (uint32_t{bytes[at + 2]} << 16) | (uint32_t{bytes[at + 1]} << 8) | bytes[at];
}

uint16_t bigEndian16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

// Bounded by end, so a tag cut off by the end counts as absent.
bool hasTag(std::span<const uint8_t> bytes, size_t at, size_t end, const char* tag) {
  return at + 4 <= end && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

// The bytes of the SMF itself, [begin, end): the whole file, or the data chunk
// of a RIFF RMID file.
struct Extent {
  size_t begin;
  size_t end;
};

// The RIFF form needs RMID at offset 8; its chunks are walked from offset 12, each an eight-byte
// header and a body padded to an even size, so a chunk of size 5 moves on 14 bytes.
Extent midiData(std::span<const uint8_t> bytes) {
  if (!hasTag(bytes, 0, bytes.size(), "RIFF")) return {0, bytes.size()};
  if (bytes.size() < 12) throw MidiFileError(bytes.size(), "the file ends inside its RIFF header");
  if (!hasTag(bytes, 8, bytes.size(), "RMID")) throw MidiFileError(8, "a RIFF file that is no RMID MIDI file");
  size_t at = 12;
  while (at + kChunkHeaderSize <= bytes.size()) {
    const uint64_t size = littleEndian32(bytes, at + 4);
    const size_t body = at + kChunkHeaderSize;
    if (hasTag(bytes, at, bytes.size(), "data")) {
      // A data chunk longer than the file is cut to the file's end rather than refused.
      return {body, static_cast<size_t>(std::min<uint64_t>(body + size, bytes.size()))};
    }
    at = static_cast<size_t>(std::min<uint64_t>(body + size + (size & 1), bytes.size()));
  }
  throw MidiFileError(12, "a RIFF RMID file without its data chunk");
}

// reading_ collects the file and its warnings and read moves it out, so a Reader serves one read.
class Reader {
 public:
  Reader(std::span<const uint8_t> bytes, Extent extent) : bytes_(bytes), begin_(extent.begin), end_(extent.end) {}

  MidiFileReading read();

 private:
  // A chunk header: four printable characters starting with a letter, and room for the length.
  bool chunkAt(size_t at) const {
    // A heuristic for a chunk boundary, used to decide which of two possible track ends to trust.
    if (at + kChunkHeaderSize > end_) return false;
    if (!std::isalpha(bytes_[at])) return false;
    return std::all_of(bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes_.begin() + static_cast<std::ptrdiff_t>(at + 4),
                       [](uint8_t c) { return c >= 0x20 && c <= 0x7E; });
  }
  bool chunkOrEndAt(size_t at) const { return at == end_ || chunkAt(at); }
  bool allZero(size_t from, size_t to) const {
    return std::all_of(bytes_.begin() + static_cast<std::ptrdiff_t>(from),
                       bytes_.begin() + static_cast<std::ptrdiff_t>(to), [](uint8_t c) { return c == 0; });
  }

  size_t readHeader();
  size_t readTrack(size_t at);
  size_t skipUnreadable(size_t at);
  void warn(size_t offset, const std::string& text) { reading_.warnings.push_back({offset, text}); }
  void keep(TrackParser::Result& result) {
    for (MidiFileWarning& warning : result.warnings) reading_.warnings.push_back(std::move(warning));
    reading_.file.tracks.push_back(std::move(result.track));
  }

  std::span<const uint8_t> bytes_;
  size_t begin_;
  size_t end_;
  int announcedTracks_ = 0;
  MidiFileReading reading_;
};

MidiFileReading Reader::read() {
  size_t at = readHeader();
  while (at < end_) {
    // Fewer than eight bytes left cannot hold a chunk; zero padding there is passed over without a
    // warning.
    if (end_ - at < kChunkHeaderSize) {
      if (!allZero(at, end_)) {
        warn(at, "ignoring the last " + std::to_string(end_ - at) + " bytes, too few for a chunk");
      }
      break;
    }
    if (hasTag(bytes_, at, end_, "MTrk")) {
      at = readTrack(at);
    } else if (chunkAt(at)) {
      // A chunk of another kind: readers skip those.
      const uint64_t next = at + kChunkHeaderSize + uint64_t{bigEndian32(bytes_, at + 4)};
      // next is 64-bit, so a huge length cannot wrap; with no boundary to trust past an
      // overrunning chunk, reading stops.
      if (next > end_) {
        warn(at, "a chunk of another kind runs past the end of the file; nothing after it is read");
        break;
      }
      at = static_cast<size_t>(next);
    } else {
      at = skipUnreadable(at);
    }
  }

  MidiFile& file = reading_.file;
  const int tracks = static_cast<int>(file.tracks.size());
  // The tracks actually found are kept; a wrong count in the header only warns, pointing at the
  // count's field.
  if (tracks != announcedTracks_) {
    warn(begin_ + 10, "the header announces " + std::to_string(announcedTracks_) + " tracks, the file holds " +
                          std::to_string(tracks));
  }
  // Zero tracks count too: format 0 with none is relabelled 1.
  if (file.format == 0 && tracks != 1) {
    warn(begin_ + 8, "format 0 with " + std::to_string(tracks) + " tracks, read as format 1");
    file.format = 1;
  }
  return std::move(reading_);
}

size_t Reader::readHeader() {
  if (!hasTag(bytes_, begin_, end_, "MThd")) {
    throw MidiFileError(begin_, "not a Standard MIDI File: it does not start with MThd");
  }
  // Fourteen bytes are needed before the fields at begin_ + 8 to begin_ + 13 can be read.
  if (end_ - begin_ < kChunkHeaderSize + kMinHeaderLength) {
    throw MidiFileError(begin_, "the file ends inside its MThd header");
  }
  const uint32_t length = bigEndian32(bytes_, begin_ + 4);
  if (length < kMinHeaderLength) {
    throw MidiFileError(begin_ + 4, "MThd length " + std::to_string(length) + " is below 6");
  }
  MidiFile& file = reading_.file;
  file.format = bigEndian16(bytes_, begin_ + 8);
  if (file.format > 2) throw MidiFileError(begin_ + 8, "unknown format " + std::to_string(file.format));
  announcedTracks_ = bigEndian16(bytes_, begin_ + 10);
  file.division = bigEndian16(bytes_, begin_ + 12);

  const size_t shortEnd = begin_ + kChunkHeaderSize + kMinHeaderLength;
  const uint64_t statedEnd = begin_ + kChunkHeaderSize + uint64_t{length};
  if (statedEnd == shortEnd) return shortEnd;
  // Longer headers are allowed; their extra bytes are skipped, unless the
  // tracks plainly start right after the six bytes every header has.
  if (statedEnd <= end_ && chunkOrEndAt(static_cast<size_t>(statedEnd))) return static_cast<size_t>(statedEnd);
  if (chunkAt(shortEnd)) {
    warn(begin_ + 4, "MThd length " + std::to_string(length) + ", but the first chunk starts after 6 bytes");
    return shortEnd;
  }
  throw MidiFileError(begin_ + 4, "MThd length " + std::to_string(length) + " leads to no chunk");
}

// Returns the offset where reading of chunks goes on; the track's number is 1-based, for messages
// and for the parser.
size_t Reader::readTrack(size_t at) {
  const int number = static_cast<int>(reading_.file.tracks.size()) + 1;
  const std::string track = "track " + std::to_string(number);
  const uint32_t length = bigEndian32(bytes_, at + 4);
  const size_t start = at + kChunkHeaderSize;
  const uint64_t statedEnd = start + uint64_t{length};
  const std::string says =
      track + " (offset " + std::to_string(at) + ") says it is " + std::to_string(length) + " bytes long";
  using Stop = TrackParser::Stop;

  if (statedEnd <= end_) {
    const size_t stated = static_cast<size_t>(statedEnd);
    TrackParser::Result result = TrackParser::parse(bytes_, start, stated, number);
    if (result.stop == Stop::endOfTrack) {
      if (result.end == stated) {
        keep(result);
        return stated;
      }
      // An End of Track short of the stated end, followed by a chunk header where the stated end
      // has none, means the length is wrong: reading resumes right after the End of Track.
      if (chunkAt(result.end) && !chunkOrEndAt(stated)) {
        warn(at + 4, says + ", but a chunk follows its End of Track " + std::to_string(stated - result.end) +
                         " bytes earlier; reading on from there");
        const size_t next = result.end;
        keep(result);
        return next;
      }
      // Otherwise the bytes up to the stated end are treated as padding, warned about only when
      // not all zero.
      if (!allZero(result.end, stated)) {
        warn(result.end,
             track + ": ignoring the " + std::to_string(stated - result.end) + " bytes after its End of Track");
      }
      keep(result);
      return stated;
    }
    // The events stopped at the stated end without an error and a boundary is there, so the length
    // is trusted: either no End of Track came, or the last event was cut off and is dropped.
    if (chunkOrEndAt(stated) && result.stop != Stop::error) {
      if (result.stop == Stop::limit) {
        warn(stated, track + " has no End of Track; it ends at offset " + std::to_string(stated));
      } else {
        warn(result.end, track + ": its last event, at offset " + std::to_string(result.end) +
                             ", runs past the track's end at offset " + std::to_string(stated) + "; dropped");
      }
      keep(result);
      return stated;
    }
    // The stated end falls inside the events: perhaps the length is too short.
    TrackParser::Result longer = TrackParser::parse(bytes_, start, end_, number);
    if (longer.stop == Stop::endOfTrack && chunkOrEndAt(longer.end)) {
      warn(at + 4, says + ", but its events run to its End of Track at offset " + std::to_string(longer.end) +
                       "; reading on from there");
      const size_t next = longer.end;
      keep(longer);
      return next;
    }
    // A parse error becomes fatal only once the longer reading has failed too.
    if (result.stop == Stop::error) throw MidiFileError(result.end, track + ": " + result.error);
    if (result.stop == Stop::limit) {
      // Its events are whole; what follows is left to the search for the next chunk.
      warn(stated, track + " has no End of Track; it ends at offset " + std::to_string(stated));
      keep(result);
      return stated;
    }
    throw MidiFileError(stated, says + "; its end at offset " + std::to_string(stated) +
                                    " falls inside an event and no End of Track follows");
  }

  // The stated length reaches past the end of the file.
  TrackParser::Result result = TrackParser::parse(bytes_, start, end_, number);
  switch (result.stop) {
    case Stop::endOfTrack:
      if (chunkOrEndAt(result.end)) {
        warn(at + 4, says + ", past the end of the file; it ends with its End of Track at offset " +
                         std::to_string(result.end));
      } else {
        warn(at + 4, says + ", past the end of the file; ignoring the " + std::to_string(end_ - result.end) +
                         " bytes after its End of Track at offset " + std::to_string(result.end));
        // The bytes after End of Track start no chunk, so the rest of the file is given up: moving
        // to end_ ends read's loop.
        result.end = end_;
      }
      break;
    case Stop::limit:
      warn(end_, "the file ends inside " + track + ", which has no End of Track (" + says + ", " +
                     std::to_string(end_ - start) + " are there)");
      break;
    case Stop::cut:
      warn(result.end, "the file ends inside " + track + ": its last event, at offset " + std::to_string(result.end) +
                           ", is cut off and dropped");
      // Moving to end_ ends reading, since the cut event ran into the end of the data.
      result.end = end_;
      break;
    case Stop::error:
      throw MidiFileError(result.end, track + ": " + result.error);
  }
  const size_t next = result.end;
  keep(result);
  return next;
}

// Searches only for MTrk, starting one byte on so each call moves forward; chunks of other kinds
// inside the skipped bytes go with them.
size_t Reader::skipUnreadable(size_t at) {
  static const char kTrackTag[] = "MTrk";
  const auto found = std::search(bytes_.begin() + static_cast<std::ptrdiff_t>(at + 1),
                                 bytes_.begin() + static_cast<std::ptrdiff_t>(end_), kTrackTag, kTrackTag + 4);
  const size_t next = static_cast<size_t>(found - bytes_.begin());
  if (found == bytes_.begin() + static_cast<std::ptrdiff_t>(end_)) {
    if (!allZero(at, end_)) {
      warn(at, "ignoring the last " + std::to_string(end_ - at) + " bytes, which start no chunk");
    }
    return end_;
  }
  warn(at, "skipping " + std::to_string(next - at) + " bytes that start no chunk, up to the track at offset " +
               std::to_string(next));
  return next;
}

}  // namespace

namespace MidiFileReader {

// midiData may throw for a malformed RIFF file before any SMF byte is read.
MidiFileReading read(std::span<const uint8_t> bytes) { return Reader(bytes, midiData(bytes)).read(); }

}  // namespace MidiFileReader
