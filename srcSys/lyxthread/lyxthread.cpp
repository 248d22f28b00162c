// Hand-held link threads: the command loop, each command's rounds against the link
// library, the initial-code exchange and the session check after a boot or connect.
#include "srcSys/lyxthread/lyxthread.h"

#include <cstring>

#include "common/byteorder.h"
#include "platform/include/lyx.h"
#include "platform/include/si.h"

// Runs one worker thread per controller port, which takes command numbers from a one-slot queue
// and repeats short rounds until the command ends, is cancelled or runs out of time. Each round
// tells the loop in LyxThreadMain to go on at once, to sleep first or to stop, and the outcome is
// left in `result` and `isConnected`. A boot or connect ends by reading the hand-held's context
// and calling the open callback. OpenCallback compares that context with this side's record, then
// either checks the session itself or posts a follow-up command to the same queue.
LyxThreadParam Param[LYX_THREAD_CHANS];
u8 LyxContext[LYX_THREAD_CHANS][LYX_CTX_SIZE];
LyxThreadAlarm LyxAlarm[LYX_THREAD_CHANS];
u32 HostID;
DVDDiskID* DiskId;
alignas(32) u8 ThreadStack[LYX_THREAD_CHANS * LYX_THREAD_STACK_SIZE];
OSThread Thread[LYX_THREAD_CHANS];

namespace {

constexpr u8 kFlags = LYX_STATUS_FLAGS;

enum class Round { kAgain, kRetry, kDone };  // loop at once, sleep 15 ms, command over

// Progress of one command across its rounds. `step` survives a retry, so a dialogue resumes at the
// word it had reached, and `cmd` can change from boot to connect on the way.
struct Command {
  u32 cmd;
  s32 step;
  s32 lastBoot;  // result of command 7's last boot attempt
};

bool flagsSet(u8 status) { return (status & kFlags) == kFlags; }
// Only the send bit may differ; any other bit outside the flags fails the test.
bool exactlyReady(u8 status) { return (status & ~LYX_STATUS_SEND & 0xFF) == kFlags; }

// Four characters read as one big-endian word: "ABCD" gives 0x41424344. Without a disk id the code
// is 0.
u32 gameCode() { return DiskId ? be32(reinterpret_cast<const u8*>(DiskId->gameName)) : 0; }

s32 getStatus(LyxThreadParam* p) { return LYXGetStatus(p->chan, &p->status); }
bool statusIs(LyxThreadParam* p, u8 want) { return getStatus(p) == LYX_READY && p->status == want; }

// The return value tells only whether the transfer worked. The hand-held's state lands in
// `status`, which callers test separately.
s32 writeWord(LyxThreadParam* p, u32 w) {
  u8 b[4];
  putBe32(b, w);
  return LYXWrite(p->chan, b, &p->status);
}

// A round can also fail after a good transfer, when the status is wrong; `code` is then LYX_READY
// and LYX_RESULT_CANCEL is stored in its place.
Round errorEnd(LyxThreadParam* p, s32 code) {
  p->result = static_cast<u8>(code != LYX_READY ? code : LYX_RESULT_CANCEL);
  p->isConnected = 0;
  return Round::kDone;
}

// Must not wait: OpenCallback posts from the thread that empties this queue, so blocking on a full
// slot would never end. If the slot is taken, the command is dropped.
void post(LyxThreadParam* p, u32 cmd) {
  OSSendMessage(&p->mq, reinterpret_cast<OSMessage>(static_cast<uintptr_t>(cmd)), OS_MESSAGE_NOBLOCK);
}

// Sleeps 15 ms: the alarm is armed and the thread suspended with interrupts disabled, so
// that the alarm cannot come before the suspension.
void retrySleep(LyxThreadParam* p) {
  LyxThreadAlarm& a = LyxAlarm[p->chan];
  const BOOL level = OSDisableInterrupts();
  a.thread = OSGetCurrentThread();
  OSSetAlarm(&a.alarm, OSMillisecondsToTicks(15), LyxThreadAlarmHandler);
  // The thread stops inside this call and restores the interrupt level only after the alarm has
  // resumed it.
  OSSuspendThread(a.thread);
  OSRestoreInterrupts(level);
}

// After a boot or reset: the hand-held's initial code, the game code back, its context.
Round initialCodeExchange(LyxThreadParam* p, u32 cmd) {
  u8 b[4];
  // No step is kept here: after a retry the whole exchange starts again, behind a new boot attempt
  // or reset.
  if (!statusIs(p, 0x28) || LYXRead(p->chan, b, &p->status) != LYX_READY) return Round::kRetry;
  p->initialCodeRecv = be32(b);
  p->initialCodeRecvDone = 1;
  if (p->initialCodeRecv != gameCode() && p->initialCodeRecv != LYX_CODE_ACCEPTED) return Round::kRetry;
  if (p->initialCodeRecv == gameCode()) p->showJbResult = 0;
  if (!statusIs(p, 0x20) || writeWord(p, gameCode()) != LYX_READY) return Round::kRetry;
  if (!statusIs(p, 0x30)) return Round::kRetry;
  if (writeWord(p, LYX_WORD_CONTEXT_REQUEST) != LYX_READY || !flagsSet(p->status)) return Round::kRetry;
  // Eight words fill the 32-byte record; the word for i = 2 lands at offset 8, the session id.
  for (int i = 0; i < 8; ++i) {
    if (!statusIs(p, 0x38) || LYXRead(p->chan, p->lyxContextRecv + 4 * i, &p->status) != LYX_READY ||
        !flagsSet(p->status)) {
      return Round::kRetry;
    }
  }
  // The command counts as done whatever the callback decides; the callback is what sets `result`
  // and `isConnected`.
  p->openCallback(p, cmd);
  return Round::kDone;
}

// Step 0 sends the start word, steps 1 to 8 send our record and steps 9 to 16 read the
// hand-held's. Step 3 sends bytes 8 to 11, the session id, and step 11 reads the same bytes of the
// other record.
Round contextExchange(LyxThreadParam* p, Command& c) {
  s32 r = getStatus(p);
  if (r != LYX_READY || !flagsSet(p->status)) return errorEnd(p, r);
  if (c.step <= 8) {
    // The previous word has not been taken yet; the step stays, so the same word is tried after
    // the sleep.
    if (p->status & LYX_STATUS_SEND) return Round::kRetry;
    const u32 w = c.step == 0 ? LYX_WORD_CONTEXT_START : be32(LyxContext[p->chan] + 4 * (c.step - 1));
    r = writeWord(p, w);
    if (r != LYX_READY || !flagsSet(p->status)) return errorEnd(p, r);
    ++c.step;
    return Round::kAgain;
  }
  if (!(p->status & LYX_STATUS_RECV)) return Round::kRetry;
  r = LYXRead(p->chan, p->lyxContextRecv + 4 * (c.step - 9), &p->status);
  if (r != LYX_READY || !flagsSet(p->status)) return errorEnd(p, r);
  if (++c.step < 17) return Round::kAgain;
  p->isConnected = 1;
  p->result = LYX_RESULT_OK;
  return Round::kDone;
}

// Step 0 announces the exchange, steps 1 to 8 read the packet, 9 to 16 send ours, and step 17 only
// confirms that the last word was taken before the input is declared valid.
Round exchange(LyxThreadParam* p, Command& c) {
  s32 r;
  if (c.step == 0) {
    if (!p->isConnected) {
      p->result = LYX_RESULT_TIMEOUT;
      return Round::kDone;
    }
    r = writeWord(p, LYX_WORD_EXCHANGE);
    if (r != LYX_READY || !exactlyReady(p->status)) return errorEnd(p, r);
    c.step = 1;
    return Round::kAgain;
  }
  r = getStatus(p);
  if (r != LYX_READY) return errorEnd(p, r);
  if (c.step <= 8) {  // the hand-held's packet
    if (!flagsSet(p->status)) return errorEnd(p, r);
    if ((p->status & (LYX_STATUS_RECV | LYX_STATUS_SEND)) != LYX_STATUS_RECV) return Round::kRetry;
    r = LYXRead(p->chan, p->recvBuffer + 4 * (c.step - 1), &p->status);
    if (r != LYX_READY) return errorEnd(p, r);
    ++c.step;
    return Round::kAgain;
  }
  // Ours, once the hand-held has taken each word.
  if (!exactlyReady(p->status)) return errorEnd(p, r);
  // After the test above only the send bit can be left over, so this waits for the hand-held to
  // take our word.
  if (p->status != kFlags) return Round::kRetry;
  if (c.step <= 16) {
    u8* w = p->sendBuffer + 4 * (c.step - 9);
    r = LYXWrite(p->chan, w, &p->status);
    if (r != LYX_READY || !exactlyReady(p->status)) return errorEnd(p, r);
    ++c.step;
    return Round::kAgain;
  }
  p->inputValid = 1;
  p->result = LYX_RESULT_OK;
  return Round::kDone;
}

Round probe(LyxThreadParam* p) {
  const u32 type = SIProbe(p->chan);
  p->showSiProbeResult = type;
  if (type == SI_ERROR_BUSY) return Round::kRetry;
  if (type == SI_TYPE_HANDHELD) {
    p->usePadType = type;
    p->result = LYX_RESULT_OK;
  } else {
    // No answer or an unknown error keeps the type found earlier. Another device's type is
    // recorded, but still ends as a time-out.
    if (type != SI_ERROR_NO_RESPONSE && type != SI_ERROR_UNKNOWN) p->usePadType = type;
    p->result = LYX_RESULT_TIMEOUT;
  }
  return Round::kDone;
}

Round boot(LyxThreadParam* p, Command& c) {
  const s32 r = LYXLinkBoot(p->chan, 2 * p->chan, 2, p->jbProgramp, p->jbLength, &p->status);
  // Kept for LyxThreadMain, which reports a time-out differently when the program was already
  // running.
  c.lastBoot = r;
  if (r == LYX_READY) {
    u8* ctx = LyxContext[p->chan];
    std::memset(ctx, 0, LYX_CTX_SIZE);
    ctx[LYX_CTX_BOOT_METHOD] = 1;
    ctx[LYX_CTX_BOOT_CHANNEL] = static_cast<u8>(p->chan);
    ctx[LYX_CTX_PORT_FIXED] = 1;
    putBe32(ctx + LYX_CTX_HOST_ID, HostID);
    // The changed command makes LyxThreadMain restart the step count and the time limit before
    // connecting.
    c.cmd = LYX_CMD_CONNECT;
    return Round::kAgain;
  }
  if (r != LYX_BOOT_RUNNING) return Round::kRetry;
  const u8 both = LYX_STATUS_RECV | LYX_STATUS_SEND;
  if ((p->status & both) == both) {
    // A word of an earlier dialogue is still in the way: drop it, unless only the first
    // flag is up (the program is still starting).
    if ((p->status & kFlags) != 0x10) {
      u8 b[4];
      LYXRead(p->chan, b, &p->status);
    }
    return Round::kRetry;
  }
  return initialCodeExchange(p, LYX_CMD_BOOT);
}

Round round(LyxThreadParam* p, Command& c) {
  switch (c.cmd) {
    case LYX_CMD_RESET: p->result = static_cast<u8>(LYXReset(p->chan, &p->status)); return Round::kDone;
    case LYX_CMD_WAIT_GONE:
      // The sense is reversed: a successful reset means the hand-held still answers, so the wait
      // goes on.
      if (LYXReset(p->chan, &p->status) == LYX_READY) return Round::kRetry;
      p->result = LYX_RESULT_OK;
      return Round::kDone;
    case LYX_CMD_CONTEXT_RESET: {
      const s32 r = getStatus(p);
      if (r != LYX_READY) return errorEnd(p, r);
      if (p->status & LYX_STATUS_SEND) return Round::kRetry;
      // The word is written once; later rounds only wait for the send bit to clear.
      if (c.step == 0) {
        const s32 w = writeWord(p, LYX_WORD_CONTEXT_RESET);
        if (w != LYX_READY) return errorEnd(p, w);
        c.step = 1;
        return Round::kAgain;
      }
      p->result = LYX_RESULT_OK;
      return Round::kDone;
    }
    case LYX_CMD_CONTEXT_EXCHANGE: return contextExchange(p, c);
    case LYX_CMD_PROBE: return probe(p);
    case LYX_CMD_BOOT: return boot(p, c);
    case LYX_CMD_CONNECT:
      if (LYXReset(p->chan, &p->status) != LYX_READY) return Round::kRetry;
      return initialCodeExchange(p, LYX_CMD_CONNECT);
    case LYX_CMD_EXCHANGE: return exchange(p, c);
    default:  // 0 and 9 do nothing
      return Round::kDone;
  }
}

void startCommand(LyxThreadParam* p, const Command& c, OSTime* start, OSTime* limit) {
  *start = OSGetTime();
  const bool shortLimit = c.cmd == LYX_CMD_WAIT_GONE || c.cmd == LYX_CMD_CONTEXT_EXCHANGE || c.cmd == LYX_CMD_EXCHANGE;
  *limit = OSMillisecondsToTicks(shortLimit ? 500 : 1000);
  // Relies on the command numbers: 2 to 8 drop the connection, while an exchange (10) needs it and
  // leaves it up.
  if (c.cmd >= LYX_CMD_RESET && c.cmd <= LYX_CMD_CONNECT) p->isConnected = 0;
  if (c.cmd >= LYX_CMD_PROBE && c.cmd <= LYX_CMD_CONNECT) {
    p->showJbResult = 1;
    p->initialCodeRecvDone = 0;
  }
}

// Session id check: `continuing` agrees on a new id, otherwise the received one is only
// written and echoed. Any failure leaves the connection down (result 3).
void sessionCheck(LyxThreadParam* p, u32 receivedId, bool continuing) {
  u8* ctx = LyxContext[p->chan];
  if (!statusIs(p, 0x30)) return;
  const u32 id = continuing ? OSGetTick() : receivedId;
  // Stored before the hand-held has confirmed it. If the echo fails, `sessionIdB` still holds the
  // former id, and OpenCallback accepts either of the two next time.
  if (continuing) putBe32(ctx + LYX_CTX_SESSION_ID, id);
  if (writeWord(p, id) != LYX_READY || !flagsSet(p->status)) return;
  if (!statusIs(p, 0x38)) return;
  u8 echo[4];
  // Without `continuing` the echo is read just to take it off the link; the connection stays down.
  if (LYXRead(p->chan, echo, &p->status) != LYX_READY || !continuing) return;
  if (be32(echo) == id && flagsSet(p->status)) {
    p->sessionIdB = id;
    p->isConnected = 1;
    p->result = LYX_RESULT_OK;
  }
}

}  // namespace

void LyxThreadAlarmHandler(OSAlarm* alarm, OSContext*) {
  // The cast works because `alarm` is the first member of LyxThreadAlarm; it must stay first.
  OSResumeThread(reinterpret_cast<LyxThreadAlarm*>(alarm)->thread);
}

void* LyxThreadMain(void* arg) {
  LyxThreadParam* p = static_cast<LyxThreadParam*>(arg);
  for (;;) {
    OSMessage m = nullptr;
    // A follow-up posted during the last command is picked up here without `working` dropping to
    // 0. `cancel` is cleared only after an idle wait, so a cancel also ends such follow-ups.
    if (!OSReceiveMessage(&p->mq, &m, OS_MESSAGE_NOBLOCK)) {
      p->working = 0;
      OSReceiveMessage(&p->mq, &m, OS_MESSAGE_BLOCK);
      p->cancel = 0;
    }
    Command c{static_cast<u32>(reinterpret_cast<uintptr_t>(m)), 0, LYX_READY};
    if (c.cmd == LYX_CMD_END) return nullptr;
    if (c.cmd == LYX_CMD_BOOT && !p->jbProgramp) c.cmd = LYX_CMD_CONNECT;
    p->working = 1;
    p->inputValid = 0;
    OSTime start, limit;
    startCommand(p, c, &start, &limit);
    for (;;) {
      // Looked at between rounds only; a link call in progress is not interrupted.
      if (p->cancel) {
        p->result = LYX_RESULT_CANCEL;
        p->isConnected = 0;
        break;
      }
      if (OSGetTime() - start > limit) {
        // The hand-held still answering after a wait for it to go, or its program running without
        // completing the exchange, is an unexpected state rather than an absent partner.
        const bool unexpected = c.cmd == LYX_CMD_WAIT_GONE || (c.cmd == LYX_CMD_BOOT && c.lastBoot == LYX_BOOT_RUNNING);
        p->result = unexpected ? LYX_RESULT_CANCEL : LYX_RESULT_TIMEOUT;
        p->isConnected = 0;
        break;
      }
      const u32 before = c.cmd;
      const Round r = round(p, c);
      if (r == Round::kDone) break;
      if (c.cmd != before) {  // booted: connect, with a time limit of its own
        c.step = 0;
        startCommand(p, c, &start, &limit);
      }
      if (r == Round::kRetry) retrySleep(p);
    }
  }
}

void LyxThreadInit(s32 chan, LyxThreadParam* paramp, OSThread* thread, u8* stackBase, u32 stackSize, s32 priority,
                   LyxOpenCallback callback, u8* programp, s32 length) {
  *paramp = LyxThreadParam{};
  paramp->chan = static_cast<s8>(chan);
  paramp->openCallback = callback;
  paramp->jbProgramp = programp;
  paramp->jbLength = length;
  OSInitMessageQueue(&paramp->mq, &paramp->msg, 1);
  // The alarm has to exist before the thread starts, since its first retry sleep may arm it.
  OSCreateAlarm(&LyxAlarm[chan].alarm);
  LyxAlarm[chan].thread = thread;
  OSCreateThread(thread, LyxThreadMain, paramp, stackBase, stackSize, priority, 0);
  OSResumeThread(thread);
}

void LyxThreadStop(LyxThreadParam* paramp, OSThread* thread) {
  paramp->cancel = 1;
  // A thread ended in its retry sleep must not be resumed by its alarm later.
  OSCancelAlarm(&LyxAlarm[paramp->chan].alarm);
  OSCancelThread(thread);
}

void OpenCallback(LyxThreadParam* paramp, u32 /*command*/) {
  LyxThreadParam* p = paramp;
  u8* mine = LyxContext[p->chan];
  u8* recv = p->lyxContextRecv;
  // Failure is assumed first, so every early return of sessionCheck leaves the link down with this
  // result.
  p->isConnected = 0;
  p->result = LYX_RESULT_CANCEL;
  const u32 receivedId = be32(recv + LYX_CTX_SESSION_ID);
  // Our own id is put into the received copy so that the comparison of whole records below ignores
  // it; the received id is checked on its own.
  putBe32(recv + LYX_CTX_SESSION_ID, be32(mine + LYX_CTX_SESSION_ID));

  if (recv[LYX_CTX_BOOT_METHOD] == 0 && recv[LYX_CTX_PORT_FIXED] == 0) {  // a new session
    std::memset(mine, 0, LYX_CTX_SIZE);
    mine[LYX_CTX_BOOT_CHANNEL] = static_cast<u8>(p->chan);
    mine[LYX_CTX_PORT_FIXED] = 1;
    putBe32(mine + LYX_CTX_HOST_ID, HostID);
    mine[LYX_CTX_CARTRIDGE] = recv[LYX_CTX_CARTRIDGE];
    putBe32(mine + LYX_CTX_CART_INITIAL_CODE, be32(recv + LYX_CTX_CART_INITIAL_CODE));
    const u32 id = OSGetTick();
    p->sessionIdB = id;
    putBe32(mine + LYX_CTX_SESSION_ID, id);
    post(p, LYX_CMD_CONTEXT_EXCHANGE);
    return;
  }
  const bool consoleBooted = recv[LYX_CTX_BOOT_METHOD] != 0;
  const u8 cartridge = recv[LYX_CTX_CARTRIDGE];
  const u32 cartCode = be32(recv + LYX_CTX_CART_INITIAL_CODE);
  if (consoleBooted) {
    // The cartridge fields may differ when a console booted the program. They are levelled for the
    // comparison, and the received values are kept aside to be stored in our record on a match.
    recv[LYX_CTX_CARTRIDGE] = mine[LYX_CTX_CARTRIDGE];
    putBe32(recv + LYX_CTX_CART_INITIAL_CODE, be32(mine + LYX_CTX_CART_INITIAL_CODE));
  }
  const bool same = std::memcmp(recv, mine, LYX_CTX_SIZE) == 0 &&
                    (receivedId == be32(mine + LYX_CTX_SESSION_ID) || receivedId == p->sessionIdB);
  if (same) {
    if (consoleBooted) {
      mine[LYX_CTX_CARTRIDGE] = cartridge;
      putBe32(mine + LYX_CTX_CART_INITIAL_CODE, cartCode);
    }
    putBe32(mine + LYX_CTX_SESSION_ID, receivedId);
    p->sessionIdB = receivedId;
    sessionCheck(p, receivedId, true);
  } else if (consoleBooted) {
    post(p, LYX_CMD_WAIT_GONE);
  } else {
    // The reset runs only after this callback has returned, thus after the session check below,
    // because the same thread does both.
    post(p, LYX_CMD_CONTEXT_RESET);
    sessionCheck(p, receivedId, false);
  }
}

void AdjustLyxImageRegistry(u8* image, char* gameName) {
  // The game code lies inside the summed range, so it must be in place before the complement is
  // computed.
  std::memcpy(image + LYX_IMAGE_GAME_CODE, gameName, 4);
  u32 sum = 0;
  for (int i = 0xA0; i < LYX_IMAGE_COMPLEMENT; ++i) sum += image[i];
  // Makes the range and this byte add up to 0xE7 modulo 256: a sum ending in 0x30 gives 0xB7.
  image[LYX_IMAGE_COMPLEMENT] = static_cast<u8>(0xE7 - sum);
}

// Only the low 16 bits count, low byte first. For 0x0100 the first byte leaves crc at 0; the
// second sets it to 0x01, seven shifts make it 0x80, and the eighth shifts the top bit out and
// leaves 0xCD.
u8 CalcCrc(u32 data) {
  u8 crc = 0;
  const u8 bytes[2] = {static_cast<u8>(data & 0xFF), static_cast<u8>((data >> 8) & 0xFF)};
  for (u8 b : bytes) {
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = static_cast<u8>(crc & 0x80 ? (crc << 1) ^ 0xCD : crc << 1);
  }
  return crc;
}
