// Host-only controls: what tests and the runner use to drive and observe the host layer
// that stands in for the console's libraries. Game code never includes this header.
#pragma once

#include <string>
#include <vector>

#include "common/types.h"

// ---- Whole host -----------------------------------------------------------------------
// Puts every host interface back to its power-on state (tests call it between cases).
void hostReset();
// As hostReset, but the graphics processor's state and frame buffer stay as they are: for a
// program that never draws (the speech tools, between the files of a batch), whose graphics
// are still as the last hostReset left them. Clearing the frame buffer is most of a reset's
// cost when little else was used.
void hostResetWithoutGraphics();

// Command-line options of quizmain, parsed before the game starts.
struct HostOptions {
  const char* disc = nullptr;       // --disc DIR
  s64 frames = -1;                  // --frames N (-1: run until quit)
  const char* card = nullptr;       // --card DIR
  const char* pads = nullptr;       // --pads FILE
  const char* mic = nullptr;        // --mic FILE.wav
  const char* settings = nullptr;   // --settings FILE
  const char* audioOut = nullptr;   // --audio-out FILE.wav
  const char* framesOut = nullptr;  // --frames-out DIR
  s64 framesEvery = 1;              // --frames-every N
  bool help = false;                // --help
};
// quizmain's exit statuses.
constexpr int HOST_EXIT_OK = 0;
constexpr int HOST_EXIT_BAD_OPTION = 2;     // an option, or a file it names, cannot be used
constexpr int HOST_EXIT_PANIC = 3;          // the console stopped (OSPanic)
constexpr int HOST_EXIT_BOOT_STUCK = 4;     // --frames ran out before the boot sequence ended
constexpr int HOST_EXIT_DISC_WAIT = 5;      // it ran out later, the game waiting on a refused disc read
constexpr int HOST_EXIT_SIGNAL_BASE = 128;  // + the signal: stopped by SIGHUP (129), SIGINT (130), SIGTERM (143)
// Returns 0 and fills opts, or writes a one-line message to err (size errLen) and returns -1.
// The files that options name are read and checked here, so that a bad one stops the
// program at once.
int hostParseOptions(int argc, char** argv, HostOptions* opts, char* err, int errLen);
// The --help text: every option, the pad-script words, the exit statuses.
const char* hostUsage();
const HostOptions& hostOptions();
// Takes the options into effect: installs the --pads script's part for this run (part 0,
// or part n after the n-th restart of the program), queues the --mic file and opens the
// --audio-out file. FALSE with a one-line message in err when a file cannot be used.
BOOL hostSetOptions(const HostOptions& opts, char* err, int errLen);

// ---- Pump points and deferred callbacks ---------------------------------------------
// Interrupt-time work (completions, refills, alarms) is queued and runs only at pump
// points: VIWaitForRetrace, blocking waits and hostPump().
typedef void (*HostCallback)(void* arg);
// Runs fn(arg) at the first pump point at which `retraces` more retraces have passed
// (0: the next pump point). Callbacks due together run in the order they were queued.
void hostSchedule(u32 retraces, HostCallback fn, void* arg);
// Drops every queued callback with this function and argument.
void hostCancel(HostCallback fn, void* arg);
// Runs at every pump point, after the due callbacks (e.g. feeding the microphone).
void hostAddPumpHook(HostCallback fn, void* arg);
void hostPump();

// ---- Frames (runner) ------------------------------------------------------------------
// Counts shown frames; at the limit the stop hook runs and the program exits 0.
// After `frames` frames (0: before the first) onStop prints what the run did and gives the
// exit status; -1 runs on. hostFrameEnd counts a frame and stops when the limit is reached.
void hostSetFrameLimit(s64 frames, int (*onStop)(s64 framesRun));
// SIGINT, SIGTERM and SIGHUP stop the run at the end of the frame: onStop runs (its status
// is not used) and the program exits with HOST_EXIT_SIGNAL_BASE + the signal. A second
// stop signal of any kind stops the program at once; one that the program was started
// ignoring stays ignored.
void hostStopOnSignals();
// SIGPIPE: ignored from the program's start on (hostPipeSignalIgnore, first in main), so that
// a line written to a stderr whose reader has gone is lost and the run goes on. Before the
// program runs itself again (a restart) it goes back to what the program was started with
// (hostPipeSignalAsStarted). A write to stdout that failed with EPIPE calls
// hostPipeReaderGone: the program ends by SIGPIPE (status 141), unless it was started with
// SIGPIPE ignored, when it returns and the write counts as failed.
void hostPipeSignalIgnore();
void hostPipeSignalAsStarted();
void hostPipeReaderGone();
void hostFrameLimitCheck();
void hostFrameEnd();
s64 hostFramesRun();
// An output file cannot be written (named on stderr): the run stops at the end of this frame
// with the summary line and exits with `status`.
void hostStopAtFrameEnd(int status);
// An output is in place but not as sure as it should be, or a file was found swapped under
// a writer (named on stderr): the run goes on and ends with `status` (a stop signal's, or an
// output that stopped the run, wins).
void hostEndWithStatus(int status);
int hostEndStatus();  // the status hostEndWithStatus set, -1 none
// A short note that a scene module leaves for the runner's summary line ("" for none).
void hostSummaryNoteSet(const char* note);
const char* hostSummaryNote();

// ---- OS -------------------------------------------------------------------------------
// Arena bounds (console addresses) that the next OSInit hands out.
void hostOsSetArena(u32 lo, u32 hi);
// Intercepts OSPanic: the handler receives "file:line message" and must not return
// (a test longjmps or throws out of it).
void hostOsSetPanicHandler(void (*handler)(const char* message));
// Why the last OSLink refused its image ("" after one that linked).
const char* hostOsModuleLinkError();
// Receives every OSReport line instead of stderr; nullptr restores stderr.
void hostOsSetReportSink(void (*sink)(const char* text));
void hostOsSetResetButton(BOOL down);
// The program OSResetSystem starts again (default: this program with its own arguments).
void hostOsSetRestartArgs(int argc, char** argv);
// The code OSGetResetCode gives with the restart bit (a restart's hand-over sets it; -1: a
// first run, no restart bit).
void hostOsSetRestartCode(s64 code);
// The program's start: takes what a reset's restart of this very process handed over (see
// platform/host/restart.h). TRUE for a first run too; FALSE, with a one-line reason in err,
// when the environment names a hand-over that is not one.
BOOL hostRestartTake(char* err, int errLen);
// Intercepts OSResetSystem (tests): the handler gets the reset code and must not return.
void hostOsSetRestartHandler(void (*handler)(u32 resetCode));
void hostOsAdvanceTime(s64 ticks);
struct HostHeapUsage {
  u32 usedBytes;  // in allocated blocks, headers included
  u32 freeBytes;
  u32 blocks;  // allocated blocks
};
BOOL hostOsHeapUsage(int heap, HostHeapUsage* usage);
// The allocated block of any heap whose data holds ptr: its data's start and size (at least
// the size asked for; every byte of it is the block's). FALSE for an address in no
// allocated block. The game's loader bounds archives held in memory by it.
BOOL hostOsHeapBlockOf(const void* ptr, const void** start, u32* size);
// Out-of-memory paths (tests): after the next `count` allocations from any heap succeed,
// the one after them fails, once. A negative count switches this off. Returns the
// allocations that were still to succeed before the call (-1: none pending).
int hostOsHeapFailAfter(int count);
int hostOsInterruptLevel();
// Battery-backed settings file: loaded now, written on every change.
// Returns FALSE with a message in err when an existing file cannot be read.
BOOL hostSettingsOpen(const char* path, char* err, int errLen);

// ---- VI -------------------------------------------------------------------------------
void hostViSetTvFormat(u32 format);
void hostViSetProgressiveCable(BOOL attached);
BOOL hostViIsBlack();
u32 hostViConfigureCount();

// ---- PAD ------------------------------------------------------------------------------
// At power-on port 0 has a controller at rest and ports 1 to 3 are empty.
struct HostPadInput {
  u16 button;
  s8 stickX, stickY, substickX, substickY;
  u8 triggerLeft, triggerRight, analogA, analogB;
};
// Scripted pad state: held from now on until changed.
void hostPadSet(int port, const HostPadInput& input);
void hostPadSetButtons(int port, u16 buttons);  // the rest of the input stays
// Plugging or unplugging; a controller plugged in is found at the next PADReset of its port.
void hostPadSetConnected(int port, BOOL connected);
// Every read of the port reports err (PAD_ERR_*) until PAD_ERR_NONE is injected again.
void hostPadInjectError(int port, s8 err);
u32 hostPadResetCount(int port);        // PADReset calls naming the port
u32 hostPadRecalibrateCount(int port);  // PADRecalibrate calls naming the port
u32 hostPadMotor(int port);             // the motor's current command (stopped when empty)
u32 hostPadMotorStarts(int port);       // times its motor started rumbling since power-on
struct HostPadMotorCall {
  u32 retrace;  // VIGetRetraceCount at the call
  u32 commands[4];
};
// Every PADControlAllMotors call since power-on, oldest first.
u32 hostPadMotorCallCount();
HostPadMotorCall hostPadMotorCallGet(u32 index);

// Pad script: one change per line, applied by the first PADRead at or after its frame
// (the retrace count, VIGetRetraceCount) and held until the port's next change.
//   # comment
//   FRAME PORT BUTTONS [STICKX STICKY [SUBSTICKX SUBSTICKY [TRIGGERL TRIGGERR]]]
//   FRAME PORT unplug | plug
//   FRAME mic | -mic          (the push button of the microphone in memory-card slot 1)
//   FRAME mic unplug | plug   (that microphone is pulled from its slot, plugged back in)
//   restart
// BUTTONS: "-" for none, a number (0x1600) or names joined with "+": LEFT RIGHT DOWN UP Z R L
// A B X Y START. Missing sticks and triggers are 0. Frames do not go down within a part.
// A "restart" line ends a part: part 0 plays from power-on, part n after the n-th restart
// of the program; a run past the last part gets no scripted input.
// Parse: replaces the script with part `part` of text (a negative part only checks the
// text); on a bad line returns FALSE with "NAME:LINE: message" in err (size errLen) and
// leaves the current script alone.
BOOL hostPadScriptParse(const char* text, const char* name, int part, char* err, int errLen);
// The same from a file; a missing or unreadable file is an error. A check (a negative part)
// keeps the text it read, and the next load of that path plays it without reading the path
// again (a pipe gives its bytes once); a restart hands the text to the program run again.
BOOL hostPadScriptLoad(const char* path, int part, char* err, int errLen);

// ---- CARD -----------------------------------------------------------------------------
// Each slot is the directory ROOT/slot0 or ROOT/slot1. A slot whose directory exists holds
// a card: card.txt (size, sector size, directory entries, encoding, damage), dir.bin (the
// directory: one 64-byte big-endian status record per entry, 0xFF when free) and one .dat
// file per card file with its bytes as the console keeps them. Every completed write or
// create replaces its host file whole (temporary file, then rename); a create or format
// writes all its files before it commits any, so one the host disk refuses leaves the card
// as it was, and the reason is reported once per slot.
struct HostCardSpec {
  s32 sizeBytes = 512 * 1024;
  s32 sectorSize = 8192;
  s32 maxFiles = 127;
  u16 encoding = 1;  // the card's character encoding (CARD_ENCODING_*)
};
// The default root of the two slots: $XDG_DATA_HOME/quizmain/card, else
// $HOME/.local/share/quizmain/card; nullptr when neither variable is set.
const char* hostCardDefaultRoot();
// Root of the two slots; nullptr picks the default (which must exist). A root with no slot
// directory yet gets a card in slot 0. Until this is called both slots are empty.
void hostCardSetRoot(const char* dir);
// Puts a card into the slot: the one in its directory (a blank directory gets a fresh
// formatted card of the default spec), or, with `fresh`, a new formatted card of that spec
// in place of whatever the directory held.
void hostCardInsert(s32 chan, const HostCardSpec* fresh);
// Puts something that is not a card into the slot (probes and mounts as the wrong device).
void hostCardInsertOther(s32 chan);
// Pulls whatever is in the slot: a call under way fails with no card, the card unmounts;
// the files stay as the last completed call left them.
void hostCardRemove(s32 chan);
// Marks the card's file system damaged (mount and check report it) until it is formatted.
void hostCardSetBroken(s32 chan, BOOL broken);
// The console's character encoding (default Shift-JIS); a card formatted with another one
// mounts and checks as an encoding mismatch.
void hostCardSetSystemEncoding(u16 encoding);
// Polls of CARDGetResultCode after which an asynchronous call completes (default 1).
void hostCardSetPolls(s32 polls);
enum HostCardOp : s32 {
  HOST_CARD_ANY,
  HOST_CARD_PROBE,
  HOST_CARD_MOUNT,
  HOST_CARD_UNMOUNT,
  HOST_CARD_CHECK,
  HOST_CARD_FORMAT,
  HOST_CARD_FREE_BLOCKS,
  HOST_CARD_CREATE,
  HOST_CARD_OPEN,
  HOST_CARD_CLOSE,
  HOST_CARD_GET_STATUS,
  HOST_CARD_SET_STATUS,
  HOST_CARD_READ,
  HOST_CARD_WRITE,
};
// The next call of `op` on the slot ends with `result` and does nothing else. An
// asynchronous call refuses at once with it when `atStart`, else starts and completes with
// it; a direct call returns it. Injections queue up in order.
void hostCardInject(s32 chan, HostCardOp op, s32 result, BOOL atStart);
// Write calls that completed on the slot since the card went in.
s32 hostCardCompletedWrites(s32 chan);
// A host disk that fills up or refuses writes part-way: once `bytes` more bytes have gone
// into card files, every card file write fails with `error` (an errno value: ENOSPC, EROFS).
// A negative count switches this off.
void hostCardFailWritesAfter(s64 bytes, int error);

// ---- DVD ------------------------------------------------------------------------------
// The disc is a host directory. FALSE (root unchanged) when `dir` is not a directory, or is
// the host's root; hostDiscRootRefusal() then says why.
BOOL hostDiscSetRoot(const char* dir);
const char* hostDiscRootRefusal();
const char* hostDiscRoot();  // "" when none is set
// Retraces from a read's start to its completion (default 1); the completion runs at the
// first pump point after that.
void hostDiscSetReadDelay(u32 retraces);
// Drive state that DVDGetDriveStatus reports while no read is in flight: DVD_STATE_END
// (normal), DVD_STATE_FATAL_ERROR, DVD_STATE_NO_DISK, DVD_STATE_WRONG_DISK,
// DVD_STATE_RETRY. Reads wait while the drive reports an error; the fatal state fails them.
void hostDiscSetDriveState(s32 state);
// Opening the cover reports DVD_STATE_COVER_OPEN until it is closed, and DVDCheckDisk reports
// the opening until the next completed read.
void hostDiscOpenCover();
void hostDiscCloseCover();
// The next `count` reads complete with DVD_RESULT_FATAL_ERROR (after `after` that complete
// as usual).
void hostDiscInjectError(u32 count, u32 after = 0);
u32 hostDiscReadCount();  // reads completed with data since hostReset

// ---- MIC / M2S ------------------------------------------------------------------------
// Each memory-card slot (channel 0 or 1) holds nothing (power-on), a microphone or another
// device. Pulling a mounted microphone calls its detach callback at the next pump point.
enum HostMicDevice : s32 { HOST_MIC_NONE, HOST_MIC_PRESENT, HOST_MIC_OTHER };
void hostMicSetDevice(s32 chan, HostMicDevice device);
void hostMicSetButton(s32 chan, BOOL down);
s32 hostMicGain(s32 chan);
// Queues what the microphone hears next (11000 Hz mono). At each pump point every sampling
// microphone gets the samples that the virtual time since the last pump point covers; the
// queue advances only while a microphone samples. A dry queue delivers nothing, or silence
// with hostMicSetSilenceWhenDry.
void hostMicFeed(const s16* samples, u32 count);
u32 hostMicPendingSamples();
void hostMicSetSilenceWhenDry(BOOL on);
// Reads a sound file (a WAV, FLAC, Ogg or another format libsndfile reads, at most
// HOST_SOUND_MAX_SECONDS long), converted to 11000 Hz mono 16-bit, and queues it (only checks
// it with checkOnly). FALSE with "PATH: message" in err for a file that cannot be used. Input
// that can be read only once (a pipe, /dev/stdin) is read into memory whole and decoded from
// there; what its check gave is what the next call for the same input queues.
BOOL hostMicLoadWav(const char* path, BOOL checkOnly, char* err, int errLen);
// The same reader without queueing: the converted samples (host tools).
BOOL hostWavRead(const char* path, std::vector<s16>* samples, char* err, int errLen);
// The same over a sound file's bytes in memory, named `name` in err.
BOOL hostSoundRead(const void* bytes, size_t size, const char* name, std::vector<s16>* samples, char* err, int errLen);
constexpr u32 HOST_SOUND_MAX_SECONDS = 600;
// Everything the host mixes into what the microphone hears (a sound file, a tool's room
// noise) reaches it at one level, HOST_SOUND_LEVEL_DB under the microphone's clipping point
// for the sound's full scale (why that level: wav.cpp): full scale is hostSoundGain()
// microphone steps, and hostSoundToMic turns a sample of the sound (full scale 1) into one
// of the microphone's.
constexpr double HOST_SOUND_LEVEL_DB = -12.0;
double hostSoundGain();
s16 hostSoundToMic(float sample);

// ---- SI / LYX: a simulated hand-held ---------------------------------------------------
// A hand-held on a port answers SIProbe as SI_TYPE_HANDHELD (a port without one answers
// as the pad layer's controller, or not at all). The hand-held takes a word written to it
// at the next library call on its port and answers at once: the console sees bit 0x02
// for exactly one call after each write. Its program answers the LYX_WORD_* dialogue:
// after a boot or reset it offers its initial code (status 0x28), takes the game code
// (flags 0x30), sends its 32-byte context on request, adopts a context sent to it and
// echoes any other word as a session id; each exchange sends a reply packet, then takes
// the console's packet.
struct HostLinkPeer {
  BOOL running = FALSE;     // a program (its own cartridge's) already runs when plugged in
  BOOL refuseBoot = FALSE;  // every boot is refused
  u32 initialCode = 0;      // what the already running program reports
  // The context the running program sends (big-endian, 32 bytes). A program the console
  // boots keeps byte 2 (cartridge) and bytes 12..15 (cartridge initial code) of it and
  // fills in the rest: booted by a console, the boot's port, bound, the host id at image
  // offset 0xC8, session id 0; its initial code is the image's bytes 0xAC..0xAF.
  u8 context[32] = {};
};
// Plugs a hand-held in (unplugging the port's pad); probe and reply settings stay.
void hostLinkAttach(s32 chan, const HostLinkPeer& peer);
void hostLinkDetach(s32 chan);
// The next `probes` SIProbe calls on the port report SI_ERROR_BUSY.
void hostLinkSetProbeBusy(s32 chan, u32 probes);
// The reply to each exchange: fn fills `reply` from the packet received last (zeros before
// the first); nullptr restores the default, an echo of that packet.
typedef void (*HostLinkReplyFn)(s32 chan, const u8* received, u8* reply, void* user);
void hostLinkSetReply(s32 chan, HostLinkReplyFn fn, void* user);
u32 hostLinkBootCount(s32 chan);
const u8* hostLinkBootImage(s32 chan, u32* length);  // the last image booted, nullptr if none
u32 hostLinkExchangeCount(s32 chan);                 // packets the hand-held has taken
void hostLinkLastPacket(s32 chan, u8* packet);       // 32 bytes
void hostLinkPeerContext(s32 chan, u8* context);     // 32 bytes, as the hand-held holds it
u32 hostLinkResetCount(s32 chan);                    // LYXReset calls that it answered
u32 hostLinkProbeCount(s32 chan);                    // SIProbe calls on the port

// ---- GX -------------------------------------------------------------------------------
#include <memory>
#include <vector>

#include "platform/include/gx.h"

struct HostGxState {
  f32 viewport[6];  // x, y, width, height, near, far
  u32 viewportJitterField;
  BOOL viewportJitter;
  u32 scissor[4];
  s32 scissorOffset[2];
  u16 copySrc[4];
  u16 copyDst[2];
  f32 copyYScale;
  u8 copyAa;
  u8 copyVf;
  u8 copySamplePattern[12][2];
  u8 copyVfilter[7];
  GXPixelFmt pixelFmt;
  GXZFmt16 zFmt;
  GXGamma gamma;
  GXColor clearColor;
  u32 clearZ;
  u8 zCompare;
  GXCompare zFunc;
  u8 zUpdate;
  u8 colorUpdate;
  u8 alphaUpdate;
  f32 projection[4][4];
  GXProjectionType projectionType;
  f32 posMtx[10][3][4];
  f32 nrmMtx[10][3][3];
  u32 currentMtx;
  GXVtxAttrFmt vtxAttrFmt[8][GX_VA_COUNT];  // per vertex format and attribute
  u8 numTexGens;
  u8 numChans;
  GXChanCtrl chanCtrl[6];   // by channel id
  GXColor chanMatColor[2];  // material colours of channels 0 and 1
  GXColor chanAmbColor[2];  // ambient colours of channels 0 and 1
  u8 numTevStages;
  GXTevStage tev[16];
  GXColorS10 tevReg[4];  // GX_TEVPREV, GX_TEVREG0 .. 2 as loaded
  GXColor kcolor[4];
  u8 swapTable[4][4];  // per table the source component of r, g, b, a
  GXCullMode cullMode;
  u8 dstAlphaEnable, dstAlpha;
  GXFogType fogType;
  f32 fogStart, fogEnd, fogNear, fogFar;
  GXColor fogColor;
  u8 fogRangeAdj;
  u16 fogRangeCenter;
  GXFogAdjTable fogAdjTable;
  u16 texCopySrc[4];  // left, top, width, height
  u16 texCopyDst[2];
  u32 texCopyFmt;
  u8 texCopyMipmap;
  GXBlendMode blendType;
  GXBlendFactor blendSrc;
  GXBlendFactor blendDst;
  GXLogicOp blendOp;
  u8 zCompBeforeTex;
  GXCompare alphaComp0;
  u8 alphaRef0;
  GXAlphaOp alphaOp;
  GXCompare alphaComp1;
  u8 alphaRef1;
  GXLightObj lights[8];  // as last loaded, light i = GX_LIGHT0 << i
  u8 lightsLoaded;       // mask of the lights loaded since power-on
  GXTexObj texMap[8];    // texture objects as last loaded into the slots
  GXTlutObj tlut[16];    // palettes as last loaded
  GXTexCoordGen texGen[8];
  f32 texMtx[10][3][4];    // GX_TEXMTX0 + 3 i
  f32 ptTexMtx[20][3][4];  // GX_PTTEXMTX0 + 3 i
};

struct HostGxVertex {
  f32 pos[3];
  u8 color[4];
  f32 tex[2];  // texture coordinate 0
  f32 nrm[3];
  u8 color1[4];
  f32 texN[7][2];  // texture coordinates 1 .. 7
  u8 mtxIdx;       // GX_VA_PNMTXIDX, or the current matrix when not sent
};

// A recorded primitive shares the state it was drawn with with the primitives before it
// that had the same state: a copy is taken only when a call changed the state.
struct HostGxPrimitive {
  GXPrimitive type;
  std::vector<HostGxVertex> vertices;
  std::shared_ptr<const HostGxState> snapshot;
  const HostGxState& state;  // *snapshot
  HostGxPrimitive(GXPrimitive t, std::shared_ptr<const HostGxState> s)
      : type(t), snapshot(std::move(s)), state(*snapshot) {}
  HostGxPrimitive(const HostGxPrimitive& o)
      : type(o.type), vertices(o.vertices), snapshot(o.snapshot), state(*snapshot) {}
  HostGxPrimitive(HostGxPrimitive&& o) noexcept
      : type(o.type), vertices(std::move(o.vertices)), snapshot(o.snapshot), state(*snapshot) {}
};

struct HostGxCounters {
  u32 drawDone;
  u32 copyDisp;
  u32 invalidateVtx;
  u32 invalidateTex;
  u32 lightLoads;
  u32 copyTex;
  u32 displayLists;  // GXCallDisplayList calls
  u32 badData;       // primitives, lists and textures refused for bad data
};

const HostGxState& hostGxState();
const HostGxCounters& hostGxCounters();
// Primitives since the last frame copy, and those of the last completed frame.
const std::vector<HostGxPrimitive>& hostGxPending();
const std::vector<HostGxPrimitive>& hostGxFrame();
void* hostGxLastCopyDest();
// Texel (s, t) of a texture as RGBA8, read from its tiled console-memory layout; colour-index
// texels through the palette loaded in the texture's palette slot. Intensity formats give
// the intensity in r, g and b.
GXColor hostGxTexel(const GXTexObj& tex, u32 s, u32 t);
// The software rasterizer draws every primitive into the embedded frame buffer as it is
// sent, and display copies fill the external frame buffers, while drawing is on (frames
// out and the pixel tests switch it on; it stays on over hostReset). Off, only the record
// is kept, which keeps runs and tests that look at no pixels fast.
void hostGxSetDrawing(BOOL on);
BOOL hostGxDrawing();
// Threads the drawing runs on: each draws its own bands of rows of every primitive, in the
// order sent, and all of them are done before anything reads the frame buffer, so the pixels
// are the same for any number. 0: as many as the processors the process may run on, at most
// 8, or QUIZ_DRAW_WORKERS when set; 1: on the thread that sends the primitives; at most 64.
void hostGxSetDrawWorkers(u32 n);
u32 hostGxDrawWorkers();  // how many there are (decided at the first primitive drawn after a change)
// The workers take the calling thread's scheduling class and nice value again (each at its
// next wake), as they took them when they started.
void hostGxDrawWorkersFollowPriority();
// A pixel of the embedded frame buffer (formats without alpha read 255) and its depth.
GXColor hostGxEfbColor(u32 x, u32 y);
u32 hostGxEfbDepth(u32 x, u32 y);
// An external frame buffer as GXCopyDisp writes it (two-pixel Y Cb Y Cr groups, width
// pixels a line) converted to RGB, `pitch` bytes a line (0: width x pixelBytes): pixelBytes
// 3 writes the bytes R, G, B; 4 writes the 32-bit value 0xFFRRGGBB in the host's byte order
// (a window's usual pixel format). `lines` other than 0 or height stretches the picture to
// that many lines, each the blend of the two source lines nearest its centre.
void hostGxXfbToRgb(const void* xfb, u32 width, u32 height, u8* rgb, size_t pitch = 0, u32 pixelBytes = 3,
                    u32 lines = 0);
const GXRenderModeObj& hostViMode();  // the render mode VI was last configured with
// Frames out: from now on every frame shown whose number is a multiple of `every` is
// written as DIR/frameNNNNNN.png (dir nullptr: none).
void hostFramesOutSet(const char* dir, u32 every);
void hostFramesOutFrame(s64 frame);
BOOL hostWritePng(const char* path, const u8* rgb, u32 width, u32 height);
// ---- Audio: AI, AR, ARQ, AX and SND --------------------------------------------------
// Auxiliary memory as bytes (FALSE when the range leaves it).
BOOL hostArRead(u32 addr, void* dst, u32 length);
BOOL hostArWrite(u32 addr, const void* src, u32 length);
// The SND calls since power-on, oldest first: its name and integer arguments (pointers as
// their addresses, ids as handed out), and the retrace count at the call. Every call is
// counted; only the latest 4,096 are kept (an older one reads as name "").
struct HostSndCall {
  const char* name;
  s64 args[6];
  u32 retrace;
};
u32 hostSndCallCount();
HostSndCall hostSndCallGet(u32 index);
u32 hostSndCallCountOf(const char* name);
// When songs and effects end by themselves. Unset, one that sounds the groups' data ends
// with it (a song that loops, or one without data, plays until stopped); once set, a song
// or effect started from now on lasts `retraces` (0: until it is stopped). id -1 sets the
// default for every song or effect.
void hostSndSetSongLength(s32 songId, u32 retraces);
void hostSndSetFxLength(s32 fxId, u32 retraces);
// Ends a sequence or an effect voice now, as if it had played out.
void hostSndEndSeq(u32 seqId);
void hostSndEndFx(u32 voiceId);
// The next `count` sndFXStartEx calls are refused (SND_ID_ERROR).
void hostSndRefuseFx(u32 count);
struct HostSndSeqState {
  BOOL valid;
  BOOL paused;
  u16 group, song;
  u8 volume;  // current volume 0..127 (following a fade)
};
// FALSE for an id never handed out, or for a song that has ended and is out of the mix:
// the stand-in holds only the songs and effects that may still sound (hostSndHeld).
BOOL hostSndSeq(u32 seqId, HostSndSeqState* state);
u32 hostSndHeld();
struct HostSndStreamState {
  BOOL allocated;
  BOOL active;
  u32 frq;
  u8 vol, pan;
  u32 samples;   // ring length
  u64 played;    // samples played since activation
  u64 supplied;  // samples the update callback has supplied since activation
  u32 ringAddr;  // the ring in auxiliary memory
};
BOOL hostSndStream(u32 streamId, HostSndStreamState* state);
// Samples the stream has played since its last activation, decoded to 16-bit PCM: the
// first HOST_SND_CAPTURE_MAX of them, so that a stream that plays on for hours holds its
// memory (a test's lines are seconds long).
constexpr u32 HOST_SND_CAPTURE_MAX = 1u << 21;  // 95 s at 22050 Hz, 4 MB a stream
const s16* hostSndStreamCapture(u32 streamId, u32* count);
// Writes the mix to a WAV file until hostSndWavClose: 16-bit stereo at 32000 Hz, from the
// start on (hostSndWavStart; at once unless `startNow` is FALSE), quiet included, so that
// the file keeps the run's timing. What is mixed: every active stream at its volume and pan,
// the effects and songs that sound the pushed groups' data, times the master volume.
// The sound goes to a temporary file beside `path` (hostSndWavWriting), whole after every
// write, renamed to `path` at hostSndWavClose (a device is written in place). FALSE, with
// errno, when the file cannot be written. A write that fails later is named on stderr once
// and stops the run (hostStopAtFrameEnd, status 2); past the most a WAV file holds the sound
// is left out, with a line on stderr.
BOOL hostSndWavOpen(const char* path, BOOL startNow = TRUE);
// What a restarted program goes on with: the temporary file written, which file it is, and
// the sound time it reached (timer ticks).
struct HostSndWavHandOver {
  std::string writing;  // empty: none
  u64 device = 0, inode = 0;
  s64 played = -1;
};
// A restart: the file is left as it is for the program after it, its sound time taken at
// virtual time t. Nothing is written to it after this.
HostSndWavHandOver hostSndWavHandOver(s64 t);
// A restarted program: goes on with the file the program before it handed over for `path`,
// its sound cut to the time played (never made longer than it is). A hand-over of anything
// but the file that program made is named on stderr and a fresh file starts at the restart;
// no other file is written, cut or renamed.
BOOL hostSndWavResume(const char* path, const HostSndWavHandOver& from);
// Mix frame 0 of the file opened is now (quizmain: the start of frame 1), or `played` ago
// for a resumed file.
void hostSndWavStart();
// The sound time the file has reached by virtual time t (what a restarted program resumes).
s64 hostSndWavPlayed(s64 t);
const char* hostSndWavWriting();  // the file written now, nullptr when none is open
// Tests: the most mix frames a file takes (default: the WAV format's 4 GB of data).
void hostSndWavSetFrameLimit(u64 frames);
// Puts the file in place; FALSE when it cannot be (named on stderr). TRUE with none open.
BOOL hostSndWavClose();
u32 hostSndOutputMode();
u16 hostSndMasterVolume();
