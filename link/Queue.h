#pragma once
// The command queue: the only way bytes reach the programmer.
//
// Callers append commands of 1 to 4 bytes (and the raw data bytes some
// commands carry) to CommandQueue, then FlushQueue sends the whole queue as
// one bulk write. Read commands make the programmer collect reply bytes;
// ReadReply queues OpSendReply, flushes and reads the 64-byte reply packet.
//
// The packet rule: the programmer decodes each 64-byte packet by itself, so a
// command of 2 to 4 bytes never straddles a packet boundary; 00h filler
// (OpNop) is appended in front of it when it would. One-byte appends are
// never padded. At most 65,535 bytes are queued, so every queue fits in one
// transfer.
//
// Link failures (full queue, failed write, short reply, short raw block) end
// the current operation, not the process: they throw lnk::LinkError with the
// text the user sees; the window handler that started the operation runs it
// through lnk::RunGuarded, which shows the text, sets ErrorFlag to 1 and
// returns false. The data buffer is left as it is.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>

constexpr int kCommandQueueSize = 65536;     // bytes of CommandQueue
constexpr int kCommandQueueLimit = 65535;    // at most this many queued (one transfer)
constexpr int kReplyBufferSize = 524288;     // bytes of ReplyBuffer
constexpr int kReplySize = 64;               // one reply packet

extern uint8_t CommandQueue[kCommandQueueSize];
extern int CommandQueueLength;
extern uint8_t ReplyBuffer[kReplyBufferSize];

// Append a command. QueueCmd1 appends at the current position (commands
// without operands and raw data bytes); QueueCmd2..4 first pad with 00h so
// the command stays inside its 64-byte packet. A full queue throws
// LinkError("usb buffer fill!") and queues nothing.
uint8_t QueueCmd1(uint8_t op);
void QueueCmd2(uint8_t op, uint8_t a);
uint8_t QueueCmd3(uint8_t op, uint8_t a, uint8_t b);
void QueueCmd4(uint8_t op, uint8_t a, uint8_t b, uint8_t c);

// Sends the queued bytes as one bulk write and empties the queue (also when
// the write fails). An empty queue sends nothing. A failed or short write
// throws LinkError("Write USB bad!") once a programmer was ever attached;
// with no programmer since start the bytes are dropped quietly (the
// not-connected case: the first read then reports the missing programmer).
void FlushQueue();

// Queues OpSendReply, flushes and reads exactly one 64-byte reply into
// dest[0..63] (dest must hold at least 64 bytes). Returns dest[0]. A short or
// missing reply throws LinkError("Read USB bad!").
uint8_t ReadReply(std::span<uint8_t> dest);
uint8_t ReadReply();  // into ReplyBuffer

// Queues OpReadBlock256, flushes and reads exactly 256 bytes into dest
// (at least 256 bytes). Returns dest[0]. Short: LinkError("Read bad").
uint8_t ReadBlock256(std::span<uint8_t> dest);

// The raw bulk transfers (pipe 02h / 82h, 1,000 ms). They return the count
// transferred, 0 on failure, and throw nothing: callers that check the count
// themselves use them. With no transport they return 0.
int UsbBulkWrite(std::span<const uint8_t> data);
int UsbBulkRead(std::span<uint8_t> dest);

// Our link helpers live in namespace lnk: a namespace named "link" cannot
// exist beside POSIX link(2), which the standard headers declare.
namespace lnk {

// A failure of the link to the programmer. what() is the text shown to the
// user ("Read USB bad!", "usb buffer fill!", "Read bad", "Write USB bad!").
class LinkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Messages of the link failures.
inline constexpr const char* kQueueFullText = "usb buffer fill!";
inline constexpr const char* kShortReplyText = "Read USB bad!";
inline constexpr const char* kShortBlockText = "Read bad";
inline constexpr const char* kWriteFailedText = "Write USB bad!";

// Raw block read after a command that makes the image stream a block
// (BusReadBlock1K, MemReadBlock1K: 1,024 bytes; MemReadBlocks n: n x 64;
// OpReadBlock256: 256). Reads exactly `length` bytes into dest[0..length-1];
// dest must hold them (else std::out_of_range, nothing read). A short block
// throws LinkError("Read bad"). No OpSendReply is queued for raw blocks.
void ReadRawBlock(std::span<uint8_t> dest, std::size_t length);
inline void ReadRawBlock(std::span<uint8_t> dest) { ReadRawBlock(dest, dest.size()); }
inline void ReadBlock1K(std::span<uint8_t> dest) { ReadRawBlock(dest, 1024); }
inline void ReadBlocks64(std::span<uint8_t> dest, int n) { ReadRawBlock(dest, std::size_t(n) * 64); }

// A checked window into a larger buffer (DataBuffer, ReplyBuffer, a local
// array): `length` bytes from `offset`. Throws std::out_of_range when the
// window does not lie inside the buffer, so an address from a file or a
// device list can never send a block read outside it.
std::span<uint8_t> Window(std::span<uint8_t> whole, std::size_t offset, std::size_t length);

// Runs one operation of a window handler. A LinkError (or any other
// std::exception) that ends it is shown through the dialog seam
// (ShowMessageBox with its text), ErrorFlag is set to 1, the queue is
// emptied, what the programmer still had to send is drained and the failure
// hook runs; returns false then, true when the operation ran to its end.
// Exceptions never cross the event loop.
bool RunGuarded(const std::function<void()>& operation);

// Called by RunGuarded after a failure (the connection code installs a
// best-effort "supplies off"); a failure inside the hook is swallowed.
void SetLinkFailureHook(std::function<void()> hook);

// Empties the queue without sending it.
void DiscardQueue();

}  // namespace lnk
