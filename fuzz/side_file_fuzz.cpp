// The side files beside a data file, through the readers the windows use:
// any bytes under a window's side-file name are either that window's own
// layout, whose body then holds only the bytes the layout allows, writes
// back to the same body and is decoded by the window's own decoder without
// a protection bit from a "0" (nor from a file that does not name its
// writer, where the layout is several windows'), or foreign, and then no
// write replaces them.
// The first input byte picks the window layout, the rest is the file.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "families/common/SideFile.h"
#include "families/mcs51/Lp76xSideFile.h"
#include "families/mcu_other/Em78SideFiles.h"
#include "families/mcu_other/MdtSideFile.h"
#include "families/pic/ConFile.h"

namespace {

namespace fs = std::filesystem;

struct Layout {
  family::SideFileFormat format;
  // The window's decoder over an own body (its writer unknown: the file did
  // not name it); checks what it may not do.
  std::function<void(const std::vector<uint8_t>&, bool)> decode;
};

std::vector<Layout> Layouts() {
  auto text = [](const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); };
  return {
      {pic::ConBoxFormat("TP16c8x"),
       [&](const std::vector<uint8_t>& b, bool unknown) {
         pic::ConfigBoxes boxes;
         FUZZ_CHECK(pic::ApplyConFile(text(b), boxes, 8));
         FUZZ_CHECK(boxes.codeProtect == (b[0] == '1'));
         FUZZ_CHECK(!(unknown && boxes.codeProtect));
         FUZZ_CHECK(boxes.oscillator >= 0 && boxes.oscillator < 8);
       }},
      {pic::ConSevenBoxFormat("TP16c505x"),
       [](const std::vector<uint8_t>& b, bool unknown) { FUZZ_CHECK(!(unknown && (b[4] == '1' || b[6] == '1'))); }},
      {pic::ConWordFormat("TP16f628a1", 0x2100),  // CP bit 13, CPD bit 8
       [](const std::vector<uint8_t>& b, bool unknown) {
         FUZZ_CHECK(!(unknown && ((b[0] << 8 | b[1]) & 0x2100) != 0x2100));
       }},
      {pic::ConWordFormat("TP16fEEx", 0, ".fee"), nullptr},
      {family::C48Format("P16cxxx1", 16), nullptr},
      {family::C48Format("P18fxx2", 16, family::ByteSet::Any()), nullptr},
      {family::C48Format("P17c4x", 8), nullptr},
      {mcu_other::Em78p458Format(), nullptr},
      {family::C48Format("Atmega162x", 32), nullptr},
      {mcu_other::EmcFormat("TEm78p156"),
       [](const std::vector<uint8_t>& b, bool unknown) {
         FUZZ_CHECK(!(unknown && ((b[0] << 8 | b[1]) & mcu_other::kEmcProtectBit) == 0));
       }},
      {mcu_other::MdtFormat(mcu_other::MdtKind::P20xx),
       [&](const std::vector<uint8_t>& b, bool) {
         const mcu_other::MdtSideSettings s = mcu_other::DecodeMdtFile(mcu_other::MdtKind::P20xx, text(b));
         FUZZ_CHECK(*s.sec == (b[0] == '1'));
         FUZZ_CHECK(*s.oscillator >= -1 && *s.oscillator <= 3 && *s.startUp >= -1 && *s.startUp <= 3);
       }},
      {mcu_other::MdtFormat(mcu_other::MdtKind::P2051), nullptr},
      {mcs51::Lp76xSideFormat(), nullptr},
  };
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<Layout> layouts = Layouts();
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("side_file_fuzz." + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  fuzz::Input in(data, size);
  const Layout& l = layouts[in.Byte() % layouts.size()];
  const std::string file(in.Rest());
  const std::string dataFile = (dir / "job.hex").string();
  const fs::path side = family::SideFileName(dataFile, l.format.extension);
  std::ofstream(side, std::ios::binary | std::ios::trunc) << file;

  const family::SideFileRead r = family::ReadSideFile(side.string(), l.format);
  FUZZ_CHECK(r.state != family::SideFileState::Absent);
  if (r.state == family::SideFileState::Own) {
    FUZZ_CHECK(file.size() <= l.format.MaxFileBytes());
    FUZZ_CHECK(l.format.Accepts(r.body));
    if (l.decode) l.decode(r.body, r.writerUnknown);
    // Written back, it reads back the same.
    FUZZ_CHECK(family::WriteSideFile(dataFile, l.format, r.body) == family::SideFileWrite::Written);
    const family::SideFileRead again = family::ReadSideFile(side.string(), l.format);
    FUZZ_CHECK(again.state == family::SideFileState::Own && again.body == r.body);
    FUZZ_CHECK(Read(side) == family::EncodeSideFile(l.format, r.body));
  } else {
    // A foreign file is never replaced, whatever the window has to save.
    std::vector<uint8_t> own;
    for (const family::ByteSet& set : l.format.body) {
      uint8_t b = 0;
      while (!set.Has(b)) ++b;
      own.push_back(b);
    }
    FUZZ_CHECK(family::WriteSideFile(dataFile, l.format, own) == family::SideFileWrite::Foreign);
    FUZZ_CHECK(Read(side) == file);
  }
  fs::remove(side);
  return 0;
}
