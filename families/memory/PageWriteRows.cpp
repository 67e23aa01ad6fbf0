// The page-write windows' rows.
//
// Contact masks (socket pins 33-48 : 1-32): 0Dh : FFFFFFE0h tests pins 6 to
// 33, 35 and 36; 0Dh : FFFFFFC0h pins 7 to 33, 35 and 36; 03h : FFFFFFC0h
// pins 7 to 34; 03h : FFFFFF80h pins 8 to 34; 03h : 7FFFFF80h pins 8 to 31,
// 33 and 34. Rows with no mask run without a contact scan.
//
// Wiring from the parts' datasheets: the AT29C256 has WE# on pin 1 (socket
// pin 7) and A14 on pin 27 (socket pin 33); the 28C256, AT28C64B and
// HN58C65 have WE# on pin 27 (socket pin 33), the 28C256 its A14 on pin 1;
// pin 1 of the HN58C65 is its RDY/Busy# output and pin 1 of the AT28C64B
// is not connected. The HN58C65 has no software data protection, and its
// byte-load cycle (the Hitachi parts' 30 us) is shorter than the pause
// between two transfer packets. No datasheet at hand gives the 28-pin
// 29EE256, W29C256 or the EMTC 256 part: those rows are refused.
//
// Boot blocks with a programming lockout, shown in the software product
// identification mode at 00002h (the low block) and at the top address -
// 0Dh (the high block), FFh locked out, FEh open: the AT29C020 two 8 KB
// blocks, the AT29C040A two 16 KB ones, the W29C020 two 8 KB and the
// W29C040 two 16 KB ones (Winbond: "Once the boot block programming lockout
// feature is activated, the chip erase function will be disabled"). A
// locked block is neither programmed nor erased. No datasheet at hand gives
// the AT29C040 (no "A"): its write and erase are refused, naming the
// lockout read it lacks.
#include "families/memory/PageWriteRows.h"

#include "families/common/RowKit.h"
#include "families/memory/MemoryTexts.h"

namespace memory {

namespace {

using family::Derive;

// Socket pins 6..32, 7..32, 8..32 and 8..31; 33, 35, 36 and 33, 34.
constexpr uint32_t kLow6Up = 0xFFFFFFE0, kLow7Up = 0xFFFFFFC0, kLow8Up = 0xFFFFFF80,
                   kLow8to31 = 0x7FFFFF80;
constexpr uint32_t kHigh33_35_36 = 0x0D, kHigh33_34 = 0x03;

constexpr PageRow Placeholder(const char* name) { return {.Name = name, .Refusal = text::kNoPartRow}; }

// A 32-pin JEDEC part of `last + 1` bytes with `page`-byte pages.
constexpr PageRow Dip32(const char* name, int32_t last, int32_t page, uint32_t maskLow = 0, uint32_t maskHigh = 0) {
  return {.Name = name, .LastAddress = last, .PageMask = page - 1, .AddressOrMask = int32_t(~uint32_t(last)),
          .VccPin = 36, .WePin = 35, .ContactMaskLow = maskLow, .ContactMaskHigh = maskHigh,
          .Wiring = PageWiring::Jedec32};
}

// A 28-pin part (Vcc on socket pin 34) with WE# on `we` and its wiring.
constexpr PageRow Dip28(const char* name, int32_t last, int32_t page, int8_t we, PageWiring wiring,
                        uint32_t maskLow = 0, uint32_t maskHigh = 0) {
  return {.Name = name, .LastAddress = last, .PageMask = page - 1, .AddressOrMask = int32_t(~uint32_t(last)),
          .VccPin = 34, .WePin = we, .ContactMaskLow = maskLow, .ContactMaskHigh = maskHigh, .Wiring = wiring};
}

// A row whose part has two boot blocks of `block` bytes with a lockout.
constexpr PageRow WithBootBlocks(PageRow r, int32_t block) {
  r.Lockouts = {{{.read = 2, .first = 0, .last = block - 1},
                 {.read = r.LastAddress - 0x0D, .first = r.LastAddress + 1 - block, .last = r.LastAddress}}};
  return r;
}

// A 28-pin row whose part's wiring is not known.
constexpr PageRow UnknownWiring(PageRow r) {
  r.Refusal = text::kWiringUnknown;
  return r;
}

constexpr PageRow kAt29c256 = Dip28("29C256 (32K)", 0x7FFF, 64, 7, PageWiring::At29c28);

constexpr PageRow kP29c[] = {
    Placeholder("???"),
    kAt29c256,
    Dip32("29C257 (32K)", 0x7FFF, 64),
    Dip32("29C512 (64K)", 0xFFFF, 128, kLow7Up, kHigh33_35_36),
    Dip32("29C010A (128K)", 0x1FFFF, 128, kLow6Up, kHigh33_35_36),
    WithBootBlocks(Dip32("29C020 (256K)", 0x3FFFF, 256, kLow6Up, kHigh33_35_36), 0x2000),
    Derive(Dip32("29C040  (512K)", 0x7FFFF, 256, kLow6Up, kHigh33_35_36),
           [](PageRow& r) { r.WriteRefusal = text::kBootLockoutUnknown; }),
    WithBootBlocks(Dip32("29C040A (512K)", 0x7FFFF, 256), 0x4000),
};

constexpr PageRow kSst29ee[] = {
    Placeholder("-----"),
    UnknownWiring(Dip28("29ee256 (32K)", 0x7FFF, 64, 33, PageWiring::None)),
    Dip32("29ee257 (32K)", 0x7FFF, 64),
    Dip32("29ee512 (64K)", 0xFFFF, 128, kLow8Up, kHigh33_34),
    Dip32("29ee010 (128K)", 0x1FFFF, 128, kLow6Up, kHigh33_35_36),
    Dip32("29ee020 (256K)", 0x3FFFF, 128, kLow6Up, kHigh33_35_36),
    Dip32("29ee040 (512K)", 0x7FFFF, 256, kLow6Up, kHigh33_35_36),
    Dip32("29ee040A (512K)", 0x7FFFF, 256, kLow6Up, kHigh33_35_36),
};

constexpr PageRow kW29c[] = {
    Placeholder("-----"),
    UnknownWiring(Dip28("W29C256 (32K)", 0x7FFF, 64, 33, PageWiring::None)),
    Dip32("W29C257 (32K)", 0x7FFF, 64),
    Dip32("W29C512 (64K)", 0xFFFF, 128, kLow8Up, kHigh33_34),
    Dip32("W29C010 (128K)", 0x1FFFF, 128, kLow6Up, kHigh33_35_36),
    WithBootBlocks(Dip32("W29C020 (256K)", 0x3FFFF, 128, kLow6Up, kHigh33_35_36), 0x2000),
    WithBootBlocks(Dip32("W29C040 (512K)", 0x7FFFF, 256, kLow6Up, kHigh33_35_36), 0x4000),
};

// The EMTC rows take the EMTC 32-pin map.
constexpr PageRow Emtc(PageRow r) {
  r.Wiring = PageWiring::Emtc32;
  return r;
}

constexpr PageRow kEmtc29sf[] = {
    Placeholder("-----"),
    UnknownWiring(Dip28("256 (32K)", 0x7FFF, 64, 33, PageWiring::None)),
    Emtc(Dip32("257 (32K)", 0x7FFF, 64)),
    Emtc(Dip32("512 (64K)", 0xFFFF, 128, kLow8Up, kHigh33_34)),
    Emtc(Dip32("EM28SF001 (128K)", 0x1FFFF, 128, kLow6Up, kHigh33_35_36)),
    Emtc(Dip32("EM29SF002 (256K)", 0x3FFFF, 128, kLow6Up, kHigh33_35_36)),
};

constexpr PageRow k28c256 = Dip28("28C256 (32K)", 0x7FFF, 64, 33, PageWiring::At28c28, kLow7Up, kHigh33_34);
constexpr PageRow kAt28c64b = Dip28("AT28C64B (8K)", 0x1FFF, 64, 33, PageWiring::At28c28);

constexpr PageRow kP28c[] = {
    Placeholder("???"),
    k28c256,
    Dip32("28C257 (32K)", 0x7FFF, 64),
    Dip32("28C512 (64K)", 0xFFFF, 128),
    Dip32("28C010 (128K)", 0x1FFFF, 128, kLow6Up, kHigh33_35_36),
    Dip32("28C020 (256K)", 0x3FFFF, 128, kLow6Up, kHigh33_35_36),
    Dip32("28C040 (512K)", 0x7FFFF, 256, kLow6Up, kHigh33_35_36),
    Dip32("28C040A (512K)", 0x7FFFF, 256, kLow6Up, kHigh33_35_36),
    kAt28c64b,
    Derive(Dip28("HN58C65 (8K)", 0x1FFF, 32, 33, PageWiring::Hn58c65),
           [](PageRow& r) {
             r.DataProtection = false;
             r.ShortByteLoad = true;
           }),
};

constexpr PageRow kAt28c256[] = {
    Placeholder("???"),
    Derive(kAt28c64b, [](PageRow& r) {
      r.ContactMaskLow = kLow8to31;
      r.ContactMaskHigh = kHigh33_34;
    }),
    k28c256,
};

// The window's rows carry no mask; its contact check tests pins 7 to 34.
constexpr PageRow kP29c256[] = {
    Placeholder("???"),
    Derive(kAt29c256, [](PageRow& r) {
      r.ContactMaskLow = kLow7Up;
      r.ContactMaskHigh = kHigh33_34;
    }),
};

}  // namespace

std::span<const PageRow> P29cRows() { return kP29c; }
std::span<const PageRow> Sst29eeRows() { return kSst29ee; }
std::span<const PageRow> W29cRows() { return kW29c; }
std::span<const PageRow> Emtc29sfRows() { return kEmtc29sf; }
std::span<const PageRow> P28cRows() { return kP28c; }
std::span<const PageRow> At28c256Rows() { return kAt28c256; }
std::span<const PageRow> P29c256Rows() { return kP29c256; }

}  // namespace memory
