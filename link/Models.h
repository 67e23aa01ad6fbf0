#pragma once
// The programmer models and everything that differs between them as data.
//
// The nine models differ mostly by what they are (socket size, FPGA or none,
// image folder, how the image loader talks to them, how the pull of the
// socket pins is switched, how many status bytes they report ...). All of
// that lives in ONE table indexed by ProgrammerModel, so that a question such
// as "does this model keep bit 7 of the Vpp pin?" is a look-up, not a chain
// of comparisons spread over the program. The few places where the models
// really behave differently are small functions chosen by a trait.
//
// Plain C++, no Qt: the simulator and the tests use it too.
#include <cstddef>
#include <string_view>

// Ordered: code compares models by equality and by order (Drux and later).
enum ProgrammerModel : int {
  ModelNone = 0,  // no programmer, or one whose identification matched nothing
  ModelWux = 1,
  ModelWerl = 2,
  ModelXafo = 3,
  ModelYomi = 4,
  ModelZeph = 5,
  ModelQuib = 6,
  ModelDrux = 7,
  ModelSarn = 8,
  ModelPelt = 9,
};
inline constexpr int ProgrammerModelCount = 10;  // ModelNone included

namespace lnk {

// How the FPGA image loader talks to a model.
enum class LoaderKind {
  None,     // no FPGA (Wux) or no programmer: loading does nothing
  Cached,   // Yomi, Zeph, Drux, Sarn, Pelt: status after the start command,
            // the image last loaded is remembered and not sent again
  Checked,  // Werl, Xafo, Quib: no status after start, status after done,
            // every call loads
};

// Where the pull-up / pull-down of the socket pins is switched.
enum class PullControl {
  Controller,    // controller register CtlPullUp
  FpgaRegister,  // FPGA register FpgaPull of the base image (0 up, 4 down)
};

// The USB load-current test of the connection window.
enum class LoadTestKind {
  None,    // no programmer
  Levels,  // Vpp levels against a test load, result in UsbPowerLevel
  Pins,    // pins driven low one by one against 16 V (asks for an empty socket)
  Fixed,   // not measured: level 10, "10级，OK"
};

// How the pin-contact scan raises the chip's ground pin.
enum class ContactForm {
  None,           // no contact check (Wux)
  FpgaPull,       // FPGA pull register 0x0C around the scan (Werl, Xafo, Quib)
  TestLoadPulse,  // 5 V on Vpp and a 1 ms test-load pulse (Yomi, Zeph, Drux, Pelt)
  VccOnly,        // everything through the Vcc driver (Sarn)
};

struct ModelTraits {
  ProgrammerModel model;
  const char* name;            // "Zeph"
  const char* idText;          // identification text the model answers with
  int socketPins;              // pins of the ZIF socket: 40 or 48
  bool hasFpga;
  const char* imageFolder;     // "BLib", "BLib2", "BLib3"; "" without FPGA
  LoaderKind loader;
  int maxConfigPackets;        // 64-byte configuration packets per image
  const char* firstImage;      // loaded at connection ("" = none)
  PullControl pull;
  int statusBytes;             // bytes of CtlStatus that carry "current within limit"
  bool overCurrentSwitchesOff; // the check itself switches Vpp and Vcc pins off on a fault
  LoadTestKind loadTest;
  ContactForm contact;
  bool selfTest;               // runs the programmer self test (and shows the supply level)
  int badPinDrawPins;          // pins drawn by the bad-pin dialog: 40 or 48
  bool badPinRotated;          // bad-pin drawing turned by 180 degrees
  const char* placeFolder;     // placement pictures: "Place" or "Place2"
  bool placeMirrored;          // placement drawing upside down
  bool vppPinKeepsBit7;        // CtlVppPin keeps bit 7 (else it is cleared)
  bool vccPinBit7RoutesVpp;    // CtlVccPin with bit 7 routes Vpp to the pin
  bool gndPinBit7AddsGround;   // CtlGndPin with bit 7 adds a second ground pin
  bool gnd100IsPair;           // pseudo ground pin 100 = socket pins 11 and 30
  bool gnd24ThroughFpga;       // socket pin 24 grounded by FPGA aux line 6
  bool vpp2RaisesVpp;          // second Vpp path first sets Vpp to 12 V
  const char* settingsFile;    // "kivzeph.cfg"; "" = keeps no settings file
  const char* deviceList;      // "devicezeph.lst"
};

// The row of a model; any value outside the enumeration gives ModelNone's row.
const ModelTraits& Traits(ProgrammerModel model);
const ModelTraits& Traits(int model);

// All rows, ModelNone first (for table checks).
const ModelTraits* AllTraits(size_t* count);

// Identification: the model whose text starts the reply, tried in the order
// that keeps "kivxafo+" (a Yomi) ahead of "kivxafo"; ModelNone when none
// matches. The reply is the 64-byte identification packet.
ProgrammerModel IdentifyModel(std::string_view reply);

// Pseudo ground pins: values of a ground pin that name no single socket pin.
inline constexpr int GndPinPair11And30 = 100;  // pins 11 and 30 (Drux and later)
inline constexpr int GndPinRaise13 = 101;      // contact scan: ground raised on pin 13
bool IsPseudoGndPin(int pin);

// Model name for the MARLIX_PROGRAMMER variable and for messages
// ("Zeph" -> ModelZeph, without regard to case); ModelNone when unknown.
ProgrammerModel ModelFromName(std::string_view name);

}  // namespace lnk
