#pragma once
// CDS files: a BIN image behind a two-byte header. The load reads the
// whole file like a BIN file and then moves the buffer down by two bytes
// from index 0, so the header is dropped. CDS is read only.
#include <cstdint>
#include <string>

#include "buffer/FileResult.h"

namespace buffer {

// loadedEnd stays that of the BIN load (two bytes past the data).
FileResult LoadCdsFile(const std::string& path, uint32_t loadStart, PreFill fill);

}  // namespace buffer
