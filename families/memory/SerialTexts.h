#pragma once
// The serial memory windows' own texts (SPI, three-wire, Microwire, I2C and
// the Xicor window), in one place.
namespace memory::serialtext {

// The device list's "len=" gives no size this window can address.
inline constexpr const char* kBadLength = "器件容量参数(len=)无效,操作取消!";
// The device list gives no page size ("pag=" missing or 0): no page write.
inline constexpr const char* kNoPageSize = "页大小参数(pag=)无效,不能写!";
// The device list gives no supply level ("vcc=" missing or 0).
inline constexpr const char* kNoVcc = "电压参数(vcc=)无效,操作取消!";
// The chip stayed busy past its datasheet's longest write time.
inline constexpr const char* kWriteTimeout = "器件忙,写入超时!";
// The chip stayed busy past its longest erase time.
inline constexpr const char* kEraseTimeout = "器件忙,擦除超时!";
// ERAL and WRAL below the 4.5 V their datasheets ask for.
inline constexpr const char* kEraseAllNeeds5V = "整片擦除须在5V电压下进行,操作取消!";
// Erase on a row without an erase command.
inline constexpr const char* kNoEraseCode = "此型号没有擦除命令,不能擦除!";

// The status register's block-protect bits (BP1, BP0 ...) keep blocks the
// write would cover: refused before the first byte (the status in %02x).
inline constexpr const char* kBlocksWriteProtected = "器件的块写保护已打开(Status=%02x, BP位), 不能写! 请先写Status解除保护";
// The flash's block-protect bits make it ignore the chip erase: refused
// before the erase command (the status in %02x).
inline constexpr const char* kBlocksEraseProtected =
    "器件的块写保护已打开(Status=%02x, BP位), 不能擦除! 请先解保护(或在自动中选解保护)";
// An unprotect whose status read-back still shows a protecting bit (the
// status in %02x): the chip kept its protection.
inline constexpr const char* kUnprotectNotTaken = "解保护失败: 器件仍有保护(Status=%02x)!";

// The ST93S protect register: the flag reads 0 (protection on) with the
// protect address inside the chip, so the words from that address up
// would refuse the write (%02Xh: the address).
inline constexpr const char* kWordsWriteProtected = "器件已设保护地址(从%02Xh起写保护), 不能写! 请先擦除保护地址";
// The same protection makes the chip ignore its whole-chip write (擦除).
inline constexpr const char* kWordsEraseProtected = "器件已设保护地址(从%02Xh起写保护), 不能擦除! 请先擦除保护地址";
// A protect-register clear whose read-back still shows the protection.
inline constexpr const char* kProtectClearNotTaken = "擦除保护地址失败: 器件仍有保护!";

}  // namespace memory::serialtext
