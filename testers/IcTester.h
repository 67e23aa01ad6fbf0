#pragma once
// The logic-IC tester's work without its window: the library in use, the
// vector apply on the image "ictest.bit", the test of one type, the test
// button's operation and the automatic search, over a job (the link, the
// status line, option text "supply" with the supply item's text). The
// window (testers/ui/ICTest.h) derives from it and shows what the hooks
// report; tests drive it directly.
//
// The image: ports 2, 1, 3 take the middle, low and high byte of a drive
// group, FPGA register 15h := FFh applies them to the socket, and samples
// 4, 3, 2 read the high, middle and low byte of the pins back.
//
// Both buttons' operations run the operation skeleton: a link failure ends
// them with its text, and the supply goes off the chip at every end. A chip
// that fails is the tester's answer, not a failed operation.
#include <cstdint>
#include <string>
#include <vector>

#include "families/common/Engine.h"
#include "testers/IcLibrary.h"

namespace testers {

// Texts of the tester.
inline constexpr const char* kMissingLibraryText = "缺库文件";
inline constexpr const char* kNotConnectedText = "连接出错!";
inline constexpr const char* kGoodText = "好!";
inline constexpr const char* kBadText = "坏!!!";
inline constexpr const char* kNothingFoundText = "查不到!";
inline constexpr const char* kFoundOneText = "查找到了一个型号!";
inline constexpr const char* kFoundManyFormat = "查找到了%d个逻辑相同的型号";
inline constexpr const char* kStoppedText = "已终止";

// The supply items of the window; the 4.2 V item sets 4400 mV.
struct SupplyItem {
  const char* text;
  int millivolts;
};
inline constexpr SupplyItem kSupplyItems[] = {
    {"测试电压=5.0V", 5000}, {"测试电压=4.2V", 4400}, {"测试电压=3.3V", 3300}, {"测试电压=2.5V", 2500}};
// The level of an item's text, -1 for any other text (the level stays).
int SupplyMillivoltsOfText(const std::string& text);

inline constexpr uint8_t kApplyRegister = 0x15;
inline constexpr int kFlushAbove = 0x8000;  // queued bytes before a flush between vectors
inline constexpr int kSearchStartVccPin = 27;
inline constexpr const char* kImage = "ictest.bit";
// The option with the supply item's text.
inline constexpr const char* kSupplyOption = "supply";
// A run asks whether to stop after this many vectors (and before each type
// of a search): a loop vector may repeat two vectors up to FFFFh times.
inline constexpr int kStopCheckVectors = 64;

class IcTester {
 public:
  virtual ~IcTester() = default;

  // ---- The library in use ---------------------------------------------------
  std::vector<uint8_t> LibraryImage;  // the file, vectors converted
  std::vector<IcTypeEntry> Types;     // index in library order
  int TypeCount = 0;
  int LibrarySeries = 0;              // series whose names the index shows
  int SelectedType = 0;               // the type the test button tests
  int VectorCounter = 0;              // vectors applied in the current type test
  int FailingVector = -1;             // vector index of the last mismatch, -1 = none
  bool Stopped = false;               // the last run was stopped by the user

  // Loads the library file of a series from the program directory (found
  // without regard to case). A missing file: "缺库文件"; a refused file: its
  // message; either way the library in use stays. True when loaded: the
  // list then shows the type the test button tests (SelectedType, type 0
  // outside the library) chosen and its name.
  bool LoadLibrary(const std::string& fileName, int series);
  // Name of type k of the library in use ("" outside it).
  std::string TypeName(int k) const;

  // ---- Vectors and types -------------------------------------------------------
  // Applies vector i of the record at `position`: 1 pass, 0 fail (also for a
  // vector outside the image). Every 16 vectors the count goes to the
  // status line.
  int ApplyVector(family::Job& job, int position, int vectorIndex);
  // Tests type k: 1 pass, 0 fail (a type without vectors, or outside the
  // library, fails at once; a stopped run fails and sets Stopped).
  int TestType(family::Job& job, int k);
  // The Vcc-pin register to 0 alone (no wait, no pin drive): the supply
  // off its pin. Raising it is family::RaiseVcc's.
  static void VccPinRegisterOff(lnk::Link& link);

  // ---- The window's operations ------------------------------------------------
  // Set-up: supplies to their defaults; without a programmer "连接出错!" and
  // Refused; else "OK ", the image, Vpp 0, Vcc 5 V.
  family::Result Setup(family::Job& job);
  // The test button: the result line cleared, supply level, socket
  // prepared, the type's supply, the test, "好!" with a beep or "坏!!!"
  // naming the failing vector.
  family::Result TestSelected(family::Job& job);
  // The search: the result line cleared, supply level, socket prepared,
  // every type of the library in order, the result texts.
  family::Result Search(family::Job& job);
  // The end of both: supply off the chip, pins high.
  static void SwitchOff(lnk::Link& link);

  // The type the test button takes: SelectedType, or 0 outside the library.
  int TypeToTest() const;

 protected:
  // ---- What the window shows ---------------------------------------------------
  virtual void ShowMessageText(const std::string& text) {}  // Message outside an operation (the library load)
  virtual void TypeListChanged() {}                        // ListBox1 := the names
  virtual void SearchListCleared() {}                      // ListBox2 cleared
  virtual void SearchListAdd(const std::string& name) {}   // ListBox2 += name
  virtual void NumberText(const std::string& text) {}      // Number := text
  virtual void TypeListSelect(int k) {}                    // ListBox1's ItemIndex := k
  virtual void Beep();

  // Asked during a run every kStopCheckVectors vectors and before each type
  // of a search: true ends the run (the window lets the user stop it).
  virtual bool StopRequested() { return false; }
 private:
  // The supply level of the text (when it names one of the items).
  static void SetSupplyLevel(lnk::Link& link, const std::string& supplyText);
  void TestSelectedPowerUp(family::Job& job);
  void TestSelectedWork(family::Job& job);
  void SearchPowerUp(family::Job& job);
  void SearchWork(family::Job& job);
  // Counts applied vectors; true when the run is to stop.
  bool CheckStop(int vectors);
  int sinceStopCheck_ = 0;
};

}  // namespace testers
