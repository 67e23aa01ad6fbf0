#pragma once
// The command queue under the names the program has always used: the queue,
// its length and the reply buffer of the program's link session, and the
// queue functions over the program's link (link/Link.h has the contracts).
// Code below the windows takes a lnk::Link instead.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "link/Link.h"

using lnk::kCommandQueueLimit;
using lnk::kCommandQueueSize;
using lnk::kReplyBufferSize;
using lnk::kReplySize;

extern uint8_t (&CommandQueue)[kCommandQueueSize];
extern int& CommandQueueLength;
extern uint8_t (&ReplyBuffer)[kReplyBufferSize];

uint8_t QueueCmd1(uint8_t op);
void QueueCmd2(uint8_t op, uint8_t a);
uint8_t QueueCmd3(uint8_t op, uint8_t a, uint8_t b);
void QueueCmd4(uint8_t op, uint8_t a, uint8_t b, uint8_t c);
void FlushQueue();
uint8_t ReadReply(std::span<uint8_t> dest);
uint8_t ReadReply();  // into ReplyBuffer
uint8_t ReadBlock256(std::span<uint8_t> dest);
int UsbBulkWrite(std::span<const uint8_t> data);
int UsbBulkRead(std::span<uint8_t> dest);

namespace lnk {

void ReadRawBlock(std::span<uint8_t> dest, std::size_t length);
inline void ReadRawBlock(std::span<uint8_t> dest) { ReadRawBlock(dest, dest.size()); }
inline void ReadBlock1K(std::span<uint8_t> dest) { ReadRawBlock(dest, 1024); }
inline void ReadBlocks64(std::span<uint8_t> dest, int n) { ReadRawBlock(dest, std::size_t(n) * 64); }

// Runs one job of a handler on the program's link: a job of its own, from
// what a fresh programmer has, unless `start` says it goes on from the
// state the programmer is in (the connection's) (Link::Guarded). A failure
// that ends it is shown (ShowMessageBox with its text) after the queue was
// emptied, the programmer drained and the failure hook (supplies off) run;
// ErrorFlag := 1 and false then, true when the operation ran to its end.
// Exceptions never cross the event loop.
bool RunGuarded(const std::function<void()>& operation, JobStart start = JobStart::Fresh);

// The failure hook of the program's session.
void SetLinkFailureHook(std::function<void()> hook);

// Empties the program's queue without sending it.
void DiscardQueue();

}  // namespace lnk
