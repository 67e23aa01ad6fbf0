#pragma once
// GAL16V8 / GAL20V8 fuse maps and JEDEC files for tests, written from the
// public fuse layout (A = rows x 64 array fuses, then XOR A..A+7, UES
// A+8..A+71, AC1 A+72..A+79, PTD A+80..A+143, SYN A+144, AC0 A+145), and
// the two independent JEDEC readers used as oracles: jedutil (mame-tools)
// and jedecparse (xc3sprog). Both want the file framed by STX .. ETX; a
// missing tool is reported so that the test can skip.
#include <optional>
#include <string>

namespace testsupport {

// A fuse map of a GAL with `rows` array rows (32: GAL16V8, 40: GAL20V8):
// a pattern in the array and the XOR, AC1, SYN and AC0 fuses chosen by
// `seed`, `ues` (up to 8 characters) in the signature, and every
// product-term fuse '1' (all product terms on). Characters '0' / '1'.
std::string MakeGalFuseMap(int rows, int seed, const std::string& ues);

// A 22V10 fuse map (5892 fuses: the 44 x 132 array, the 20 S-bits at
// 5808, the UES at 5828): a pattern in the array and S-bits chosen by
// `seed`, `ues` (up to 8 characters) in the signature.
std::string Make22V10FuseMap(int seed, const std::string& ues);

// The fuse count of a GAL with `rows` array rows.
inline int GalFuseCount(int rows) { return rows * 64 + 146; }

// A standard JEDEC file of the map: STX, a note, QP, QF, G0, F0, L fields
// of `lineLength` fuses, the C fuse checksum, ETX and a zero transmission
// checksum.
std::string FormatJedecFile(const std::string& fuses, int pins, int lineLength = 32);


bool HaveTool(const std::string& name);

// jedutil -convert of the file: the fuses it read ('0'/'1'), or nothing when
// it refused the file (reason in `why`).
std::optional<std::string> JedutilFuses(const std::string& jedPath, std::string* why = nullptr);

// jedecparse of the file: the fuse count it reports, or nothing when the
// checksums disagree or it could not read the file.
std::optional<int> JedecparseFuseCount(const std::string& jedPath, std::string* why = nullptr);

}  // namespace testsupport
