// JEDEC fuse files: the small-map reader and writer over DataBuffer and the
// large-map text with its fuse conversions. See Jedec.h.
#include "buffer/Jedec.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "buffer/DataBuffer.h"
#include "platform/FileRead.h"

namespace buffer {

namespace {

std::string Format(const char* fmt, auto... args) {
  char text[64];
  std::snprintf(text, sizeof text, fmt, args...);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---------------------------------------------------------------- small maps

uint16_t JedecChecksum(std::span<const uint8_t> fuses) {
  uint16_t sum = 0;
  for (size_t i = 0; i < fuses.size(); i += 8) {
    uint8_t byte = 0;
    for (size_t b = 0; b < 8 && i + b < fuses.size(); ++b)
      if (fuses[i + b] & 1) byte |= uint8_t(1u << b);
    sum = uint16_t(sum + byte);
  }
  return sum;
}

int32_t ParseJedecFuses(std::string_view text, std::span<uint8_t> fuses, int64_t clear) {
  // previous: the last character that was not a blank or line break, 0 right
  // after an L field's number. The field letter counts only after a '*'.
  char previous = 0;
  uint64_t address = 0;
  bool storing = false;
  int64_t highest = -1;
  char defaultFuse = '0';   // F field
  uint64_t declared = 0;    // QF field (0: none)
  // Fuses an L field set, over the part of the map the default may fill.
  const uint64_t fillable = std::min<uint64_t>(fuses.size(), std::max<uint64_t>(uint64_t(std::max<int64_t>(clear, 0)),
                                                                                  JedecMaxFuseNumber + 1));
  std::vector<bool> set(fillable, false);
  size_t i = 0;
  auto readNumber = [&](uint64_t& number) {
    size_t digits = 0;
    number = 0;
    while (i < text.size() && IsDigit(text[i])) {
      number = std::min<uint64_t>(number * 10 + uint64_t(text[i] - '0'), UINT32_MAX);
      ++digits;
      ++i;
    }
    return digits;
  };
  while (i < text.size()) {
    char c = text[i++];
    if (c == kJedecEtx) break;                // the end of the transmission
    if (previous == '*' && c == 'C') break;  // the checksum field ends the fuse data
    if (previous == '*' && c == 'F') {       // default state of the fuses no L field sets
      while (i < text.size() && uint8_t(text[i]) <= 0x20) ++i;
      if (i < text.size() && (text[i] == '0' || text[i] == '1')) defaultFuse = text[i++];
      previous = 'F';
      continue;
    }
    if (previous == '*' && c == 'Q' && i < text.size() && text[i] == 'F') {  // QF: number of fuses
      ++i;
      uint64_t number = 0;
      if (readNumber(number) > 0) declared = std::min<uint64_t>(number, JedecMaxFuseNumber + 1);
      previous = 'F';
      continue;
    }
    if (previous == '*' && c == 'L') {
      uint64_t number = 0;
      const size_t digits = readNumber(number);
      // The character that ends the number is consumed, except a '*': that
      // ends the field at once, and the next field is read as a field.
      char end = i < text.size() ? text[i] : 0;
      if (end != '*' && i < text.size()) ++i;
      if (end == '*') {
        storing = false;
        previous = '*';
        continue;
      }
      if (digits > 0 && number <= JedecMaxFuseNumber) {
        address = number;
        storing = true;
        previous = 0;
        continue;
      }
      previous = 'L';
      continue;
    }
    if (c == '*') storing = false;
    if ((c == '0' || c == '1') && storing) {
      if (address < fuses.size()) {
        fuses[address] = uint8_t(c);
        if (address < fillable) set[address] = true;
        highest = std::max<int64_t>(highest, int64_t(address));
      }
      ++address;
      continue;
    }
    if (uint8_t(c) >= 0x21) previous = c;
  }
  // The default state covers the device's fuses (QF), or without a QF field
  // the cleared part of the map; the rest of that part is cleared to '0'.
  const uint64_t cleared = uint64_t(std::max<int64_t>(clear, 0));
  const uint64_t device = declared > 0 ? declared : cleared;
  const uint64_t fill = std::min<uint64_t>(fillable, std::max(cleared, device));
  for (uint64_t f = 0; f < fill; ++f)
    if (!set[f]) fuses[f] = uint8_t(f < device ? defaultFuse : '0');
  return int32_t(std::max<int64_t>(highest + 1, int64_t(std::min<uint64_t>(declared, fuses.size()))));
}

std::optional<int32_t> ReadJedec(const std::string& path, int32_t rowLength, int32_t rowCount) {
  std::string bytes;
  if (platform::ReadFile(path, platform::kLargeJedecLimit, bytes) != platform::ReadFailure::None) return std::nullopt;
  const int64_t clear = (int64_t(rowCount) + 6) * rowLength;
  const int32_t count = ParseJedecFuses(bytes, BufferSpan(0, uint64_t(DataBufferLastIndex) + 1), clear);
  // A map longer than the window's rows is saved in whole rows: the rest of
  // its last row is cleared like the rows of the window.
  if (rowLength > 0 && count > clear) {
    const int64_t whole = (int64_t(count) + rowLength - 1) / rowLength * rowLength;
    FillBuffer(uint64_t(count), uint64_t(whole - 1), '0');
  }
  return count;
}

std::string FuseRowLine(int64_t firstFuse, int32_t rowLength) {
  std::string line = Format("L%04lld ", static_cast<long long>(firstFuse));
  if (firstFuse < 0 || rowLength <= 0) return line;
  for (uint8_t fuse : BufferSpan(uint64_t(firstFuse), uint64_t(rowLength))) line += char('0' + (fuse & 1));
  return line;
}

std::vector<std::string> FuseViewRows(int32_t fuseCount, int32_t rowLength) {
  std::vector<std::string> rows;
  if (rowLength <= 0) return rows;
  for (int64_t a = 0; a + rowLength < fuseCount && InBuffer(uint64_t(a), uint64_t(rowLength)); a += rowLength)
    rows.push_back(FuseRowLine(a, rowLength));
  return rows;
}

uint16_t FuseMapChecksum(int32_t rowLength, int32_t rowCount) {
  int64_t count = int64_t(rowCount) * rowLength;
  if (count <= 0) return 0;
  count = (count + 7) / 8 * 8;
  return JedecChecksum(BufferSpan(0, uint64_t(count)));
}

std::string JedecDeviceForVariant(int variantIndex) {
  if (variantIndex == 0) return "GAL16V8";
  if (variantIndex == 1) return "GAL20V8";
  return "";
}

uint16_t JedecTransmissionChecksum(std::string_view framed) {
  uint16_t sum = 0;
  for (char c : framed) sum = uint16_t(sum + uint8_t(c));
  return sum;
}

namespace {

// ETX and the transmission checksum after `body` (which starts with STX).
std::string Framed(std::string body) {
  body += kJedecEtx;
  body += Format("%04X\n", unsigned(JedecTransmissionChecksum(body)));
  return body;
}

}  // namespace

std::string FormatJedec(int32_t fuseCount, int32_t rowLength, int variantIndex) {
  return FormatJedecForDevice(fuseCount, rowLength, JedecDeviceForVariant(variantIndex));
}

std::string FormatJedecForDevice(int32_t fuseCount, int32_t rowLength, const std::string& device) {
  const int64_t count = std::clamp<int64_t>(fuseCount, 0, int64_t(DataBufferLastIndex) + 1);
  std::string out(1, kJedecStx);
  if (!device.empty()) out += device + "\n";
  out += std::string(JedecDesignName) + "*\n";
  out += Format("QF%lld*\nF0*\n", static_cast<long long>(count));
  const auto fuses = BufferSpan(0, uint64_t(count));
  if (count > 0) {
    out += "L0000 \n";
    const int64_t line = rowLength > 0 ? rowLength : count;
    for (int64_t f = 0; f < count; ++f) {
      out += char('0' + (fuses[size_t(f)] & 1));
      if (f + 1 == count) out += "*\n";
      else if ((f + 1) % line == 0) out += "\n";
    }
  }
  out += Format("C%04X*\n", unsigned(JedecChecksum(fuses)));
  return Framed(std::move(out));
}

bool WriteJedec(const std::string& path, int32_t fuseCount, int32_t rowLength, int variantIndex) {
  return WriteJedecForDevice(path, fuseCount, rowLength, JedecDeviceForVariant(variantIndex));
}

bool WriteJedecForDevice(const std::string& path, int32_t fuseCount, int32_t rowLength, const std::string& device) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file << FormatJedecForDevice(fuseCount, rowLength, device);
  file.close();
  return bool(file);
}

// ---------------------------------------------------------------- large maps

JedecText JedecText::FromBytes(std::string_view bytes) {
  JedecText text;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      text.lines_.push_back({std::string(bytes.substr(start)), ""});
      break;
    }
    size_t next = end + 1;
    if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
    text.lines_.push_back({std::string(bytes.substr(start, end - start)), std::string(bytes.substr(end, next - end))});
    start = next;
  }
  return text;
}

std::string JedecText::Bytes() const {
  std::string bytes;
  for (const auto& line : lines_) bytes += line.text + line.end;
  return bytes;
}

std::optional<FuseListStart> FindFuseList(const JedecText& text) {
  for (size_t i = 0; i < text.LineCount(); ++i) {
    const std::string& line = text.LineText(i);
    if (line.size() >= 5 && line.compare(0, 5, "L0000") == 0) {
      FuseListStart start;
      start.firstFuseLine = int32_t(i);
      start.groupsPerLine = int32_t(std::count(line.begin(), line.end(), ' '));
      return start;
    }
  }
  return std::nullopt;
}

uint8_t FuseGroupToByte(std::string_view group) {
  unsigned bits = 0;
  size_t i = 0;
  for (; i < 8 && i < group.size() && (group[i] == '0' || group[i] == '1'); ++i)
    bits = (bits >> 1) | (group[i] == '1' ? 0x80u : 0u);
  if (i < 8) bits >>= (8 - i);
  return uint8_t(bits);
}

JedecConversion GroupsToBytes(const JedecText& text, std::span<uint8_t> out) {
  JedecConversion result;
  result.start = FindFuseList(text);
  if (!result.start) {
    result.error = JedecFormatBad;
    return result;
  }
  size_t count = 0;
  for (size_t l = size_t(result.start->firstFuseLine); l < text.LineCount(); ++l) {
    std::string_view line = text.LineText(l);
    if (line.empty() || line[0] != 'L') continue;
    for (size_t p = line.find(' '); p != std::string_view::npos; p = line.find(' ', p + 1)) {
      if (count >= out.size()) {
        result.error = JedecFormatBad;
        return result;
      }
      out[count++] = FuseGroupToByte(line.substr(p + 1));
    }
  }
  result.value = int32_t(count);
  result.caption = Format("MaxAddr=%06x", unsigned(count));
  return result;
}

JedecConversion FusesToStreams(const JedecText& text, std::span<uint8_t> out, int32_t n) {
  JedecConversion result;
  result.start = FindFuseList(text);
  if (!result.start || n <= 0) {
    result.error = JedecFormatBad;
    return result;
  }
  std::vector<uint8_t> fuses;  // one entry per fuse, 0 or 1
  int32_t lines = 0;
  for (size_t l = size_t(result.start->firstFuseLine); l < text.LineCount(); ++l) {
    std::string_view line = text.LineText(l);
    if (!line.empty() && line[0] == 'N') continue;
    if (!line.empty() && (line[0] == 'C' || line[0] == 'E' || line[0] == 'U')) break;
    size_t blank = line.find(' ');
    if (blank == std::string_view::npos) continue;
    size_t before = fuses.size();
    for (char c : line.substr(blank + 1))
      if (c == '0' || c == '1') fuses.push_back(uint8_t(c - '0'));
    if (fuses.size() > before) ++lines;
  }
  const uint64_t total = fuses.size();
  const uint64_t streams = uint64_t(n);
  const uint64_t perStream = (total + 8 * streams - 1) / (8 * streams);  // bytes of each stream
  if (streams * perStream > out.size()) {
    result.error = JedecFormatBad;
    return result;
  }
  std::fill_n(out.begin(), std::min<size_t>(out.size(), 65535), uint8_t(0));
  uint32_t sum = 0;
  size_t written = 0;
  for (uint64_t k = 0; k < streams; ++k) {
    for (uint64_t m = 0; m < perStream; ++m) {
      uint8_t byte = 0;
      for (unsigned b = 0; b < 8; ++b) {
        uint64_t fuse = k + 8 * streams * m + streams * b;
        if (fuse < total && fuses[fuse]) byte |= uint8_t(1u << b);
      }
      out[written++] = byte;
      sum += byte;
    }
  }
  result.value = lines;
  result.caption = Format("Lines:%d,Len:%04X,Sum:%04X", lines, unsigned(written), unsigned(sum));
  return result;
}

uint16_t CloseJedecText(JedecText& text) {
  constexpr uint64_t kLargestMap = 1u << 26;  // fuses, far beyond any part's
  // The fuses of the L lines, by number.
  std::vector<uint8_t> fuses;
  for (const auto& line : text.Lines()) {
    const std::string& l = line.text;
    if (l.empty() || l[0] != 'L') continue;
    size_t i = 1;
    uint64_t number = 0;
    while (i < l.size() && IsDigit(l[i]) && number < kLargestMap) number = number * 10 + uint64_t(l[i++] - '0');
    if (number >= kLargestMap) continue;
    for (; i < l.size() && l[i] != '*' && number < kLargestMap; ++i) {
      if (l[i] != '0' && l[i] != '1') continue;
      if (number >= fuses.size()) fuses.resize(size_t(number) + 1, '0');
      fuses[size_t(number++)] = uint8_t(l[i]);
    }
  }
  const uint16_t checksum = JedecChecksum(fuses);
  std::vector<JedecText::Line> lines = text.Lines();
  if (lines.empty()) lines.push_back({"", "\n"});
  std::string& spec = lines.front().text;
  if (spec.empty() || spec.front() != kJedecStx) spec.insert(spec.begin(), kJedecStx);
  if (spec.back() != '*') spec += '*';
  lines.insert(lines.begin() + 1, {{Format("QF%zu*", fuses.size()), "\n"}, {"F0*", "\n"}});
  lines.push_back({Format("C%04X*", unsigned(checksum)), "\n"});
  text.Clear();
  for (auto& line : lines) text.Append(std::move(line.text));
  // Every line ends with "\n" now; ETX and the transmission checksum last.
  const std::string body = text.Bytes() + kJedecEtx;
  text.Append(kJedecEtx + Format("%04X", unsigned(JedecTransmissionChecksum(body))));
  return checksum;
}

std::optional<std::string> StreamsToJedec(JedecText& text, std::span<const uint8_t> data, int32_t fusesPerStream,
                                          int32_t streams) {
  if (fusesPerStream < 0 || streams < 0) return std::string(JedecFormatBad);
  const uint64_t perStream = (uint64_t(fusesPerStream) + 7) / 8;
  if (uint64_t(streams) * perStream > data.size()) return std::string(JedecFormatBad);
  text.Clear();
  text.Append("Marlix Jedec Bit Map");
  for (int64_t j = 0; j < fusesPerStream; ++j) {
    std::string line = Format("L%06lld ", static_cast<long long>(int64_t(streams) * j));
    line.reserve(line.size() + size_t(streams) + 1);
    for (int64_t k = 0; k < streams; ++k) {
      uint8_t byte = data[uint64_t(k) * perStream + uint64_t(j / 8)];
      line += char('0' + ((byte >> (j % 8)) & 1));
    }
    line += '*';
    text.Append(std::move(line));
  }
  CloseJedecText(text);
  return std::nullopt;
}

}  // namespace buffer
