#include "buffer/HexFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstring>
#include <memory>

#include "buffer/BinFile.h"
#include "buffer/DataBuffer.h"
#include "platform/FileRead.h"

namespace buffer {

namespace {

// Worth of each character in HexPairToByte (may be negative or above 15
// for characters that are not hex digits).
constexpr std::array<int, 256> MakeDigitWorth() {
  std::array<int, 256> t{};
  for (int c = 0; c < 256; ++c) {
    int u = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
    t[c] = u >= 'A' ? u - 0x37 : u - 0x30;
  }
  return t;
}
constexpr std::array<int, 256> DigitWorth = MakeDigitWorth();

constexpr char UpperDigits[] = "0123456789ABCDEF";

inline uint8_t Pair(unsigned char hi, unsigned char lo) {
  return static_cast<uint8_t>(((DigitWorth[hi] * 16) | DigitWorth[lo]) & 0xFF);
}

inline char* PutByte(char* p, unsigned v) {
  p[0] = UpperDigits[(v >> 4) & 15];
  p[1] = UpperDigits[v & 15];
  return p + 2;
}

}  // namespace

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

uint8_t HexPairToByte(char hi, char lo) {
  return Pair(static_cast<unsigned char>(hi), static_cast<unsigned char>(lo));
}

bool ParseHex(std::string_view text, uint32_t& value) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      std::isxdigit(static_cast<unsigned char>(text[i + 2])))
    i += 2;
  uint64_t v = 0;
  size_t digits = 0;
  for (; i < text.size(); ++i, ++digits) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int d = HexDigitValue(c);
    if (d < 0) break;
    v = std::min<uint64_t>(v * 16 + uint64_t(d), 0xFFFFFFFFull);
  }
  if (digits == 0) return false;
  value = static_cast<uint32_t>(v);
  return true;
}

namespace {

// Value of a hex digit in either case; FFh for any other character.
constexpr std::array<uint8_t, 256> MakeHexValue() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    t[c] = c >= '0' && c <= '9' ? uint8_t(c - '0')
           : c >= 'A' && c <= 'F' ? uint8_t(c - 'A' + 10)
           : c >= 'a' && c <= 'f' ? uint8_t(c - 'a' + 10)
                                  : uint8_t(0xFF);
  }
  return t;
}
constexpr std::array<uint8_t, 256> HexValue = MakeHexValue();

// The value of two hex digits read as one 16-bit word in memory order
// (first digit in the low byte), with 100h set when either is not a digit:
// one look-up per byte of a record.
const uint16_t* PairValues() {
  static const std::unique_ptr<uint16_t[]> table = [] {
    std::unique_ptr<uint16_t[]> t(new uint16_t[65536]);
    for (unsigned w = 0; w < 65536; ++w) {
      const uint8_t hi = HexValue[w & 0xFF], lo = HexValue[w >> 8];
      t[w] = (hi | lo) & 0xF0 ? 0x100 : uint16_t(hi << 4 | lo);
    }
    return t;
  }();
  return table.get();
}

// Longest record: ":" and length, address, type, 255 data bytes, checksum.
constexpr size_t kLongestRecord = 1 + 2 * (1 + 2 + 1 + 255 + 1);
// Pieces of the file read at a time, and of HEX text written at a time.
constexpr size_t kPiece = 256 * 1024;

// The record decoder. It is handed the file in pieces; a record that is not
// complete at the end of a piece is decoded with the next one.
class HexDecoder {
 public:
  HexDecoder(uint32_t loadStart, PreFill fill, HexCapture* capture)
      : loadStart_(loadStart), fill_(fill), capture_(capture) {}
  // A decoder that stores into a window instead of the buffer.
  HexDecoder(uint64_t first, std::span<uint8_t> window)
      : loadStart_(0), fill_(PreFill::Keep), capture_(nullptr), windowFirst_(first), window_(window), windowed_(true) {}
  size_t WindowStored() const { return windowStored_; }
  const std::string& Message() const { return r_.message; }

  // Decodes the records in s[0 .. n). Returns how many characters were
  // used: all of them, or, unless `last`, those before a record that the
  // piece does not hold whole.
  size_t Decode(const unsigned char* s, size_t n, bool last);
  bool Done() const { return done_; }
  FileResult Finish();

 private:
  void Stop(std::string message) {
    r_.message = std::move(message);
    done_ = true;
  }
  void BadRecord() { Stop(std::to_string(record_) + msg::BadRecord); }
  // A whole, checked record.
  void Record(const uint8_t* bytes, unsigned length);
  void Store(unsigned address, const uint8_t* data, unsigned length);

  const uint32_t loadStart_;
  const PreFill fill_;
  HexCapture* const capture_;
  FileResult r_;
  unsigned prev_ = 0;         // previous character outside a record
  uint64_t segmentBase_ = 0;  // last type 02 value x 16
  uint64_t linearBase_ = 0;   // last type 04 value x 65536
  uint64_t record_ = 1;
  uint64_t highest_ = 0;
  bool filled_ = false;       // a data record came: the pre-fill is made
  bool keepEnd_ = false;      // a record address beyond the buffer: the end stays
  bool done_ = false;
  const uint64_t windowFirst_ = 0;
  const std::span<uint8_t> window_;
  const bool windowed_ = false;
  size_t windowStored_ = 0;
};

}  // namespace

void HexCapture::AddRun(uint32_t from, uint32_t to) {
  if (!runs.empty() && (runs.back().second + 1 == from || runs.size() >= kMaxRuns)) {
    runs.back().first = std::min(runs.back().first, from);
    runs.back().second = std::max(runs.back().second, to);
    return;
  }
  runs.emplace_back(from, to);
}

namespace {

size_t HexDecoder::Decode(const unsigned char* s, size_t n, bool last) {
  size_t i = 0;
  uint8_t bytes[1 + 2 + 1 + 255 + 1];
  const uint16_t* const pairs = PairValues();
  while (i < n && !done_) {
    const unsigned c = s[i];
    if (c != ':' || prev_ >= 0x20) {
      prev_ = c;
      ++i;
      continue;
    }
    const size_t avail = n - i - 1;
    if (avail < 2) {
      if (!last) return i;
      BadRecord();  // cut short by the end of the file
      break;
    }
    const uint8_t h = HexValue[s[i + 1]], l = HexValue[s[i + 2]];
    if ((h | l) & 0xF0) {
      BadRecord();
      break;
    }
    const unsigned length = unsigned(h) << 4 | l;
    const unsigned count = length + 5;  // length, address (2), type, data, checksum
    if (avail < 2 * size_t(count)) {
      if (!last) return i;
      BadRecord();
      break;
    }
    // Every character a hex digit (a line break inside the record fails
    // here too), then the checksum.
    const unsigned char* p = s + i + 1;
    unsigned bad = 0, sum = 0;
    for (unsigned k = 0; k < count; ++k) {
      uint16_t word;
      std::memcpy(&word, p + 2 * k, 2);
      if constexpr (std::endian::native == std::endian::big) word = uint16_t(word >> 8 | word << 8);
      const unsigned v = pairs[word];
      bad |= v;
      bytes[k] = uint8_t(v);
      sum += uint8_t(v);
    }
    if (bad & 0x100) {
      BadRecord();
      break;
    }
    if (sum & 0xFF) {
      Stop(std::to_string(record_) + msg::BadChecksum);
      break;
    }
    i += 1 + 2 * size_t(count);
    prev_ = s[i - 1];
    Record(bytes, length);
    if (!done_) ++record_;
  }
  return i;
}

void HexDecoder::Record(const uint8_t* b, unsigned length) {
  if (length == 0) {  // the end record ":00000001FF" ends the load this way
    done_ = true;
    return;
  }
  const unsigned address = unsigned(b[1]) << 8 | b[2];
  switch (b[3]) {
    case 0x00: Store(address, b + 4, length); return;
    case 0x01: done_ = true; return;
    case 0x02:
    case 0x04: {
      if (length != 2) {
        BadRecord();
        return;
      }
      const uint64_t v = uint64_t(b[4]) << 8 | b[5];
      if (b[3] == 0x04) linearBase_ = v << 16;
      else segmentBase_ = v << 4;
      return;
    }
    case 0x03: return;  // start addresses: nothing to load
    case 0x05:
      if (windowed_) BadRecord();  // a window reader takes types 00-04 only
      return;
    default: BadRecord(); return;
  }
}

void HexDecoder::Store(unsigned address, const uint8_t* data, unsigned length) {
  const uint64_t at = uint64_t(address) + segmentBase_ + linearBase_;
  if (windowed_) {
    for (unsigned k = 0; k < length && !done_; ++k) {
      const uint64_t a = at + k;
      if (a < windowFirst_ || a - windowFirst_ >= window_.size()) continue;
      window_[size_t(a - windowFirst_)] = data[k];
      if (++windowStored_ >= window_.size()) done_ = true;
    }
    return;
  }
  if (at > DataBufferLastIndex) {
    keepEnd_ = true;
    Stop(msg::FileTooBig);
    return;
  }
  if (!filled_) {
    ApplyPreFill(fill_);
    filled_ = true;
  }
  const uint64_t base = uint64_t(loadStart_) + at;
  const uint64_t fit = base > DataBufferLastIndex ? 0 : std::min<uint64_t>(length, DataBufferLastIndex - base + 1);
  if (fit > 0) {
    // In 16-byte moves: a copy of a size known only at run time costs more
    // than the record's decoding.
    uint8_t* to = DataBuffer + base;
    size_t k = 0;
    for (; k + 16 <= fit; k += 16) std::memcpy(to + k, data + k, 16);
    for (; k < fit; ++k) to[k] = data[k];
    highest_ = std::max(highest_, base + fit - 1);
    if (capture_) capture_->AddRun(uint32_t(base), uint32_t(base + fit - 1));
    if (capture_ && capture_->first <= capture_->last) {
      const uint64_t from = std::max<uint64_t>(base, capture_->first);
      const uint64_t to = std::min<uint64_t>(base + fit - 1, capture_->last);
      for (uint64_t x = from; x <= to && from <= to; ++x) capture_->bytes[uint32_t(x)] = data[x - base];
    }
  }
  if (fit < length) Stop(msg::FileTooBig);
}

FileResult HexDecoder::Finish() {
  if (!filled_) {
    // Nothing was loaded: the buffer and the end stay as they were.
    r_.ok = false;
    if (r_.message.empty()) r_.message = msg::NoDataRecords;
    return r_;
  }
  if (!keepEnd_) {
    r_.endSet = true;
    r_.loadedEnd = static_cast<int32_t>(highest_);
  }
  return r_;
}

FileResult StartBeyondBuffer() {
  FileResult r;
  r.ok = false;
  r.plainBox = true;
  r.message = msg::StartBeyondBuffer;
  return r;
}

FileResult CannotOpen(const std::string& path) {
  FileResult r;
  r.ok = false;
  r.plainBox = true;
  r.message = std::string(msg::CannotOpenFile) + path;
  return r;
}

}  // namespace

FileResult ReadIntelHex(std::string_view text, uint32_t loadStart, PreFill fill, HexCapture* capture) {
  if (loadStart > DataBufferLastIndex) return StartBeyondBuffer();
  HexDecoder decoder(loadStart, fill, capture);
  decoder.Decode(reinterpret_cast<const unsigned char*>(text.data()), text.size(), true);
  return decoder.Finish();
}

FileResult LoadIntelHexFile(const std::string& path, uint32_t loadStart, PreFill fill, HexCapture* capture) {
  platform::InFile in;
  if (in.Open(path, platform::kHexTextLimit) != platform::ReadFailure::None) return CannotOpen(path);
  if (loadStart > DataBufferLastIndex) return StartBeyondBuffer();
  static_assert(kPiece > 2 * kLongestRecord);
  std::unique_ptr<unsigned char[]> window(new unsigned char[kPiece]);
  HexDecoder decoder(loadStart, fill, capture);
  size_t have = 0;
  for (;;) {
    const size_t ask = kPiece - have;
    const size_t got = in.Read(window.get() + have, ask);
    have += got;
    const bool last = got < ask;  // the end of the file (or a failed read)
    const size_t used = decoder.Decode(window.get(), have, last);
    if (last || decoder.Done()) break;
    // What is left is the start of a record the next piece completes.
    std::memmove(window.get(), window.get() + used, have - used);
    have -= used;
  }
  return decoder.Finish();
}

HexWindowResult ReadIntelHexWindow(std::string_view text, uint64_t first, std::span<uint8_t> dest) {
  HexDecoder decoder(first, dest);
  if (!dest.empty()) decoder.Decode(reinterpret_cast<const unsigned char*>(text.data()), text.size(), true);
  return {decoder.WindowStored(), true, decoder.Message()};
}

HexWindowResult LoadIntelHexWindow(const std::string& path, uint64_t first, std::span<uint8_t> dest) {
  platform::InFile in;
  if (in.Open(path, platform::kHexTextLimit) != platform::ReadFailure::None)
    return {0, false, std::string(msg::CannotOpenFile) + path};
  std::unique_ptr<unsigned char[]> chunk(new unsigned char[kPiece]);
  HexDecoder decoder(first, dest);
  size_t have = 0;
  while (!dest.empty()) {
    const size_t ask = kPiece - have;
    const size_t got = in.Read(chunk.get() + have, ask);
    have += got;
    const bool last = got < ask;
    const size_t used = decoder.Decode(chunk.get(), have, last);
    if (last || decoder.Done()) break;
    std::memmove(chunk.get(), chunk.get() + used, have - used);
    have -= used;
  }
  return {decoder.WindowStored(), true, decoder.Message()};
}

bool WriteIntelHexPieces(std::span<const uint8_t> data, int64_t end,
                         const std::function<bool(std::string_view)>& put) {
  end = std::min<int64_t>(end, int64_t(data.size()) - 1);
  // Pieces of kPiece, or less for a short text (records of 32 bytes take
  // 77 characters, and a type 04 record comes with each 64 KiB).
  const size_t size = end < 0 ? 0 : size_t(end) + 1;
  const size_t pieceSize = std::min(kPiece, size / 32 * 77 + size / 0x10000 * 17 + 256);
  std::unique_ptr<char[]> piece(new char[pieceSize]);
  char* const first = piece.get();
  char* const full = first + pieceSize - 96;  // room for one more record pair
  char* p = first;
  for (int64_t i = 0; i <= end; i += 32) {
    if ((i & 0xFFFF) == 0 && i > 0xFFFF) {
      const unsigned upper = unsigned(i >> 16) & 0xFFFF;
      const unsigned sum = 0x02 + 0x04 + (upper >> 8) + (upper & 0xFF);
      *p++ = ':';
      p = PutByte(p, 0x02), p = PutByte(p, 0x00), p = PutByte(p, 0x00), p = PutByte(p, 0x04);
      p = PutByte(p, upper >> 8), p = PutByte(p, upper & 0xFF);
      p = PutByte(p, (0x100 - (sum & 0xFF)) & 0xFF);
      *p++ = '\r', *p++ = '\n';
    }
    const unsigned count = unsigned(std::min<int64_t>(32, end - i + 1));
    const unsigned address = unsigned(i) & 0xFFFF;
    unsigned sum = count + (address >> 8) + (address & 0xFF);
    *p++ = ':';
    p = PutByte(p, count), p = PutByte(p, address >> 8), p = PutByte(p, address & 0xFF), p = PutByte(p, 0x00);
    const uint8_t* d = data.data() + i;
    for (unsigned k = 0; k < count; ++k) {
      sum += d[k];
      p = PutByte(p, d[k]);
    }
    p = PutByte(p, (0x100 - (sum & 0xFF)) & 0xFF);
    *p++ = '\r', *p++ = '\n';
    if (p >= full) {
      if (!put(std::string_view(first, size_t(p - first)))) return false;
      p = first;
    }
  }
  static constexpr char EndRecord[] = ":00000001FF";
  std::memcpy(p, EndRecord, sizeof EndRecord - 1);
  p += sizeof EndRecord - 1;
  return put(std::string_view(first, size_t(p - first)));
}

void WriteIntelHex(std::string& out, std::span<const uint8_t> data, int64_t end) {
  WriteIntelHexPieces(data, end, [&](std::string_view piece) {
    out.append(piece);
    return true;
  });
}

FileResult SaveIntelHexFile(const std::string& path, int64_t end) {
  return WriteDataFile(path, [end](const PieceSink& put) {
    return WriteIntelHexPieces(std::span<const uint8_t>(DataBuffer, size_t(DataBufferLastIndex) + 1), end, put);
  });
}

}  // namespace buffer
