#pragma once
// Device lists: one plain-text file per programmer model, one chip per line:
//
//   EPR ATMEL AT27C256 (DIP28),P27 3 #1E 8C 00 00 vcc=5000
//   ^^^ ^^^^^ ^^^^^^^^^^^^^^^^^ ^^^^^^^^^^^^^^^^^^^^^^^^^^
//   category, manufacturer (up to the next blank), model (may hold blanks,
//   up to the first ","), parameter string (after the first ",").
//
// Lines are read in pieces of at most 499 bytes (a longer line becomes
// several lines), a line is skipped when its first byte is "#", "/", "-"
// or a blank/control byte, and every line is cut at its first byte below
// 20h or from 80h upward. The selection dialog lists the manufacturers of a
// category once each in file order, and the models of one manufacturer with
// their parameter strings. Nothing here knows about windows.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Longest line piece read from a list (the reader's 500-byte buffer).
inline constexpr std::size_t kListLinePiece = 499;
// Models listed for one manufacturer and category (size of DeviceParams).
inline constexpr std::size_t kMaxModels = 500;
// Parameter string given to a line without ",".
inline constexpr std::string_view kNoParams = "---";

// List file of a programmer model, by its place in the model order
// (1 = Wux, 2 = Werl ... 9 = Pelt; 0 or anything else = unrecognised).
const char* DeviceListFileName(int modelOrdinal);

// Splits list file bytes into the lines the dialog looks at: pieces of at
// most 499 bytes, skipped lines dropped, each remaining line cut at its
// first byte below 20h or from 80h upward.
std::vector<std::string> ReadListLines(std::string_view bytes);

// True when a raw line piece is skipped (first byte "#", "/", "-", or any
// byte 00h..20h; an empty piece too).
bool IsSkippedLine(std::string_view piece);
// The line up to its first byte below 20h or from 80h upward.
std::string_view CutLine(std::string_view piece);

// Field access on a cut line.
bool LineInCategory(std::string_view line, std::string_view categoryCode);
// Manufacturer: column 4 up to the next blank; empty when the line has no
// blank at or after column 4 (such lines list no manufacturer).
std::string_view LineManufacturer(std::string_view line);
// Model: after the first blank at or after column 4, up to the first ","
// (or the end); empty when there is none.
std::string_view LineModel(std::string_view line);
// Parameter string: after the first ","; "---" when the line has none.
std::string_view LineParams(std::string_view line);

// The search filter: true for an empty search text; otherwise whether the
// line up to and including its first "," (the parameters are never
// searched), upper-cased, contains the upper-cased search text.
bool DeviceLineMatchesSearch(std::string_view line, std::string_view search);

// The work of a manufacturer scan: the name comparisons made to find
// whether a line's manufacturer is listed already. A scan that compared
// each maker with every one listed before it would make about the square
// of the lines; the scan's lookup makes about one for each line whose
// maker it has seen.
struct ManufacturerScanWork {
  uint64_t comparisons = 0;
};

// Manufacturers of a category passing the search, each listed once at the
// place of its first line (compared case-sensitively). Linear in the lines;
// `work`, where given, receives what the scan did.
std::vector<std::string> ListManufacturers(const std::vector<std::string>& lines, std::string_view categoryCode,
                                           std::string_view search, ManufacturerScanWork* work = nullptr);

struct ModelListing {
  std::vector<std::string> models;  // list texts, in file order
  std::vector<std::string> params;  // params[i] belongs to models[i]
  std::size_t notListed = 0;        // further models beyond the kMaxModels cap
};

// Models of one manufacturer in a category passing the search. The
// manufacturer is compared with the whole manufacturer field of the line,
// so names of any length match and a name that merely occurs inside
// another line's model never pulls that line in. At most kMaxModels are
// listed; the rest are counted in notListed.
ModelListing ListModels(const std::vector<std::string>& lines, std::string_view categoryCode,
                        std::string_view manufacturer, std::string_view search);

// The list item that stands for models beyond the cap. It begins with "-",
// so it can never be confirmed, and tells the user to narrow the search.
std::string NotListedNotice(std::size_t notListed);

// The open device list. It stays open between scans until Close. The file
// is read and split once; later scans use those lines for as long as the
// file's size and modification time are unchanged (a changed file is read
// again from its start).
class DeviceListFile {
 public:
  DeviceListFile() = default;
  ~DeviceListFile();
  DeviceListFile(const DeviceListFile&) = delete;
  DeviceListFile& operator=(const DeviceListFile&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // Opens the file for reading; false when it cannot be opened, is not a
  // regular file or is larger than the device-list limit.
  bool Open(const std::string& path);
  void Close();
  // All lines of the file from its start, as ReadListLines gives them
  // (at most the device-list limit of the file is read).
  const std::vector<std::string>& Lines();
  // How many times the file was read and split since it was opened.
  std::size_t Reads() const { return reads_; }
  const std::string& Path() const { return path_; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  std::vector<std::string> lines_;
  bool cached_ = false;
  long long cachedSize_ = -1;
  long long cachedTimeNs_ = -1;
  std::size_t reads_ = 0;
};

}  // namespace app
