#pragma once
// Stand-in FPGA images for tests and for running on the simulator. The real
// images are the FPGA vendor's and do not exist here; a stand-in has the
// same outer shape the loader relies on: a short header without 0xFF, then
// the configuration data starting with 0xFF. The data carry a tag naming
// the image ("SIMIMG:vudorur"), which the simulated programmer recognises in
// the configuration stream to switch to that image's behaviour.
#include <cstddef>
#include <string>

#include "link/Models.h"

namespace testsupport {

// The bytes of a stand-in image named `name` ("vudorur", with or without
// ".bit"): `headerBytes` bytes without 0xFF, then `dataBytes` bytes of
// configuration data that start with 0xFF and the tag, padded with a
// pattern free of 0xFF.
std::string StandInImage(const std::string& name, size_t dataBytes = 1000, size_t headerBytes = 40);

// Writes the stand-in image into the model's image folder under `programDir`
// (BLib, BLib2 or BLib3); returns its path. Nothing for a model without FPGA.
std::string WriteStandInImage(const std::string& programDir, ProgrammerModel model, const std::string& name,
                              size_t dataBytes = 1000, size_t headerBytes = 40);

// Writes the base images (vudorur, testpin, chkpin) for the model.
void WriteBaseImages(const std::string& programDir, ProgrammerModel model);

}  // namespace testsupport
