// Option bytes of the parallel 8051 windows (see OptionBytes.h).
#include "families/mcs51/OptionBytes.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "families/common/ReadBack.h"
#include "families/mcs51/Texts.h"

namespace mcs51 {

std::vector<uint32_t> OptionBytesEngine::ReadBytes(Frame& frame, family::Job& job) const {
  for (size_t i = 0; i < bytes_.reads.size(); ++i) frame.Play(bytes_.reads[i], 0xFF, int(i));
  job.link.QueueCmd2(0x00, 0x00);
  // Through the frame: the reply ends the queued samples, and a supply rise
  // before it is checked after it.
  std::array<uint8_t, 64> reply{};
  frame.ReadReply(reply);
  return {reply.begin(), reply.begin() + std::ptrdiff_t(std::min<size_t>(bytes_.reads.size(), 4))};
}

family::Result OptionBytesEngine::Run(family::OpId op, family::Job& job) {
  Frame frame(recipe(), job);
  if (op == family::op::WriteConfig) {
    const uint32_t word = bytes_.word->Compose(job.options);
    return frame.RunOp(recipe().configOp, [&] {
      const auto write = [&] {
        for (size_t i = 0; i < bytes_.writes.size(); ++i) frame.Play(bytes_.writes[i], uint8_t(word >> (8 * i)));
      };
      // A window with no read of its option bytes (OptionBytes::noRead
      // names the document) writes them and compares nothing.
      if (bytes_.reads.empty()) {
        write();
        return;
      }
      // Read back as "读配置" reads them, powered up afresh, whole.
      // Programming clears bits only and this write erases nothing (the
      // chip erase sets them to FFh): the bytes are read first the same
      // way, and bytes the chip already holds otherwise are refused before
      // anything is programmed.
      std::vector<family::WrittenCell> cells;
      for (size_t i = 0; i < bytes_.writes.size(); ++i)
        cells.push_back({.location = kOptionByteNames[std::min<size_t>(i, 3)], .value = uint8_t(word >> (8 * i))});
      bool before = true;
      family::WriteAndReadBack(
          job.selection, cells, write,
          [&] {
            frame.ReenterAs(recipe().configOp, recipe().configReadOp);
            std::vector<uint32_t> read = ReadBytes(frame, job);
            read.resize(cells.size());
            // Before the write: back into the write's mode as its own
            // operation enters it.
            if (before) frame.ReenterAs(recipe().configReadOp, recipe().configOp);
            else frame.LeaveAndSwitchOff(recipe().configReadOp);
            before = false;
            return read;
          },
          family::Programmed::Zero, Frame::NotTakenText(texts::kConfigNotTaken), family::Erased::Never);
    });
  }
  if (op == family::op::ReadConfig && !bytes_.reads.empty()) {
    return frame.RunOp(recipe().configReadOp, [&] {
      const std::vector<uint32_t> reply = ReadBytes(frame, job);
      uint32_t word = 0;
      for (size_t i = 0; i < reply.size() && i < 4; ++i) word |= reply[i] << (8 * i);
      bytes_.word->Decompose(word, job.options);
      char text[64];
      std::snprintf(text, sizeof text, bytes_.readText, unsigned(reply[0]), unsigned(reply.size() > 1 ? reply[1] : 0xFF),
                    unsigned(reply.size() > 2 ? reply[2] : 0xFF), unsigned(reply.size() > 3 ? reply[3] : 0xFF));
      job.report.Status(text);
    });
  }
  return ParallelEngine::Run(op, job);
}

}  // namespace mcs51
