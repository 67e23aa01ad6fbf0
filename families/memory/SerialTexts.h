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

}  // namespace memory::serialtext
