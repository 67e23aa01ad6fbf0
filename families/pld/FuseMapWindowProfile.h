#pragma once
// The window profile every fuse-map window shares: its buttons (read,
// blank, erase, write, verify, secure), the Auto steps with the blank check
// left out after an erase, one pass per click, the check for a fuse window
// before Auto writes, the fuse-map buffer window and the contact check of
// the captured row. A window names its own buttons and captions.
#include <memory>

#include "families/common/Profile.h"
#include "families/pld/FuseMap.h"

namespace pld {

struct FuseMapWindowNames {
  const char* windowClass = "";
  const char* caption = "";
  const char* cancelName = "CancelBtn";  // "" for a window without one
  const char* blank = "Blank";
  const char* erase = "Erase";
  const char* write = "Write";
  const char* verify = "Verify";
  const char* secure = "Secrity";
  const char* verifyCaption = "校 对";
  const char* verifyStepCaption = "校对数据";
  bool eraseTicked = false, secureTicked = false;  // the boxes at start
};

// Why the fuse-map windows cannot refuse a secured part before reading it
// (their profiles' lock-read exception).
inline constexpr const char* kSecurityCellUnreadable =
    "the GAL16V8/20V8 and GAL22V10 data sheets (Lattice) and the ATF22V10 data sheet (Atmel) say only that the "
    "programmed security cell stops reads of the array (the signature stays readable), with no read of the cell "
    "and no value the hidden fuses read as; the 22CV10's programming documents are not public. A secured part "
    "reads as an erased one: Write reads its rows back and Verify compares them, and both fail on it";

// The profile of a fuse-map window over `fuses` (which outlives it).
family::WindowProfile FuseMapWindowProfile(const FuseMapProfile& fuses, const FuseMapWindowNames& names);

}  // namespace pld
