// Connection and identification of the programmer (see Connection.h).
#include "link/Connection.h"

#include <sys/utsname.h>

#include <cstring>

#include "link/FpgaLoader.h"
#include "link/Link.h"
#include "link/LinkTexts.h"
#include "link/Transport.h"
#include "platform/Messages.h"
#include "proto/Commands.h"
#include "proto/Transport.h"

char (&IdTextBuffer)[32] = lnk::ProgramSession().idText;
unsigned char (&FpgaInfoBlock)[64] = lnk::ProgramSession().infoBlock;

namespace lnk {
namespace {

constexpr int kIdentifyTries = 3;
constexpr int kReplyBytes = 64;

TransportFactory& Factory() {
  static TransportFactory factory;
  return factory;
}

// One identification exchange: the 64-byte reply, or a count below 64.
int RequestIdentification(Link& link, uint8_t* reply) {
  link.WriteCtlRegister(CtlIdentify, 0);
  link.QueueCmd1(OpSendReply);
  link.FlushQueue();
  return link.UsbBulkRead(std::span<uint8_t>(reply, kReplyBytes));
}

// The identification text as shown: at most 16 characters, up to a zero byte.
std::string IdentityText(const uint8_t* reply) {
  size_t n = 0;
  while (n < 16 && reply[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(reply), n);
}

}  // namespace

void SetTransportFactory(TransportFactory factory) { Factory() = std::move(factory); }

int ConnectProgrammer(std::string* driverLabel) {
  Link& link = ProgramLink();
  Session& s = link.session();
  s.connected = 0;

  // The transport is chosen once, by the factory the program installed.
  if (!CurrentTransport() && Factory()) {
    std::string error;
    InstallTransport(Factory()(&error));
    if (!error.empty()) platform::ShowMessageBox(error);
  }

  int driver = CheckUsbDriver();
  if (driverLabel) *driverLabel = std::string(kDriverVersionText) + std::to_string(UsbDriverVersion);
  if (driver == 1) {
    // InstallUsbDriver shows how to grant access; it runs nothing.
    if (platform::AskYesCancel(kLoadDriverQuestion)) InstallUsbDriver();
  } else if (driver == 2) {
    platform::ShowMessageBox(kDriverChangedText);
  }

  IdTextBuffer[0] = 0;
  if (OpenProgrammer() == 0) {
    // A programmer that is there but may not be opened: say what to do.
    std::string problem = CurrentTransport() ? CurrentTransport()->openProblem() : std::string();
    platform::ShowMessageBox(problem.empty() ? std::string(kCannotOpenText) : kCannotOpenText + ("\n\n" + problem));
    return 0;
  }
  // A newly opened programmer has an empty FPGA.
  ForgetLoadedImage();

  // The reply is read directly: a missing answer here is a connection
  // error, not a stop.
  bool answered = false;
  for (int attempt = 0; attempt < kIdentifyTries && !answered; ++attempt) {
    std::memset(s.reply, 0, kReplyBytes);
    int got = RequestIdentification(link, s.reply);
    answered = got == kReplyBytes && s.reply[0] == 'k';
  }
  if (!answered) {
    platform::ShowMessageBox(kReadFailedText);
    return 0;
  }

  ProgrammerModel model =
      IdentifyModel(std::string_view(reinterpret_cast<const char*>(s.reply), kReplyBytes));
  if (model == ModelNone) {
    s.model = ModelNone;
    platform::ShowMessageBox(kWrongModelText);
    return 0;
  }
  s.model = model;
  s.connected = 1;
  std::string id = IdentityText(s.reply);
  std::memset(s.idText, 0, sizeof s.idText);
  std::memcpy(s.idText, id.data(), id.size());

  // First image, information block and safe state. A link failure here ends
  // this part of start-up with its message; the programmer stays identified.
  const std::optional<std::string> failure = link.Guarded([&] {
    const ModelTraits& t = Traits(model);
    if (t.firstImage[0] != 0) link.LoadFpgaImage(t.firstImage);  // nothing on a model without FPGA

    link.QueueCmd1(OpImageInfo);
    link.QueueCmd1(OpSendReply);
    link.FlushQueue();
    std::memset(s.infoBlock, 0, sizeof s.infoBlock);
    int got = link.UsbBulkRead(std::span<uint8_t>(s.infoBlock, kReplyBytes));
    // Kept only when a whole block came and it is one ('i' first).
    if (got != kReplyBytes || s.infoBlock[0] != 'i') std::memset(s.infoBlock, 0, sizeof s.infoBlock);

    link.SetScanMode(1);
    link.SetVppMillivolts(0);
    link.SetVccMillivolts(0);
    link.SetGndPin(0);
    link.SetVppPin(0);
    link.SetVccPin(0);
    link.FlushQueue();
  }, JobStart::Continue);
  if (failure) {
    s.errorFlag = 1;
    platform::ShowMessageBox(*failure);
  }
  return 1;
}

std::optional<std::string> ReadIdentityText() {
  uint8_t reply[kReplyBytes] = {};
  int got = RequestIdentification(ProgramLink(), reply);
  if (got != kReplyBytes) return std::nullopt;
  return IdentityText(reply);
}

std::string SystemVersionText() {
  struct utsname name {};
  if (uname(&name) != 0) return "?";
  return std::string(name.sysname) + " " + name.release;
}

}  // namespace lnk
