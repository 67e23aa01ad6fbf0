// Recording transport for byte-exact tests (see RecordingTransport.h).
#include "support/RecordingTransport.h"

#include <algorithm>

namespace testsupport {

RecordingTransport::RecordingTransport() : previous_(lnk::SetCurrentTransport(this)) {}

RecordingTransport::~RecordingTransport() { lnk::SetCurrentTransport(previous_); }

void RecordingTransport::reply(std::vector<uint8_t> bytes) {
  bytes.resize(64, 0);
  replies.push_back(std::move(bytes));
}

void RecordingTransport::replyText(const std::string& text) { reply(std::vector<uint8_t>(text.begin(), text.end())); }

std::vector<uint8_t> RecordingTransport::allBytes() const {
  std::vector<uint8_t> all;
  for (const auto& w : writes) all.insert(all.end(), w.begin(), w.end());
  return all;
}

int RecordingTransport::bulkWrite(std::span<const uint8_t> data) {
  if (!present) return 0;
  writes.emplace_back(data.begin(), data.end());
  return static_cast<int>(data.size());
}

int RecordingTransport::bulkRead(std::span<uint8_t> dest) {
  ++reads;
  if (!present || replies.empty()) return 0;
  std::vector<uint8_t> r = std::move(replies.front());
  replies.pop_front();
  size_t n = std::min(r.size(), dest.size());
  std::copy_n(r.begin(), n, dest.begin());
  return static_cast<int>(n);
}

}  // namespace testsupport
