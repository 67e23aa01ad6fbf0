#pragma once
// The AVR windows' texts of our own (the windows' other texts stand with
// the styles in Profiles.cpp and with the engine's operations). Plain C++.
namespace avr::text {

// The serial windows: no echo of the programming-enable handshake; a fuse
// write that would disable the reset pin, which serial programming needs.
inline constexpr const char* kNoChipEcho = "没有器件或者是坏的器件!";
inline constexpr const char* kResetPinKept = "串行编程方式，不能禁止外部复位！";
// The ATmega erase that unprogrammed the fuses first: what they are now
// (the erase's own text, then the bytes low, high[, extended]).
inline constexpr const char* kEraseFusesUnprogrammed = "%s, 熔丝已改为未编程(Fuse=%s)";
// A part without an RC calibration byte (the ATtiny11): the calibration
// read leaves the buffer as it is.
inline constexpr const char* kNoCalibrationByte = "该器件没有RC校准字节，缓冲区不变";
inline constexpr const char* kNoEeprom = "该器件没有EEPROM";
// A write to a chip whose lock bit 1 is programmed: the chip takes no
// write of the flash or the EEPROM until an erase clears its lock bits.
inline constexpr const char* kWriteLocked = "器件已加密(保护), 不能写入! 请先擦除器件";
// The data EEPROM read back after its write differs from the buffer.
inline constexpr const char* kEepromVerifyFailed = "EEPROM数据校对出错!";
// The wrong-insertion probe and the calibration address.
inline constexpr const char* kWrongInsertion = "没有正确安放器件！";
inline constexpr const char* kCalibrationAddressZero = "校准地址不能等于0";
inline constexpr const char* kCalibrationAddressOutside = "校准地址超出范围!";
// A block that would reach outside the data buffer; a page size that does
// not fit the rows' flash.
inline constexpr const char* kOutsideBuffer = "地址范围超出缓冲区!";
inline constexpr const char* kBadPageSize = "页大小错误!";
// Rows a window refuses before any supply: the AT90S4414/8515 in the
// AT90S8535 window's seat would get Vcc and GND on PD0 and PD1.
inline constexpr const char* kAt90s8515NotInThisSeat =
    "AT90S4414/8515的引脚与本窗口的插座接法不同(电源会加到PD0、PD1上)，请选用AT90S4414/8515窗口(AT90S8515)编程";
inline constexpr const char* kAtmega163NotInThisSeat =
    "ATmega163的引脚与本窗口的插座接法不同(电源会加到PA0、PD6上)，请选用ATmega163窗口(ATMEGA163)编程";
// A row whose programming pins AVCC supplies, on an adapter that moves the
// pins: where AVCC lands is not known, so it cannot be fed.
inline constexpr const char* kAvccNotOnAdapter =
    "此器件的编程引脚由AVCC供电，该封装(适配座)上AVCC无法供电，请使用DIP插座编程";

// The Wux window: how an AT90S4434/8535 is wired to the socket to be
// programmed on the AT90S4414/8515 row (socket pin, then chip pin).
inline constexpr const char* kWuxWiring =
    "---------必需作如下连接才能烧录:---------\n"
    "\n"
    "编程插座     器件   | 编程插座     器件\n"
    "Pin1    to   Pin1   | Pin40   to   Pin10\n"
    "Pin2    to   Pin2   | Pin20   to   Pin11\n"
    "Pin3    to   Pin3   | Pin11   to   Pin15\n"
    "Pin4    to   Pin4   | Pin12   to   Pin16\n"
    "Pin5    to   Pin5   | Pin13   to   Pin17\n"
    "Pin6    to   Pin6   | Pin14   to   Pin18\n"
    "Pin7    to   Pin7   | Pin15   to   Pin19\n"
    "Pin8    to   Pin8   | Pin16   to   Pin20\n"
    "Pin9    to   Pin9   | Pin19   to   Pin13\n"
    "(靠锁紧扳手是Pin1)\n";

}  // namespace avr::text
