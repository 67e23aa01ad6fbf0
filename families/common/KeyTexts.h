#pragma once
// The texts of the device-list line check (families/common/KeySchema.h), in
// one place. Each names the key and the value the line gives it.
#include <cstdint>
#include <string>
#include <string_view>

namespace family::key_text {

inline constexpr const char* kPrefix = "器件列表参数错误: ";

inline std::string Missing(std::string_view key) { return kPrefix + std::string("缺少 ") + std::string(key); }
inline std::string Outside(std::string_view key, int64_t value, int64_t min, int64_t max) {
  return kPrefix + std::string(key) + std::to_string(value) + " 超出范围 (" + std::to_string(min) + "~" +
         std::to_string(max) + ")";
}
inline std::string NotMultiple(std::string_view key, int64_t value, int64_t multiple) {
  return kPrefix + std::string(key) + std::to_string(value) + " 不是 " + std::to_string(multiple) + " 的整数倍";
}
// `known`: the values the window takes, as "18,28,40".
inline std::string NotKnown(std::string_view key, int64_t value, std::string_view known) {
  return kPrefix + std::string(key) + std::to_string(value) + " 本窗口不支持 (可用: " + std::string(known) + ")";
}
inline std::string NotForRow(std::string_view key, int64_t value) {
  return kPrefix + std::string(key) + std::to_string(value) + " 不适用于此型号";
}
// `keys`: the keys and values that size the image, as "fla=100 ee=64".
inline std::string PastBuffer(std::string_view keys) {
  return kPrefix + std::string(keys) + " 数据超出16M缓冲区";
}
inline std::string VccOutside(std::string_view key, int mv, bool defaulted, std::string_view rating) {
  return kPrefix + std::string(key) + std::to_string(mv) + (defaulted ? " (缺省)" : "") + " 超出器件额定电压 " +
         std::string(rating);
}
inline std::string VccNotSaid(std::string_view key, std::string_view rating) {
  return std::string(kPrefix) + "缺少 " + std::string(key) + " (此型号有 " + std::string(rating) + " 两种器件, 须指明电压)";
}

}  // namespace family::key_text
