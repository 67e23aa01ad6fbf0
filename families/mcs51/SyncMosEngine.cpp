// The SyncMOS windows' engines (see SyncMosEngine.h).
#include "families/mcs51/SyncMosEngine.h"

#include <algorithm>
#include <cstdio>

#include "families/common/ReadBack.h"
#include "families/mcs51/Format.h"
#include "families/mcs51/Texts.h"
#include "proto/Commands.h"

namespace mcs51 {

family::Result Sm59Engine::Run(family::OpId op, family::Job& job) {
  Frame frame(recipe(), job);
  switch (op) {
    case op::IspErase: return frame.RunOp(isp_.erase, [] {});
    case op::IspConfig: {
      // The ISP size is read back as "读ISP配置" reads it, powered up
      // afresh: the setting the choice put out, the whole byte.
      const uint32_t item = uint32_t(ChosenItem(job, recipe().choices[0]));
      const family::WrittenCell cell{.location = kIspSizeCell, .value = item};
      return frame.RunOp(isp_.configure, [&] {
        family::CheckCellsTaken(job.selection, std::span(&cell, 1), std::vector<uint32_t>{ReadSetting(frame, job)},
                                family::Programmed::Zero, Frame::NotTakenText(texts::kConfigNotTaken));
      });
    }
    case op::IspRead:
      // The setting is the first byte of a block read at the address put
      // out last; a byte above the last item reads as no ISP area.
      return frame.RunOp(isp_.read, [&] {
        const std::span<uint8_t> block = job.link.ReplyBuffer().first(256);
        job.link.ReadBlock256(block);
        const int b = block[0];
        if (b > isp_.blankAbove) {
          job.options.Set(kIspOption, 0);
          job.report.Status(Format(isp_.blankText, b));
        } else {
          job.options.Set(kIspOption, std::min(b, isp_.highestItem));
          job.report.Status(Format(isp_.readText, b, 512 * b));
        }
      });
    default: return ParallelEngine::Run(op, job);
  }
}

uint8_t Sm59Engine::ReadSetting(Frame& frame, family::Job& job) const {
  frame.ReenterAs(isp_.configure, isp_.read);
  const std::span<uint8_t> block = job.link.ReplyBuffer().first(256);
  job.link.ReadBlock256(block);
  const uint8_t b = block[0];
  frame.LeaveAndSwitchOff(isp_.read);
  return b;
}

Sm89dEngine::Sm89dEngine(std::optional<EntryKey> key)
    : HeldRecipe(Sm89dRecipe(key.value_or(EntryKey{}))),
      OptionBytesEngine(held, Sm89dOptionBytes()),
      keyKnown_(key.has_value()) {}

family::Result Sm89dEngine::Run(family::OpId op, family::Job& job) {
  if (!keyKnown_) return family::Result::Failed(family::Outcome::Refused, texts::kEntryKeyUnknown);
  return OptionBytesEngine::Run(op, job);
}

}  // namespace mcs51
