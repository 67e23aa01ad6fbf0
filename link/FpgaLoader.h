#pragma once
// The FPGA image loader: sends an image file from the model's image folder
// (BLib, BLib2 or BLib3 under the program directory) to the programmer in
// 64-byte configuration packets and checks the status answers.
//
// Two generations:
// - Yomi, Zeph, Drux, Sarn, Pelt: the start command answers whether an FPGA
//   is there; the image last loaded is remembered and not sent again (the
//   FPGA keeps it), so families may call LoadFpgaImage at every operation.
// - Werl, Xafo, Quib: every call loads; the done command answers whether the
//   configuration took.
// Wux has no FPGA; without a connected programmer nothing happens.
//
// Safe forms of the loader:
// - the remembered image is forgotten when the programmer is attached again
//   (a replugged programmer has an empty FPGA) and a load that failed is not
//   remembered, so the next request sends the image again;
// - an image larger than the model takes is refused with a message instead
//   of being cut; an empty name loads nothing and says so; an image with no
//   configuration data after its header (an empty file, or one under 100
//   bytes without an FFh byte) is refused and not remembered;
// - every failure (no name, a missing, empty or oversize image, no FPGA, a
//   bad load status) ends the operation on every model (LinkError), never
//   the process: a family must not go on under another window's image.
// A window does not rely on the image cache to know whether its image is
// still there: it sets itself up again, image and all, whenever another
// job used the programmer (Link::StateMark).
#include <string>

#include "link/FpgaImage.h"
#include "link/LinkTexts.h"

// Full path of the last image loaded successfully on a caching model; empty
// when none (or after the programmer was attached again). The program's
// link session's.
extern std::string& LastImagePath;

// Loads the image named, on the program's link (lnk::Link::LoadFpgaImage);
// (bare file name such as "vudorur.bit"). Returns true when the image is
// in the FPGA afterwards (loaded now, or remembered), false when there is
// nothing to load (no programmer, no FPGA); a failure throws LinkError.
bool LoadFpgaImage(const std::string& name);

namespace lnk {

// "缺文件(bit)!" with the file and the folder it was looked for in (the
// loader's texts are in link/LinkTexts.h).
std::string MissingImageText(const std::string& name, const std::string& folder);

// Bytes of image data one configuration packet carries.
inline constexpr int ImageBytesPerPacket = 60;

// Forgets the program's remembered image (the programmer was attached again).
void ForgetLoadedImage();

}  // namespace lnk
