// The Sonix window frame.
#include "families/mcu_other/SonixFrame.h"

#include <algorithm>

#include "families/mcu_other/ImageLinesOff.h"
#include "families/mcu_other/SonixTexts.h"
#include "proto/Commands.h"

namespace mcu_other {

namespace text = sonix_text;

void SonixLines::ShiftByte(uint8_t b) { l_.QueueCmd2(SerShiftOut, b); }

// Every image line low before Vcc goes; the image's other drivers (the
// 68HC908 monitor line's) keep their level for its next operation: only
// the pins driven here go low.
void SonixLines::Off() { ImageLinesOff(l_, {}, false); }

void SonixLines::ReleaseForChip(int pin) {
  if (pin < 1 || pin > 64) return;
  l_.ChipDrives(uint64_t(1) << (pin - 1));
  l_.QueueCmd4(OpCtlWrite, CtlPinRelease, static_cast<uint8_t>(pin), 0);
}

const SonixSetup& SetupOf(const family::Job& job) { return job.RowAs<SonixSetup>(); }

family::Result SonixFrameEngine::Setup(family::Job& job) {
  const SonixSetup& s = SetupOf(job);
  const family::Result r = family::Guard(job, [&] {
    job.link.PowerOnDefaults();
    const bool connected = job.link.Connected();
    if (connected && *s.row.Image != 0) job.link.LoadFpgaImage(s.row.Image);
    job.report.Status(connected ? text::kConnected : NotConnectedText());
    if (connected) {
      job.link.SetGndPin(s.row.GndPin);
      // The image's own set-up goes to the image just loaded (the ground
      // pin's controller write has ended its configuration), never to the
      // one the last window left.
      if (*s.row.Image != 0) SetupImage(job);
      job.link.SetVccMillivolts(5000);
      job.link.SetVppMillivolts(VppMillivolts());
    }
    if (!s.row.Usable()) job.report.Status(text::kRowRefused);
    else if (s.len == SonixSetup::Len::Missing) job.report.Status(text::kLenMissing);
    else if (s.len == SonixSetup::Len::TooLarge) job.report.Status(text::kLenTooLarge);
  });
  ShowOptions(job);
  return r;
}

family::Result SonixFrameEngine::Run(family::OpId op, family::Job& job) {
  const SonixSetup& s = SetupOf(job);
  const char* refusal = !s.row.Usable()                          ? text::kRowRefused
                        : s.len == SonixSetup::Len::Missing      ? text::kLenMissing
                        : s.len == SonixSetup::Len::TooLarge     ? text::kLenTooLarge
                        : size_t(s.last) >= job.buffer.size()    ? text::kLenTooLarge
                                                                 : nullptr;
  if (refusal) {
    job.report.Status(refusal);
    return family::Result::Failed(family::Outcome::Refused);
  }
  const family::Result r = RunOp(op, job);
  ShowOptions(job);
  return r;
}

const char* SonixFrameEngine::NotConnectedText() const { return text::kNotConnected; }

void ShowVerifiable(family::Job& job) { job.options.Set(kSonixVerifiable, job.options.Get(kSonixProtect) == 0 ? 1 : 0); }

family::Needs SonixFrameEngine::NeedsOf(family::OpId op, const family::Job&) const {
  return {.bufferWindow = op == family::op::Write,
          .noBufferText = text::kNoHexWindow,
          .told = family::Needs::Told::Status};
}

int32_t SonixFrameEngine::JobEnd(const std::any& row) const {
  const SonixSetup& s = std::any_cast<const SonixSetup&>(row);
  // Without a good "len=" the buffer window keeps its usual end.
  return s.len == SonixSetup::Len::Good ? s.last : 0xFFFF;
}

family::Operation SonixSkeleton(family::Job& job, const char* stepText) {
  family::Operation op;
  const SonixRow row = SetupOf(job).row;
  op.contactCheck = [&job, row] { return job.services.ContactCheck(row.GndPin, row.ContactMask); };
  op.stepText = stepText;
  op.overCurrentCheck = [&job] { return job.services.OverCurrentOk(); };
  op.switchOff = [&job] { SonixLines(job.link).Off(); };
  return op;
}


void CheckBlock(std::span<const uint8_t> got, std::span<const uint8_t> want, bool verify) {
  for (size_t k = 0; k < got.size(); ++k) {
    if (!verify && got[k] != 0xFF) throw family::OperationFailed(text::kNotBlank);
    if (verify && got[k] != want[k]) throw family::OperationFailed(text::kVerifyFailed);
  }
}

void ForEachBlock(family::Job& job, int32_t last, const std::function<void(int32_t, int32_t)>& block) {
  for (int32_t a = 0; a < last; a += kFrameBlockBytes) {
    job.report.Progress(a);
    block(a, std::min<int32_t>(kFrameBlockBytes, last + 1 - a));
  }
}

}  // namespace mcu_other
