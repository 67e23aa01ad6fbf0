// The names the program has always used for the link's state, as
// references into the program's link session, and the queue functions over
// the program's link.
#include "link/ErrorFlag.h"
#include "link/ContactOptions.h"
#include "link/Queue.h"
#include "platform/Messages.h"
#include "proto/Transport.h"

namespace {
lnk::Session& S() { return lnk::ProgramSession(); }
lnk::Link& L() { return lnk::ProgramLink(); }
}  // namespace

int& ErrorFlag = S().errorFlag;
uint8_t (&CommandQueue)[kCommandQueueSize] = S().queue;
int& CommandQueueLength = S().queueLength;
uint8_t (&ReplyBuffer)[kReplyBufferSize] = S().reply;

uint8_t QueueCmd1(uint8_t op) { return L().QueueCmd1(op); }
void QueueCmd2(uint8_t op, uint8_t a) { L().QueueCmd2(op, a); }
uint8_t QueueCmd3(uint8_t op, uint8_t a, uint8_t b) { return L().QueueCmd3(op, a, b); }
void QueueCmd4(uint8_t op, uint8_t a, uint8_t b, uint8_t c) { L().QueueCmd4(op, a, b, c); }
void FlushQueue() { L().FlushQueue(); }
uint8_t ReadReply(std::span<uint8_t> dest) { return L().ReadReply(dest); }
uint8_t ReadReply() { return L().ReadReply(); }
uint8_t ReadBlock256(std::span<uint8_t> dest) { return L().ReadBlock256(dest); }
int UsbBulkWrite(std::span<const uint8_t> data) { return L().UsbBulkWrite(data); }
int UsbBulkRead(std::span<uint8_t> dest) { return L().UsbBulkRead(dest); }

namespace lnk {

Link& ProgramLink() {
  static Link* link = new Link(ProgramSession());
  return *link;
}

void ReadRawBlock(std::span<uint8_t> dest, std::size_t length) { L().ReadRawBlock(dest, length); }

bool RunGuarded(const std::function<void()>& operation, JobStart start) {
  const std::optional<std::string> failure = L().Guarded(operation, start);
  if (!failure) return true;
  ErrorFlag = 1;
  platform::ShowMessageBox(*failure);
  return false;
}

void SetLinkFailureHook(std::function<void()> hook) { S().failureHook = std::move(hook); }

void DiscardQueue() { L().DiscardQueue(); }

}  // namespace lnk

namespace lnk {

void SetProgramContactOptions(std::function<ContactOptions()> source) {
  S().programContactOptions = std::move(source);
}
void SetContactOptionsSource(std::function<ContactOptions()> source) { S().contactOptions = std::move(source); }
ContactOptions CurrentContactOptions() { return L().CurrentContactOptions(); }
void SetMassProductionWait(MassProductionWait wait) { S().massProductionWait = std::move(wait); }
const MassProductionWait& CurrentMassProductionWait() { return S().massProductionWait; }

}  // namespace lnk
