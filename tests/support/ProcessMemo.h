#pragma once
// An answer kept for the rest of the process, by key: the oracles (avr-libc
// headers, avrdude.conf, gputils) give the same answer to the same question
// in one process, and the table tests ask the same questions row after row.
#include <map>
#include <mutex>
#include <string>

namespace testsupport {

template <typename T>
class ProcessMemo {
 public:
  // The answer for `key`: make()'s the first time (an exception leaves no
  // answer), the kept one after.
  template <typename Make>
  T Get(const std::string& key, Make make) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = answers_.find(key);
    if (it == answers_.end()) it = answers_.emplace(key, make()).first;
    return it->second;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, T> answers_;
};

}  // namespace testsupport
