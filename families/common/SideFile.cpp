// Side files beside the data file; see SideFile.h.
#include "families/common/SideFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "platform/FileRead.h"

namespace family {

std::string SideFileName(const std::string& dataFile, const std::string& extension) {
  const size_t slash = dataFile.find_last_of("/\\");
  const size_t dot = dataFile.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return dataFile.substr(0, dot) + extension;
  return dataFile + extension;
}

ByteSet ByteSet::Any() {
  ByteSet s;
  s.bits_.set();
  return s;
}

ByteSet ByteSet::Of(std::string_view chars) {
  ByteSet s;
  for (char c : chars) s.bits_.set(uint8_t(c));
  return s;
}

ByteSet ByteSet::Range(uint8_t first, uint8_t last) {
  ByteSet s;
  for (unsigned b = first; b <= last; ++b) s.bits_.set(b);
  return s;
}

std::vector<ByteSet> Repeat(const ByteSet& set, size_t count) { return std::vector<ByteSet>(count, set); }

ByteSet Flag() { return ByteSet::Of("01"); }

SideFileFormat C48Format(const std::string& formName, size_t rows, ByteSet values) {
  return {.extension = kC48Extension, .mode = SideFileMode::Text, .formLine = formName, .body = Repeat(values, rows)};
}

bool SideFileFormat::Accepts(std::span<const uint8_t> bytes) const {
  if (bytes.size() != body.size()) return false;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (!body[i].Has(bytes[i])) return false;
  return true;
}

size_t SideFileFormat::MaxFileBytes() const {
  const auto line = [](const std::string& name) { return name.empty() ? 0 : name.size() + 2; };
  // The owner line after the bytes has a line end before it too; the
  // former owner's line stood in front of them.
  const size_t tag = std::max(owner.empty() ? 0 : owner.size() + 4, line(formerOwner));
  return line(formLine) + (mode == SideFileMode::Text ? 2 : 1) * body.size() + tag;
}

std::vector<uint8_t> DecodeText(std::string_view file) {
  std::vector<uint8_t> out;
  out.reserve(file.size());
  for (size_t i = 0; i < file.size(); ++i) {
    if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') continue;
    out.push_back(uint8_t(file[i]));
  }
  return out;
}

std::string EncodeSideFile(const SideFileFormat& format, std::span<const uint8_t> body) {
  const bool text = format.mode == SideFileMode::Text;
  const char* end = text ? "\r\n" : "\n";
  std::string out;
  if (!format.formLine.empty()) out += format.formLine + end;
  for (uint8_t b : body) {
    if (text && b == '\n') out += '\r';
    out += char(b);
  }
  if (!format.owner.empty()) out += end + format.owner + end;
  return out;
}

namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// `bytes` from `at` on starts with `name` and a line end (LF: CR LF became
// LF when decoded, a raw file has LF).
bool LineAt(const std::vector<uint8_t>& bytes, size_t at, const std::string& name) {
  return bytes.size() > at + name.size() &&
         std::string_view(reinterpret_cast<const char*>(bytes.data()) + at, name.size()) == name &&
         bytes[at + name.size()] == '\n';
}

// The body of a file in the layout, when it is one: the layout's bytes
// alone (`unknown` then set where the format has an owner line), the bytes
// and the owner's line, or the former owner's line and the bytes.
std::optional<std::vector<uint8_t>> Body(const std::string& file, const SideFileFormat& f, bool& unknown) {
  const std::vector<uint8_t> bytes =
      f.mode == SideFileMode::Text ? DecodeText(file) : std::vector<uint8_t>(file.begin(), file.end());
  size_t at = 0;
  if (!f.formLine.empty()) {
    if (!LineAt(bytes, 0, f.formLine)) return std::nullopt;
    at = f.formLine.size() + 1;
  }
  const size_t n = f.body.size();
  const size_t rest = bytes.size() - at;
  unknown = false;
  if (rest == n) {
    unknown = !f.owner.empty();
  } else if (!f.owner.empty() && rest == n + f.owner.size() + 2 && bytes[at + n] == '\n' &&
             LineAt(bytes, at + n + 1, f.owner)) {
    // The bytes, then the owner's line.
  } else if (!f.formerOwner.empty() && rest == f.formerOwner.size() + 1 + n && LineAt(bytes, at, f.formerOwner)) {
    at += f.formerOwner.size() + 1;
  } else {
    return std::nullopt;
  }
  std::vector<uint8_t> body(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + n));
  if (!f.Accepts(body)) return std::nullopt;
  return body;
}

}  // namespace

SideFileRead ReadSideFile(const std::string& path, const SideFileFormat& format) {
  if (!Exists(path)) return {};
  std::string file;
  // A file longer than the layout can be is not read at all.
  if (platform::ReadFile(path, format.MaxFileBytes(), file) != platform::ReadFailure::None)
    return {SideFileState::Foreign, {}};
  bool unknown = false;
  std::optional<std::vector<uint8_t>> body = Body(file, format, unknown);
  if (!body) return {SideFileState::Foreign, {}};
  // What a file of an unknown writer may not set goes; the layout still
  // allows what is left.
  if (unknown && format.unknownWriter) {
    format.unknownWriter(*body);
    if (!format.Accepts(*body)) return {SideFileState::Foreign, {}};
  }
  return {SideFileState::Own, std::move(*body), unknown};
}

std::optional<std::vector<uint8_t>> ReadOwnSideFile(const std::string& dataFile, const SideFileFormat& format) {
  std::string note;
  return ReadOwnSideFile(dataFile, format, note);
}

std::optional<std::vector<uint8_t>> ReadOwnSideFile(const std::string& dataFile, const SideFileFormat& format,
                                                    std::string& note) {
  note.clear();
  if (dataFile.empty()) return std::nullopt;
  const std::string path = SideFileName(dataFile, format.extension);
  SideFileRead r = ReadSideFile(path, format);
  if (r.state == SideFileState::Foreign) note = SideFileIgnoredText(path);
  if (r.state != SideFileState::Own) return std::nullopt;
  return std::move(r.body);
}

SideFileWrite WriteSideFile(const std::string& dataFile, const SideFileFormat& format, std::span<const uint8_t> body) {
  if (dataFile.empty()) return SideFileWrite::NoDataFile;
  const std::string path = SideFileName(dataFile, format.extension);
  if (ReadSideFile(path, format).state == SideFileState::Foreign) return SideFileWrite::Foreign;
  if (!format.Accepts(body)) return SideFileWrite::Failed;
  const std::string bytes = EncodeSideFile(format, body);
  // A temporary name of our own beside it (O_EXCL never opens a file that
  // exists), then the rename over the old file.
  std::string temp;
  int fd = -1;
  for (int n = 0; n < 100 && fd < 0; ++n) {
    temp = path + ".tmp" + (n ? std::to_string(n) : std::string());
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  }
  if (fd < 0) return SideFileWrite::Failed;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    ok = w > 0;
    if (ok) done += size_t(w);
  }
  ok = ::close(fd) == 0 && ok;
  // The name may have been taken by something else meanwhile: look again
  // right before the rename.
  if (ok && ReadSideFile(path, format).state == SideFileState::Foreign) {
    ::unlink(temp.c_str());
    return SideFileWrite::Foreign;
  }
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return SideFileWrite::Failed;
  }
  return SideFileWrite::Written;
}

std::string SideFileLeftAloneText(const std::string& path) {
  return "文件 " + path + " 不是本窗口的配置文件, 没有覆盖它, 配置没有保存";
}

std::string SideFileIgnoredText(const std::string& path) {
  return "文件 " + path + " 不是本窗口写的配置文件, 没有读它";
}

std::optional<std::string> SaveSideFile(const std::string& dataFile, const SideFileFormat& format,
                                        std::span<const uint8_t> body) {
  if (WriteSideFile(dataFile, format, body) != SideFileWrite::Foreign) return std::nullopt;
  return SideFileLeftAloneText(SideFileName(dataFile, format.extension));
}

}  // namespace family
