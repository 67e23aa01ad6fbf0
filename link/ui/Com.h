#pragma once
// The link object: the small connection window TVi3 (one instance, `Vi3`)
// and, under the names the windows have always used, the supply, pin and
// register primitives of the program's link.
//
// The primitives are static members forwarding to lnk::ProgramLink() (the
// contracts, flushing included, are in link/Link.h), so `Vi3->SetVccPin(40)`
// and `TVi3::SetVccPin(40)` are the same call. Engines below the windows
// take a lnk::Link instead and never use these names.
#include <QWidget>
#include <cstdint>
#include <string>

#include "link/FpgaLoader.h"
#include "link/Link.h"
#include "link/Models.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TVi3 : public QWidget {
  Q_OBJECT

 public:
  explicit TVi3(QWidget* owner = nullptr);  // builds the window, then Connect()
  // Builds the window without connecting (tests that drive Connect themselves).
  struct NoConnect {};
  TVi3(QWidget* owner, NoConnect);
  ~TVi3() override;

  // Controls.
  QLabel* Label1 = nullptr;        // "USB驱动版本:" + version
  QLineEdit* Edit4 = nullptr;      // output field
  QPushButton* Button1 = nullptr;  // "Win版本信息"
  QPushButton* type = nullptr;     // "编程器型号"
  QPushButton* Button2 = nullptr;  // "测试USB负载电流"

  // 1 after a successful identification, else 0 (the program session's).
  static short& Connected;
  // The model found; ModelNone when nothing was identified.
  static ProgrammerModel& Model;

  // Connection: driver check, open, identification, first image, information
  // block, safe state. 1 when a programmer was found and identified.
  int Connect();
  // Asks the programmer for its identification and shows it in Edit4.
  void ShowIdentity();

  // ---- Supplies (controller writes: flush before and after) -------------
  static void SetVppMillivolts(int mV);  // level 0, wait, level; the last 10 ms wait stays queued
  static void SetVccMillivolts(int mV);  // level, wait, flush
  static int SetVppPin(int pin);         // bit 7 kept only where the model keeps it; returns 1
  static int SetVccPin(int pin);         // then OpWait10ms and PinHigh(pin) queued; returns 1
  static void SetGndPin(int pin);        // pseudo pin 100, Quib pin 24, pin 0 releases aux ground
  static int SetVpp2Pin(int pin);        // second Vpp path (12 V first where the model needs it); returns 1
  static void SetClockPin(int pin);      // 19 = 8051 XTAL1, 0 = none
  static void SetCtl18Pin(int pin);
  static void SetPinReleased(int pin, int release);  // release: stop driving; 0: drive again
  static void SetPinPull(int up);        // pull-up (1) or pull-down (0), then flush

  // ---- Queued only ------------------------------------------------------
  static void SetBusDirection(int mask);   // 15 = reset value
  static void WritePort(int port, int value);  // port 0..5
  static void PinHigh(int pin);            // nothing for pin 0
  static void PinLow(int pin);             // nothing for pin 0
  static void ShiftOutBits(int value, int count);
  static void ShiftInBits(int count);      // one reply byte
  static void WriteBusPair(int a, int b);

  // ---- Flushing composites -----------------------------------------------
  static void DriveAllPins(int high);      // pins 1..40, then flush
  static void SetScanMode(int on);
  static void PowerOff();
  static void PowerOnDefaults();
  static void BuildBitReverseAndReset();

  // ---- Reads (end in ReadReply into ReplyBuffer) -------------------------
  static int Query(int op);
  static int ReadPin(int pin);

  // ---- Timing: the programmer times everything with queued waits ---------
  static void DelayMs(int ms);             // does nothing

  // ---- Kept for an older programmer interface; send nothing --------------
  static void LegacyHook();
  static int LegacyReadStatus();
  static void LegacyWriteCommand(int command);
  static int LegacyReadByte();
  static int LegacyReadData();
  static void LegacySetCount(int count);
  static void LegacySetMode(int mode);
  static void LegacySetFlags(int flags);
  static void LegacyShutdown();
  static int LegacySetCrystal(int a, int b);

  // ---- Link checks ---------------------------------------------------------
  static int ReadOverCurrentStatus();      // 1 within limits, 0 on a fault
  // 1 no fault; 0 fault: Vcc and Vpp pins switched off, then the message, ErrorFlag 1.
  static int CheckOverCurrent();
  // The over-current message (shown once the supplies are off).
  static void ShowOverCurrent();
  // 1 contact good or check off; 0 abort (ErrorFlag 1); 2 bad pins ignored.
  static int CheckPinContact(int gndPin, int a, int b, uint64_t pinMask);
  static void PrepareContactScan();
  static void EndContactScan();
  // Mass-production wait: 0 when off or stopped, 1 when the next chip is in place.
  // The wait window installs itself with lnk::SetMassProductionWait
  // (link/ContactOptions.h).
  static int WaitForChipPlaced(int gndPin, int a, int b, uint64_t pinMask);

 public slots:
  void Button1Click();  // system version into Edit4
  void typeClick();     // ShowIdentity
  void Button2Click();  // USB load-current test (link checks)
};

extern TVi3* Vi3;


// ---- Free primitives (the program's link) ------------------------------------
// Controller register write: FlushQueue, 0x0E fn value 0, FlushQueue.
void WriteCtlRegister(int fn, int value);
// FPGA register write of the loaded image: 0x0A reg value, queued.
void WriteFpgaRegister(int reg, int value);
void FpgaLineSet(int n);      // FpgaLines n | 0x80
void FpgaLineClear(int n);    // FpgaLines n
void FpgaAuxLineSet(int n);   // FpgaAuxLines n | 0x80
void FpgaAuxLineClear(int n); // FpgaAuxLines n
void SetPinLevel(int high, int pin);  // level first, then the pin
// Vpp onto a pin: through the Vcc-pin register where the model routes it so.
void RouteVppToPin(int pin);

// Stopwatch on the monotonic clock.
void StartStopwatch();
// "%d.%03d秒" of the milliseconds since StartStopwatch, or "?".
void ElapsedText(std::string& out);

// ---- Shared state (the program session's) ------------------------------------
extern const unsigned char (&BitReverseTable)[256];  // entry i = i with its bits reversed
extern int& VppMillivolts;                  // last level given to SetVppMillivolts
extern int& VccMillivolts;                  // last level given to SetVccMillivolts
extern int32_t& StopwatchStart;             // clock reading of StartStopwatch (ms)
extern int32_t& StopwatchLast;              // last reading taken by ElapsedText

// Socket pin assignment of the current chip (8051 package choice).
extern int& SocketVppPin;
extern int& SocketVccPin;
extern int& SocketGndPin;
extern uint32_t& SocketPinMaskLow;
extern uint32_t& SocketPinMaskHigh;

// First 16 characters of the identification reply, zero-terminated.
extern char (&IdTextBuffer)[32];
// Image information block read at connection ('i' first), else all zero.
extern unsigned char (&FpgaInfoBlock)[64];

// ---- Link checks' shared state and helpers ------------------------------------
extern int& UsbPowerLevel;      // -1 until measured, then 0..10
extern int64_t& LoadTestLastTick;  // monotonic ms at the start of the last load test; 0 = none
// One contact scan; leaves the six pin-state bytes at the start of ReplyBuffer.
void ScanPinStates(int gndPin);
void ScanPinStatesVccOnly(int gndPin);
