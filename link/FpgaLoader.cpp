// FPGA image loader (both generations). See FpgaLoader.h.
//
// A configuration packet is exactly one 64-byte USB packet: 0x0E 0x22 0 0
// and 60 bytes of the file (zeros past its end). The queue is empty at the
// start of each packet (every packet is flushed, and the start command
// flushes), so the 4-byte command sits at offset 0 and the data fill the
// packet; the programmer takes each packet as one configuration block.
#include "link/FpgaLoader.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "link/FpgaImage.h"
#include "link/Link.h"
#include "link/LinkTexts.h"
#include "platform/FileRead.h"
#include "platform/Paths.h"
#include "proto/Commands.h"
#include "proto/Transport.h"

std::string& LastImagePath = lnk::ProgramSession().lastImagePath;

namespace {
// Forgets the remembered image when the programmer arrived again (or
// another transport is in use): its FPGA is empty now.
void ForgetIfReattached(lnk::Session& s) {
  if (s.lastImagePath.empty()) return;
  lnk::Transport* t = s.transport;
  if (t) t->attached();  // notices an unplug and a new arrival
  if (!t || t != s.imageLoadedOn || t->arrivals() != s.imageLoadedArrival) s.lastImagePath.clear();
}

void RememberLoaded(lnk::Session& s, const std::string& path) {
  s.lastImagePath = path;
  s.imageLoadedOn = s.transport;
  s.imageLoadedArrival = s.transport ? s.transport->arrivals() : 0;
  s.scanModeSet = 0;  // a fresh configuration's registers are cleared
}
}  // namespace

namespace lnk {

void ForgetLoadedImage() { ProgramLink().ForgetLoadedImage(); }

std::string MissingImageText(const std::string& name, const std::string& folder) {
  return std::string(kMissingImageText) + kImageFileLabel + name + kImageFolderLabel + folder;
}

void Link::ForgetLoadedImage() {
  s_.lastImagePath.clear();
  s_.imageLoadedOn = nullptr;
}

}  // namespace lnk

namespace {

// The image cannot be loaded: the family cannot work without it, so the
// operation ends on every model (the text is the window's to show, after
// the supplies are off).
[[noreturn]] void Fail(const std::string& text) { throw lnk::LinkError(text); }

// Sends the configuration packets of `data` (already past the header).
void SendPackets(lnk::Link& link, const std::string& data, int maxPackets) {
  size_t pos = 0;
  for (int packet = 0; packet < maxPackets; ++packet) {
    link.QueueCmd4(OpCtlWrite, CtlFpgaConfigData, 0, 0);
    bool endSeen = false;
    for (int i = 0; i < lnk::ImageBytesPerPacket; ++i) {
      if (pos < data.size()) {
        link.QueueCmd1(static_cast<uint8_t>(data[pos]));
      } else {
        link.QueueCmd1(0x00);
        endSeen = true;
      }
      ++pos;
    }
    link.FlushQueue();
    if (endSeen) break;  // the packet in which the end of the file was reached
  }
}

}  // namespace

bool LoadFpgaImage(const std::string& name) { return lnk::ProgramLink().LoadFpgaImage(name); }

namespace lnk {

bool Link::LoadFpgaImage(const std::string& name) {
  if (s_.connected == 0) return false;
  const ModelTraits& t = Traits();
  if (!t.hasFpga || t.loader == LoaderKind::None) return false;

  if (name.empty()) Fail(kNoImageNamedText);

  std::string relative = std::string(t.imageFolder) + "\\" + name;
  std::string path = platform::ProgramPath(relative);
  ForgetIfReattached(s_);
  if (t.loader == LoaderKind::Cached && path == s_.lastImagePath) return true;  // the FPGA holds it

  // Never more than the header, the model's limit and one byte to tell an
  // oversize image (a wrong file may be large); a folder is not an image.
  size_t limit = static_cast<size_t>(t.maxConfigPackets) * ImageBytesPerPacket;
  std::string bytes;
  if (platform::ReadFilePrefix(path, 100 + limit + 1, bytes) != platform::ReadFailure::None)
    Fail(MissingImageText(name, platform::ProgramPath(t.imageFolder)));

  const ImageData image = ImageConfigData(bytes, limit);
  // No configuration data after the header (an empty or cut file): nothing
  // would reach the FPGA but zeros, so the image is refused, not remembered.
  if (image.check == ImageCheck::Empty) Fail(std::string(kEmptyImageText) + "\n" + path);
  if (image.check == ImageCheck::TooLarge) {
    std::vector<char> text(std::strlen(kImageTooLargeFormat) + path.size() + 48);
    std::snprintf(text.data(), text.size(), kImageTooLargeFormat, path.c_str(), image.data.size(), limit);
    Fail(text.data());
  }
  const std::string data(image.data);

  // From here the FPGA's image is another one, and unknown until the load
  // has taken: a failed load is not remembered, the next request tries
  // again.
  s_.lastImagePath.clear();
  if (t.loader == LoaderKind::Cached) {
    WriteCtlRegister(CtlFpgaConfigStart, 0);
    FlushQueue();
    ReadReply();
    if (s_.reply[0] == 0) Fail(kNoFpgaText);
    SendPackets(*this, data, t.maxConfigPackets);
    RememberLoaded(s_, path);
    return true;
  }

  // Werl, Xafo, Quib: no status after the start, a status after the done.
  WriteCtlRegister(CtlFpgaConfigStart, 0);
  FlushQueue();
  SendPackets(*this, data, t.maxConfigPackets);
  WriteCtlRegister(CtlFpgaConfigDone, 0);
  ReadReply();
  const bool loaded = s_.reply[0] != 0;
  SetVppPin(0);
  if (!loaded) Fail(kLoadStatusText);
  RememberLoaded(s_, path);
  return true;
}

}  // namespace lnk
