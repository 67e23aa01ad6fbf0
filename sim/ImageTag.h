#pragma once
// The tag by which the simulated programmer recognises a stand-in FPGA
// image in the configuration stream: "SIMIMG:" followed by the image's name
// without ".bit" ("SIMIMG:vudorur"). Real images are the FPGA vendor's and
// do not exist here; the test support code writes stand-ins with this tag.
#include <cstdint>
#include <span>
#include <string>

namespace sim {

inline constexpr char ImageTagPrefix[] = "SIMIMG:";

// The image file name ("vudorur.bit") named by the first tag in the
// configuration bytes, or "" when they carry none.
std::string ImageFileFromConfig(std::span<const uint8_t> config);

}  // namespace sim
