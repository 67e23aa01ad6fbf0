#pragma once
// The parallel memory windows' own texts, in one place.
namespace memory::text {

// The chip erase did not end within the part's maximum time (or reported
// its own time-out on DQ5).
inline constexpr const char* kEraseTimeout = "擦除超时!";
// A procedure would put the Vpp driver on a pin the part is not rated for
// (the socket pin is put in with %d).
inline constexpr const char* kPinNotRatedFor12V = "插座第%d脚不能加12V,操作取消!";
// A procedure needs 12 V on two pins at once; this programmer has one Vpp path.
inline constexpr const char* kTwoHighVoltagePins = "本编程器不能同时在两个脚加12V,操作取消!";
// The code read on a part without an electronic signature (2716, 2732):
// 12 V on its A9 would be above its rating.
inline constexpr const char* kNoSignature = "此型号没有厂家代码,不能读ID!";
// An erase that did not leave the chip blank after the part's number of
// erase pulses.
inline constexpr const char* kEraseFailed = "擦除失败,器件不空!";
// The status register of a boot-block flash after a byte program or a
// block erase shows an error (SR4, SR5 or SR3; the status put in with %02x),
// or the part never reported ready.
inline constexpr const char* kProgramStatus = "写入出错! 状态=%02x";
inline constexpr const char* kEraseStatus = "擦除出错! 状态=%02x";
inline constexpr const char* kWriteTimeout = "写入超时!";
inline constexpr const char* kLockStatus = "加锁出错! 状态=%02x";
// The protection (read with 12 V on A9) shows a protected sector or boot
// block that the chip erase would leave as it is: the erase is refused
// before it starts.
inline constexpr const char* kLockedBlockStays = "器件有扇区(引导块)已加保护, 擦除不能擦掉它, 操作取消! 请先解保护";
// The same where the window's unprotect procedure cannot run (the part or
// the programmer cannot take its 12 V).
inline constexpr const char* kProtectedSectorsNoUnprotect =
    "器件有扇区已加保护, 此解保护方式不能在本编程器上进行, 擦除不能擦掉它, 操作取消!";
// The same before a write: a protected sector would keep its bytes.
inline constexpr const char* kSectorsWriteProtected = "器件有扇区(引导块)已加保护, 不能写, 操作取消! 请先解保护";
// A chip erase run with 12 V on RESET# (the temporary unprotect): the
// protected sectors are erased with the rest but stay protected once the
// 12 V is gone.
inline constexpr const char* kErasedStillProtected = "擦除已完成, 但器件仍有扇区已加保护(临时解保护只在操作时有效), 请先解保护!";
// The software product identification mode shows a boot block locked out
// (a one-time lockout the part keeps for good): the chip erase would leave
// it (or, on the W29C parts, erase nothing), so the erase is refused; a
// write that reaches it likewise.
inline constexpr const char* kBootBlockLockedOut = "器件引导块已被永久锁定(Boot Block Lockout), 擦除不能擦掉它, 操作取消!";
inline constexpr const char* kBootBlockLockedOutWrite = "器件引导块已被永久锁定(Boot Block Lockout), 不能写入该块, 操作取消!";
// A part whose boot-block lockout no datasheet at hand shows (where it
// reads in the software product identification mode, and what): the write
// and the chip erase are refused before anything reaches the chip, since a
// locked block would keep its bytes and a wrong read would refuse good chips.
inline constexpr const char* kBootLockoutUnknown =
    "此型号(AT29C040, 非A)的引导块锁定(Boot Block Lockout)读法没有资料, 不能写或擦除, 操作取消!";
// An unprotect procedure after which a sector still reads protected.
inline constexpr const char* kUnprotectNotTaken = "解保护失败: 器件仍有扇区保护!";
// The 28F004/008 BX and 28F008SA rows: block-erase parts in 40/44-pin
// packages that this window's 32-pin placement cannot erase or program.
inline constexpr const char* kBlockEraseRow = "此型号为块擦除器件(40/44脚),本窗口不能擦除或写入!";
// The 21 V 2816 row: this window has no write or erase for it.
inline constexpr const char* kNo21VoltWrite = "此型号需要21V编程,本窗口不能写入或擦除!";
// A 2816-family erase asked for where the device list gives no "era=".
inline constexpr const char* kNoChipClear = "此型号没有擦除功能!";

// ---- The package-image windows ----------------------------------------------------
// The device list's "mem=" names no size of the row (%d: its value).
inline constexpr const char* kNoSizeForMem = "mem=%d: 这一行没有这个容量,操作取消!";
// The device list gives no Vcc level for the operation (%s: the key).
inline constexpr const char* kNoVccLevel = "%s 没有给出电压,操作取消!";
// "pkg=" names no package of the window (%d: its value).
inline constexpr const char* kUnknownPackage = "pkg=%d: 没有这个封装,操作取消!";
// "we0=" is not the package image's program command (%d: its value).
inline constexpr const char* kNotAProgramCommand = "we0=%d: 不是这个封装的编程命令,操作取消!";
// "era=" asks for no erase the window has (%d: its value).
inline constexpr const char* kNoEraseMode = "era=%d: 没有这种擦除方式,操作取消!";
// No key chooses how the chip is protected.
inline constexpr const char* kNoProtectionMethod = "没有选择保护方式,不能加保护或解保护!";
// A protection-register field is not a hexadecimal word (%s: the field).
inline constexpr const char* kBadProtectionField = "%s 不是16进制数(0-ffff),操作取消!";
// The row has no chip.
inline constexpr const char* kEmptyRow = "这一行没有器件!";
// An erase that ended with an error in the chip's status, or a block that
// stays programmed.
inline constexpr const char* kHubEraseFailed = "擦除失败!";

}  // namespace memory::text

// The page-write windows.
namespace memory::text {

// The placeholder row of a page-write window: no part chosen.
inline constexpr const char* kNoPartRow = "请选择器件型号!";
// A 28-pin row whose wiring (where its write enable and A14 sit) no
// datasheet at hand gives: every operation is refused.
inline constexpr const char* kWiringUnknown = "此28脚型号的接线没有资料,操作取消!";
// Protect on a part without software data protection (HN58C65).
inline constexpr const char* kNoDataProtection = "此型号没有软件数据保护功能!";
// A 12 V protect the chip did not take: the protection reads back unset.
inline constexpr const char* kProtectNotTaken = "加保护失败!";

}  // namespace memory::text
