// The parallel memory engines' shared steps.
#include "families/memory/MemoryEngine.h"

#include <cstdio>

#include "families/common/Profile.h"
#include "families/common/RangeField.h"
#include "families/memory/ParallelBus.h"

namespace memory {

bool BeginSetup(family::Job& job) {
  job.link.PowerOnDefaults();
  if (!job.link.Connected()) {
    job.report.Status("通讯失败!");
    return false;
  }
  job.report.Status("OK ");
  job.link.LoadFpgaImage("vudorur.bit");
  return true;
}

family::Result SetupOnImage(family::Job& job, const std::string& image, const std::function<void()>& rest) {
  bool connected = false;
  family::Result r = family::Guard(job, [&] {
    job.link.PowerOnDefaults();
    if (!job.link.Connected()) {
      job.report.Status("通讯失败!");
      return;
    }
    connected = true;
    job.report.Status("OK ");
    if (!image.empty()) job.link.LoadFpgaImage(image);
    rest();
  });
  if (r.outcome == family::Outcome::Done && !connected) r = family::Result::Failed(family::Outcome::Refused);
  return r;
}

void ShowDeviceRange(family::Job& job, int32_t lastAddress) {
  job.options.SetText(family::kTitle, "0 to " + family::FormatHex(lastAddress));
}

family::Result ReadAndCheckCodes(family::Job& job, int vccPin, int wePin) {
  std::array<uint8_t, 2> codes{};
  family::Result result = family::Guard(job, [&] { codes = ReadCodes(job.link, job.services, vccPin, wePin); });
  if (result.outcome != family::Outcome::Done) return result;
  return CheckCodes(job, codes);
}

family::Result CheckCodes(family::Job& job, const std::array<uint8_t, 2>& codes) {
  family::Result result;
  char text[96];
  std::snprintf(text, sizeof text, "%02x,%02x", codes[0], codes[1]);
  job.options.SetText(family::kCodes, text);
  job.options.Set("readSignature", int64_t(codes[0]) | int64_t(codes[1]) << 8);
  const auto& expected = job.selection.expectedSignature;
  if (expected[0] == 0) return result;  // the list asks for no check
  if (codes[0] == expected[0] && codes[1] == expected[1]) {
    result.errorFlag = 0;
    return result;
  }
  std::snprintf(text, sizeof text, "型号不对! R=(%02x,%02x)  S=(%02x,%02x)", codes[0], codes[1], expected[0],
                expected[1]);
  job.report.Status(text);
  return family::Result::Failed(family::Outcome::ChipFailed);
}

}  // namespace memory
