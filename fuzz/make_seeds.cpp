// Writes the starting inputs of the fuzz harnesses with the program's own
// writers (HEX, JEDEC, settings, tester libraries ...), each behind the
// parameter bytes its harness takes first. scripts/fuzz.sh adds files made
// by srec_cat and jedutil.
//   fuzz_make_seeds DIR   (one folder per harness under DIR)
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/SettingsFile.h"
#include "buffer/DataBuffer.h"
#include "buffer/HexFile.h"
#include "buffer/Jedec.h"
#include "families/common/SideFile.h"
#include "families/mcu_other/Em78SideFiles.h"
#include "families/mcu_other/MdtSideFile.h"
#include "families/pic/ConFile.h"
#include "sim/tool/IcLibraryWriter.h"

namespace fs = std::filesystem;

namespace {

fs::path root;

void Seed(const std::string& harness, const std::string& name, const std::string& bytes) {
  fs::create_directories(root / harness);
  std::ofstream(root / harness / name, std::ios::binary) << bytes;
}

std::string Hex(size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) DataBuffer[i] = uint8_t(i * 7 + 3);
  std::string text;
  buffer::WriteIntelHex(text, std::span<const uint8_t>(DataBuffer, DataBufferSize), int64_t(bytes) - 1);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  root = argv[1];
  const std::string two(2, '\0');

  // Intel HEX: images of our writer, bases, start addresses, end records.
  Seed("hex", "small", two + Hex(0x45));
  Seed("hex", "records", two + Hex(0x400));
  Seed("hex", "bases", two + ":020000040001F9\r\n:0400100011223344A2\r\n:020000021000EC\r\n:0100200011CE\r\n"
                             ":0400000508000000EF\r\n:00000001FF\r\n");
  Seed("hex", "lower", std::string("\x80\x10", 2) + ":0300300002337a1e\n:00000001ff\n");

  // BIN and CDS: any bytes behind the lanes and start bytes.
  Seed("bin", "plain", std::string("\x00\x00", 2) + Hex(0x40));
  Seed("bin", "lanes", std::string("\x0D\x00", 2) + std::string(64, '\x5A'));
  Seed("bin", "cds", std::string("\x40\x00", 2) + "\x01\x02" + std::string(30, '\x33'));

  // Small JEDEC maps of the GAL layouts.
  for (int i = 0; i < 3000; ++i) DataBuffer[i] = (i * 5 / 3) % 3 ? '1' : '0';
  Seed("jedec", "gal16v8", std::string("\x08\x00\x01\x20", 4) + buffer::FormatJedec(70 * 32, 32, 0));
  Seed("jedec", "v10", std::string("\x10\x00\x02\x2C", 4) + buffer::FormatJedec(138 * 44, 44, 2));
  Seed("jedec", "fields", std::string("\x01\x00\x00\x08", 4) + "\x02N note*\nQF64*\nF1*\nL0008 0101*\nC0000*\x03");

  // Large JEDEC: XC9500 groups and streams.
  Seed("jedec_large", "groups", std::string("\x01\x10", 2) +
                                    "N x*\nQF32*\nL0000000 00000001 10000000\nL0000016 11110000 1*\nC0000*\n");
  buffer::JedecText made;
  const uint8_t streams[] = {0x80, 0x01, 0x7F, 0xFE, 0x55, 0xAA};
  buffer::StreamsToJedec(made, streams, 16, 3);
  Seed("jedec_large", "streams", std::string("\x02\x10", 2) + made.Bytes());

  // SVF text.
  Seed("svf", "player", std::string("\x28") + "! test\r\nSTATE RESET;\r\nSIR 8 TDI (FE) TDO (01) MASK (03);\r\n"
                                              "SDR 32 TDI (00000000) TDO (F0A1B2C3) MASK (FFFFFFFF);\r\n"
                                              "RUNTEST 10 TCK;\r\n");
  Seed("svf", "gbk", std::string("\x10") + "! \xd7\xa2\xca\xcd\nTRST OFF;\n");

  // Device lists.
  Seed("device_list", "list", "EPR\nAT\nEPR ATMEL AT27C256 (DIP28),P27 3 #1E 8C vcc=5000\n"
                              "EPR ST M27C512,P27 4\n# comment\n/ note\n---\nMPU ATMEL AT89C51,T51 1\n"
                              "EPR ATMEL AT27C512\n");

  // Settings: a file we write.
  app::SettingsRecord record;
  record.caption = "Marlix";
  record.categoryItem = 4;
  record.deviceName = "LATTICE: GAL16V8";
  record.fileName = "/home/user/design.jed";
  record.manufacturer = "LATTICE";
  record.categoryCode = "PLD";
  record.selectedModel = "GAL16V8";
  record.paramString = "TGALx 0 vcc=5000";
  record.endAddress = 0x7FF;
  Seed("settings", "ours", app::FormatSettings(record));

  // Tester libraries of our own.
  Seed("ic_library", "ttl", simtool::IcLibraryBytes(simtool::OurLibrary(0)));
  Seed("ic_library", "cmos", simtool::IcLibraryBytes(simtool::OurLibrary(1)));

  // FPGA images: header, then data from an FFh byte.
  std::string image(40, 'h');
  image += '\xFF';
  for (int i = 0; i < 200; ++i) image += char(i);
  Seed("fpga_image", "image", "\x03" + image);
  Seed("fpga_image", "noheader", "\x01" + std::string(120, 'x'));

  // An assembler's EEPROM words.
  Seed("pic_side", "eeprom", std::string("\x7E") + ":044200001100220087\n:00000001FF\n");

  // Side files as the windows write them, behind the layout's number in
  // side_file_fuzz.cpp's table, and one window's file under another's.
  auto side = [](const std::string& name, char layout, const family::SideFileFormat& f, const std::string& body) {
    Seed("side_file", name, layout + family::EncodeSideFile(f, std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size())));
  };
  side("con_boxes", 0, pic::ConBoxFormat("TP16c8x"), pic::ConFileBytes({true, false, true, 6}, "a\n7"));
  side("con_word", 2, pic::ConWordFormat("TP16f628a1", 0x2100), std::string("\x3F\x0A", 2));
  side("con_word_as_boxes", 0, pic::ConWordFormat("TP16f628a1", 0x2100), std::string("\x31\x30", 2));
  side("con_word_of_another", 2, pic::ConWordFormat("TP12fxxx", 0x0180), std::string("\x3F\x7F", 2));
  side("con_word_untagged", 2, pic::ConWordFormat("", 0), std::string("\x00\x00", 2));
  side("con_word_former", 2, {.extension = ".CON", .mode = family::SideFileMode::Text,
                              .formLine = "TP16f628a1", .body = family::Repeat(family::ByteSet::Any(), 2)},
       std::string("\x3F\x0A", 2));
  side("c48_em78", 7, mcu_other::Em78p458Format(), std::string(31, '\1') + '\0');
  side("c48_pic18_as_em78", 7, family::C48Format("P18fxx2", 16, family::ByteSet::Any()), std::string(16, '\x0A'));
  side("mdt", 10, mcu_other::MdtFormat(mcu_other::MdtKind::P20xx), std::string("10032ab\0\0", 9));
  side("emc", 9, mcu_other::EmcFormat("TEm78p156"), std::string("\x1A\x5C", 2));
  side("emc_untagged", 9, mcu_other::EmcFormat(""), std::string("\x00\x00", 2));
  return 0;
}
