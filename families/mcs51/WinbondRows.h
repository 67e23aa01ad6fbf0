#pragma once
// Rows, frame recipe and profile of the Winbond W78E5x/W77E5x window
// (TPW785x). Plain C++.
#include <array>

#include "families/common/Profile.h"
#include "families/mcs51/ParallelTables.h"

namespace mcs51 {

namespace option {
inline constexpr const char* kCfgLock = "cfgLock";        // "加锁(Lock)": clears bit 0
inline constexpr const char* kCfgMovc = "cfgMovc";        // "禁止使用MOVC指令(防解密)": bit 1
inline constexpr const char* kCfgEncrypt = "cfgEncrypt";  // "随机加密(Encryption)": bit 2 where enabled
inline constexpr const char* kCfgGain = "cfgGain";        // full oscillator gain: clear clears bit 7 where enabled
inline constexpr const char* kSeed0 = "seed0";            // hexadecimal seeds of the W77E5x
inline constexpr const char* kSeed1 = "seed1";
inline constexpr const char* kWinbondB = "winbondB";      // set-up: the row has encryption and gain
inline constexpr const char* kWinbond77 = "winbond77";    // set-up: the row has the seeds
}  // namespace option

namespace winbond {
inline constexpr int kBBit = 0;   // B versions and W77E5x
inline constexpr int k77Bit = 1;  // W77E5x
}  // namespace winbond

// Why the Winbond windows cannot read the lock bit (their profiles' note).
inline constexpr const char* kWinbondLockUnreadable =
    "the W78E5x/W78E516B/W77E5x data sheets: once the lock bit is programmed neither the flash nor the "
    "special setting (security) register can be accessed, and no read shows the bit itself; a locked part "
    "reads all FFh, so the write reads its bytes back";

// Why the configuration byte at FFFFh is not read back after 写配置: the
// lock bit is programmed with it (ticked at start), and a locked part reads
// it as FFh like everything else; the data sheets give no read of the
// security register apart from the flash's own read.
inline constexpr const char* kWinbondConfigUnread =
    "the W78E58B/W78E516B/W77E58 data sheets, Security Bits: the configuration (security) byte at FFFFh holds the "
    "lock bit, and once it is programmed neither the flash nor the security register can be accessed: the byte "
    "written with the lock reads FFh whether or not its bits took";

inline constexpr int kPw785xRowCount = 13;
const std::array<Row, kPw785xRowCount>& Pw785xRows();
const Recipe& Pw785xRecipe();
const family::WindowProfile& Pw785xProfile();

}  // namespace mcs51
