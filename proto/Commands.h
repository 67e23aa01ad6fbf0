#pragma once
// The programmer's command vocabulary: the first byte of each queued command,
// the controller functions written with OpCtlWrite (0Eh fn a b) and the
// registers of the loaded FPGA image written with OpFpgaWrite (0Ah reg value)
// and read with OpFpgaRead (0Bh reg).
//
// Names begin with their scope:
//   Op    means the same under every FPGA image;
//   Bus   parallel bus image ("vudorur.bit");
//   Icsp  PIC images (and the AVR parallel images for IcspStart);
//   Ser   serial shift images (I2C, SPI, Microwire ...);
//   Mem   large-flash and firmware-hub images;
//   Jtag  JTAG image;
//   Ctl   controller functions (fn of OpCtlWrite);
//   Fpga  registers of the base images.
// Image codes mean something only while their image is loaded; the same code
// may mean something else under another image. Codes that one family window
// uses alone are added under their image when that window lands.
// Plain C++: the simulator includes this header.
#include <cstdint>

// ---- Same under every image ------------------------------------------------
constexpr uint8_t OpNop = 0x00;           // filler of the packet rule; also a very short pause
constexpr uint8_t OpSample1 = 0x01;       // sample input group 1 -> 1 reply byte
constexpr uint8_t OpSample2 = 0x02;       // sample input group 2 -> 1 reply byte
constexpr uint8_t OpSample3 = 0x03;       // input group 3 (data bus of the parallel bus image)
constexpr uint8_t OpSample4 = 0x04;       // sample input group 4 -> 1 reply byte
constexpr uint8_t OpSendReply = 0x07;     // send the pending reply as one 64-byte packet
constexpr uint8_t OpPinHigh = 0x08;       // pin: drive socket pin high
constexpr uint8_t OpPinLow = 0x09;        // pin: drive socket pin low
constexpr uint8_t OpFpgaWrite = 0x0A;     // reg, value: write a register of the image
constexpr uint8_t OpFpgaRead = 0x0B;      // reg -> 1 reply byte
constexpr uint8_t OpImageInfo = 0x0D;     // the image's 64-byte information block -> reply
constexpr uint8_t OpCtlWrite = 0x0E;      // fn, a, b: controller function or register
constexpr uint8_t OpPortWrite = 0x10;     // value: output port 0 of the image (0x10 + port)
constexpr uint8_t OpPinRead = 0x17;       // pin -> 1 reply byte (1 high, 0 low)
constexpr uint8_t OpWaitPulse = 0x18;     // shortest wait step (programming pulses)
constexpr uint8_t OpWait10us = 0x19;      // wait 10 us
constexpr uint8_t OpWait1ms = 0x1A;       // wait 1 ms
constexpr uint8_t OpWait10ms = 0x1B;      // wait 10 ms (after every supply change)
constexpr uint8_t OpWait100ms = 0x1C;     // wait 100 ms (erase waits)
constexpr uint8_t OpWaitShort = 0x1D;     // short wait, longer than OpWaitPulse, shorter than 10 us
constexpr uint8_t OpReadBlock256 = 0x20;  // 256 bytes from consecutive addresses, sent at once

constexpr int kPortCount = 6;             // output ports 0..5 (4 and 5 under the dsPIC images)
// Port write code of port 0..5 (10h..15h).
constexpr uint8_t OpPortWriteN(int port) { return uint8_t(OpPortWrite + port); }

// ---- Parallel bus image ("vudorur.bit") ----------------------------------------
constexpr uint8_t BusDataOut = 0x21;        // byte onto the 8051 data port (P0) until the next data command
constexpr uint8_t BusStrobeRead = 0x22;     // the data port into the next reply byte
constexpr uint8_t BusSampleData = 0x25;     // the eight data lines of the 20-pin 8051 / AVR parts into
                                            // the next reply byte; pulses no pin
constexpr uint8_t BusByteOut = 0x26;        // byte onto those eight data lines
constexpr uint8_t BusReadBlock1K = 0x27;    // 1,024 bytes from the set address, sent at once
constexpr uint8_t BusNextAddress = 0x28;    // end of a byte program, next address
constexpr uint8_t BusWrite5555 = 0x29;      // byte: JEDEC command write to 5555h
constexpr uint8_t BusWrite2AAA = 0x2A;      // byte: JEDEC command write to 2AAAh
constexpr uint8_t BusWriteStrobe = 0x2B;    // write the port-2 byte at the current address
constexpr uint8_t BusWriteStrobeAlt = 0x2C; // the same for rows whose WE pin is socket pin 33
constexpr uint8_t BusPageByte = 0x53;       // byte: one byte of a page write

// ---- I2C EEPROM image ------------------------------------------------------
constexpr uint8_t SerI2cStart = 0x1E;       // start condition (also the repeated start)
constexpr uint8_t SerI2cAckClock = 0x1F;    // the acknowledge clock after each byte

// ---- PIC images ------------------------------------------------------------
constexpr uint8_t IcspCommand = 0x31;       // cmd: 6-bit command without data
constexpr uint8_t IcspReadWord = 0x32;      // cmd: read command, the word into the reply
constexpr uint8_t IcspCommandData = 0x33;   // cmd, lo, hi: command and data word (d<<1, d>>7)
constexpr uint8_t IcspStart = 0x34;         // start the sequence after power-up (also AVR parallel images)

// ---- Serial shift images ---------------------------------------------------
constexpr uint8_t SerShiftOutBits = 0x35;   // value, count: shift count bits of value out
constexpr uint8_t SerShiftInBits = 0x36;    // count: shift count bits in -> 1 reply byte
constexpr uint8_t SerShiftOut = 0x38;       // byte: shift one byte out
constexpr uint8_t SerShiftIn = 0x39;        // shift one byte in -> 1 reply byte
constexpr uint8_t SerSetupA = 0x4A;         // 8 (or 6): first set-up command of a serial image
constexpr uint8_t SerSetupB = 0x4B;         // 8 (or 6): second set-up command
// The asynchronous serial images of the ROM-monitor window ("rs232mc68hc908.bit",
// "rs232mc68hc908dip8.bit"): SerSetupA n sets the bit time there.
constexpr uint8_t SerUartSend = 0x5B;       // byte: send it over the serial line
constexpr uint8_t SerUartReceive = 0x5C;    // the next byte received from the line -> 1 reply byte
// The boot-loader UART image ("rs232phi51.bit"): its own codes, in their own
// scope (the monitor images' names are taken above).
namespace uart51 {
constexpr uint8_t SerUartSetup = 0x5A;      // F7h: UART set-up (bit time), queued at every boot-loader start
constexpr uint8_t SerUartSend = 0x59;       // byte: send it on the UART
constexpr uint8_t SerUartReceive = 0x58;    // n: the next n bytes received into the reply (00h for none)
}  // namespace uart51

// ---- Large-flash and firmware-hub images -----------------------------------
constexpr uint8_t MemReadBlock1K = 0x37;    // 1,024 bytes from the set address, sent at once
constexpr uint8_t MemReadBlocks = 0x41;     // n: n x 64 bytes from the set address, sent at once
constexpr uint8_t MemProgramByte = 0x43;    // byte: program one byte (8-bit bus)
constexpr uint8_t MemProgramWord = 0x45;    // lo, hi: a 16-bit word onto the data bus
// The package images of the large flash and 16-bit EPROM windows.
constexpr uint8_t MemProgramWait = 0x40;       // the Sarn and Pelt firmware's wait after a program command
constexpr uint8_t MemJedecProgramWord = 0x42;  // lo, hi: JEDEC program of a word, then the next word
constexpr uint8_t MemPulseWidth = 0x44;        // n: program timing setting of the Intel images (1..255)
constexpr uint8_t MemNextAddress = 0x46;       // end of an EPROM word's program cycle, next word
constexpr uint8_t MemIntelProgramWord = 0x47;  // lo, hi: Intel program of a word, then the next word
constexpr uint8_t MemIntelProgramByte = 0x48;  // byte: Intel program of a byte, then the next byte
// The firmware-hub image ("i82802.bit").
constexpr uint8_t MemHubSstProgramByte = 0x3C;  // byte: SST program of a byte, then the next address
constexpr uint8_t MemHubProgramByte = 0x3D;     // byte: Intel program of a byte, then the next address
constexpr uint8_t MemHubWriteCycle = 0x4C;      // byte: one write cycle at the address on ports 3..5

// ---- JTAG image ------------------------------------------------------------
constexpr uint8_t JtagNoCapture = 0x4E;     // instead of a reply read when the shifted data is not wanted
constexpr uint8_t JtagShift = 0x4F;         // 11 / 12: scan path; 13, count: count raw data bytes follow
constexpr uint8_t JtagPathA = 11;
constexpr uint8_t JtagPathB = 12;
constexpr uint8_t JtagShiftData = 13;

// ---- Controller functions (OpCtlWrite fn a 0) ------------------------------
constexpr uint8_t CtlIdentify = 0x11;        // next reply: the identification text
constexpr uint8_t CtlVppLevel = 0x12;        // level in 100 mV; 0 = off
constexpr uint8_t CtlVccLevel = 0x13;        // level in 100 mV; 0 = off
constexpr uint8_t CtlVppPin = 0x14;          // socket pin getting Vpp (0 = none)
constexpr uint8_t CtlVccPin = 0x15;          // socket pin getting Vcc (0 = none; Sarn: bit 7 routes Vpp)
constexpr uint8_t CtlGndPin = 0x16;          // socket pin grounded (0 = none; Drux+: bit 7 adds a second)
constexpr uint8_t CtlClockPin = 0x17;        // socket pin receiving the clock (0 = none)
constexpr uint8_t CtlPin18 = 0x18;           // takes a socket pin (8051 EA/Vpp after an erase pulse)
constexpr uint8_t CtlBusDirection = 0x19;    // direction mask of the four 8-bit port groups (15 at reset)
constexpr uint8_t CtlPinRelease = 0x1A;      // stop driving the pin so it can be read
constexpr uint8_t CtlPinDrive = 0x1B;        // drive the pin again
constexpr uint8_t CtlWaitPin = 0x1D;         // pin, limit: wait until the pin reports ready
constexpr uint8_t CtlStatus = 0x1F;          // two status bytes into the reply (bit 0: current within limit)
constexpr uint8_t CtlVpp2Pin = 0x20;         // socket pin of the second Vpp path
constexpr uint8_t CtlFpgaConfigStart = 0x21; // start FPGA configuration (newer models: reply 0 = no FPGA)
constexpr uint8_t CtlFpgaConfigData = 0x22;  // the 60 bytes that follow in the packet are configuration data
constexpr uint8_t CtlFpgaConfigDone = 0x23;  // end of configuration (older models: reply 0 = failure)
constexpr uint8_t CtlPowerEnable = 0x24;     // supply current path on (1) / off (0)
constexpr uint8_t CtlBoardCheck = 0x25;      // the board signature into the reply
constexpr uint8_t CtlTestLoad = 0x27;        // test load on (1) / off (0)
// The older models have no test load of their own (Wux, Werl, Xafo, Quib):
// their load test holds empty socket pins low, one by one, against the Vpp
// path at this level or more, with neither Vcc nor a ground switched on.
// A pin held low so is that test load, not a supply shorted by its driver.
constexpr int PinTestLoadVppMv = 16000;
constexpr uint8_t CtlPullUp = 0x28;          // socket pins pulled up (1) or low (0); not Werl, Xafo, Quib

constexpr int kFpgaConfigDataBytes = 60;     // data bytes behind CtlFpgaConfigData

// ---- FPGA registers of the base images (OpFpgaWrite / OpFpgaRead) -----------
constexpr uint8_t FpgaPull = 0x04;           // Werl, Xafo, Quib: 0 = pulled up, 4 = low, 0x0C scan prepare
constexpr uint8_t FpgaData0 = 0x10;          // data registers written by the families
constexpr uint8_t FpgaData1 = 0x11;
constexpr uint8_t FpgaLines = 0x12;          // n clears line n, n | 80h sets it
constexpr uint8_t FpgaData3 = 0x13;
constexpr uint8_t FpgaIcspMode = 0x14;       // PIC images: 84h at every ICSP entry
constexpr uint8_t FpgaAddress = 0x15;        // 24-bit address: low 15h, middle 16h, high 17h
constexpr uint8_t FpgaAddressLow = 0x15;
constexpr uint8_t FpgaAddressMid = 0x16;
constexpr uint8_t FpgaAddressHigh = 0x17;
constexpr uint8_t FpgaPinState = 0x16;       // read 16h..1Bh after a scan: pins 1..48, bit i-1 = pin i
constexpr int kFpgaPinStateBytes = 6;
constexpr uint8_t FpgaScanMode = 0x1B;       // write: FFh scan mode on, 0 off
constexpr uint8_t FpgaAuxLines = 0x1D;       // second line register (line 6: Quib ground switch of pin 24)
constexpr uint8_t FpgaLineSetBit = 0x80;     // or-ed into a line number to set the line
