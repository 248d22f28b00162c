// Dataflow runtime (tos): the records that the runtime, every processing block, every queue
// and the host engine share, the constant architecture tables a network is built from, the
// error log, profile keys, queues, construction, scheduling and control dispatch.
//
// Widened for the 64-bit host (everything else keeps the engine's sizes and rules):
// - Control parameters (CParam1, CParam2, a queue control's CParam and DParam, callback
//   parameters) are TOSPARAM, pointer-sized, since several controls pass an address.
// - A queue element is its link pointer followed by Size data bytes: Size + sizeof(void*)
//   bytes of memory. Elements whose data is below TOS_SMALL_ELEMENT_LIMIT bytes come from
//   the runtime's small-block allocator (same element sizes as on the console).
// - A queue's reader positions are a pointer to the array that follows the record in the
//   same allocation (rather than an open array at its end).
// - A block's state record is rounded up to pointer alignment (not 4) before its slots.
// - A reaction's output controls are a pointer to their list (ended by ControlID 0): one
//   record type, _CNTRL, serves every number of output controls.
#pragma once

#include "common/types.h"
#include "speech/fastallo/fastallo.h"

typedef uintptr_t TOSPARAM;

struct _TOS;
struct _BLOCK;
struct _QUEUE;
struct _QUEUEELEM;
struct _STATE;

// ---- Ids and reserved controls ---------------------------------------------------------
constexpr u8 ArchitectureID = 0;  // the host (engine) itself
constexpr u8 StopID = 255;        // ends every table; a private queue's id

constexpr u8 CTRL_BLOCK_CONSTRUCT = 248;
constexpr u8 CTRL_BLOCK_START_INPUTQUEUES = 249;
constexpr u8 CTRL_BLOCK_STOP_INPUTQUEUES = 250;
constexpr u8 CTRL_BLOCK_ENABLE = 251;
constexpr u8 CTRL_BLOCK_DISABLE = 252;
constexpr u8 CTRL_DESTRUCT = 255;

// Queue controls (CParam a reader position, DParam a number of elements).
constexpr u8 QUE_START = 1;
constexpr u8 QUE_START_JUMPBACK_MAX = 2;
constexpr u8 QUE_START_JUMPBACK = 3;
constexpr u8 QUE_STOP = 4;
constexpr u8 QUE_START_READER = 5;
constexpr u8 QUE_STOP_READER = 6;
constexpr u8 QUE_START_READER_JUMPBACK = 7;
constexpr u8 QUE_DISABLE_READER = 8;
constexpr u8 QUE_DISABLE = 9;
constexpr u8 QUE_CONNECT_READER = 10;
constexpr u8 QUE_ENABLE = 11;

// Queue states.
constexpr u8 QUE_STATE_STARTED = 1;
constexpr u8 QUE_STATE_STOPPED = 2;

// Control table: NextState values with a meaning of their own.
constexpr u16 TOS_STATE_STAY = 0xFFFF;
constexpr u16 TOS_STATE_NEXT = 0xFFFE;

// Error and warning codes of the log (block-local codes, 100 and up, live with the blocks).
constexpr u16 ERR_FATAL = 1;
constexpr u16 ERR_MALLOC = 1;
constexpr u16 ERR_MEM_ALLOC = 1;
constexpr u16 ERR_ALLOC = 2;
constexpr u16 ERR_CONTEXT_WRONG_HANDLE = 4;
constexpr u16 ERR_CONTROLTABLE = 5;
constexpr u16 ERR_WRONG_STATE = 7;
constexpr u16 ERR_UNKNOWN_PARAM = 10;
constexpr u16 ERR_WRONG_DATA = 12;
constexpr u16 ERR_INVALID_SPI = 17;
constexpr u16 ERR_NULL_POINTER = 18;
constexpr u16 ERR_LANGUAGE_MISMATCH = 19;
constexpr u16 ERR_INVALID_GENDER = 20;
constexpr u16 ERR_INVALID_WORDID = 25;
constexpr u16 ERR_CALLBACK_ERROR = 27;
constexpr u16 ERR_NO_SECONDPASS_ALLOWED = 28;
constexpr u16 ERR_BADSAMFORMAT = 32;
constexpr u16 ERR_NOLANGACTIVE = 33;
constexpr u16 ERR_INCOMPATIBLESESSIONDATA = 34;
constexpr u16 WARNG_SPEECHTOOSHORT = 35;
constexpr u16 WARNG_TRAINSESSIONINCONSIST = 36;

// Queue elements with fewer data bytes than this come from the small-block allocator.
constexpr u16 TOS_SMALL_ELEMENT_LIMIT = 28;
// Chunk size of each runtime's small-block allocator.
constexpr u16 TOS_FASTALLO_CHUNKSIZE = 4096;

// ---- Common object head ------------------------------------------------------------------
struct _OBJECT {
  _TOS* pTos;
  u8 BlockID;
  char BlockName[100];
};

// ---- Host callbacks ----------------------------------------------------------------------
// Each takes the runtime first; a nonzero u8 result is a failure.
struct _TOSDATA {
  u8 (*cbState)(_TOS* pTos, u16 NewState);  // required
  u8 (*cbInitQueues)(_TOS* pTos, u8 NbrInputs, u8 NbrOutputs);
  u8 (*cbRegInput)(_TOS* pTos, _QUEUE* pQueue, u16 ReadPos);
  u8 (*cbRegOutput)(_TOS* pTos, _QUEUE* pQueue);
  void (*cbError)(_TOS* pTos, u32 ErrorLog);      // optional
  void (*cbWarning)(_TOS* pTos, u32 WarningLog);  // optional
};

// ---- Blocks -------------------------------------------------------------------------------
struct _INPUTQUEUE {
  _QUEUE* pQ;   // queue read, NULL when not connected
  u16 ReadPos;  // the block's reader position in pQ
  u16 Size;     // element bytes the block expects (declared in Init)
};

struct _OUTPUTQUEUE {
  _QUEUE* pQ;  // queue written, NULL when not built or destroyed
  u16 Size;    // element bytes the block writes (declared in Init)
};

typedef u8 (*TOSINITFUNC)(_BLOCK* pBlock);
typedef void (*TOSPROCESSFUNC)(_BLOCK* pBlock, void* pInputs[], int NbrInputs);
typedef u8 (*TOSCONTROLFUNC)(_BLOCK* pBlock, u8 ControlID, TOSPARAM CParam1, TOSPARAM CParam2);

// Head of every block's state record; the block's own fields follow in the same allocation,
// then the input slots, then the output slots.
struct _BLOCK {
  _OBJECT Object;
  u8 NrInputs;
  u8 NrOutputs;
  _INPUTQUEUE* InputQueues;
  _OUTPUTQUEUE* OutputQueues;
  TOSINITFUNC Init;
  TOSPROCESSFUNC Process;
  TOSCONTROLFUNC Control;
  u8 Enabled;
  // 1 when every Process the block installs does nothing on the flush tick (all inputs NULL):
  // the runtime then passes over the call. 0 (the default) calls it on every tick.
  u8 IdleWithoutInput;
  TOSPROCESSFUNC SavedProcess;
};

// ---- Queues -------------------------------------------------------------------------------
struct _QUEUEELEM {
  _QUEUEELEM* pNext;  // NULL at the newest
  // Size data bytes follow.
};

inline void* qElemData(_QUEUEELEM* e) { return reinterpret_cast<u8*>(e) + sizeof(_QUEUEELEM); }

// A reader position is NULL (stopped), the address of the queue's pElements (disabled), the
// address of the queue itself (caught up) or the next element it reads (active with data).
struct _QUEUE {
  _OBJECT Object;
  u16 Size;
  u16 MaxJumpBack;
  u8 State;
  u8 NbrReaders;
  _QUEUEELEM* pElements;   // oldest element held, chained oldest first
  _QUEUEELEM** pReadPtrs;  // NbrReaders positions, in the same allocation after the record
  // Freed elements of the kit heap's size class kept for the next enqueue (chained through
  // pNext), at most TOS_QUEUE_SPARES; released when the element size changes and with the
  // queue.
  _QUEUEELEM* pSpare;
  u8 NbrSpares;
  // 1 while freeing unused elements would free nothing: set when it has run, cleared by
  // every change of the elements, the read positions or the history length.
  u8 Settled;
};

constexpr u8 TOS_QUEUE_SPARES = 2;

enum _QUEUEREPORT { CHECK_EMPTINESS = 0, NBR_WRITES = 1, FULL_QUEUES = 2 };

// ---- Architecture tables (each ended by a row whose id is StopID) -----------------------------
typedef _BLOCK* (*TOSCONSTRUCTFUNC)(_TOS* pTos, u8 BlockID);

struct _PROCDESCRIP {  // block table InitialProcs
  u8 BlockID;
  char BlockName[100];
  u8 Enabled;                    // 1: built at tosInit; 0: built later by control 248
  TOSCONSTRUCTFUNC Constructor;  // NULL in the host's row
};

struct _QDESCRIP {  // queue-writer table QueueWriters
  u8 BlockID;       // queue id
  char BlockName[100];
  u8 Enabled;
  u8 SourceID;  // writing block, 0 for the host
};

struct _QTARGETDESCRIP {  // queue-reader table QueueReaders
  u8 BlockID;             // queue id
  u8 TargetID;            // reading block, 0 for the host
};

struct _KEYVAL_FLT {
  u16 KeyID;
  float Val;
};  // lists end with KeyID 0
struct _KEYVAL_U32 {
  u16 KeyID;
  u32 Val;
};

struct _KEYVALS {  // profile table IniArray, row i for id i
  const _KEYVAL_FLT* pKeyValFLT;
  const _KEYVAL_U32* pKeyValU32;
  u8 BlockID;
};

// ---- Control table -------------------------------------------------------------------------
struct _CTRL {   // one output control
  u8 BlockID;    // target block or queue
  u8 ControlID;  // 0 ends a list
  char ControlName[98];
};

typedef u8 (*TOSCALLBACKFUNC)(_TOS* pTos, u8 BlockID, u8 ControlID, TOSPARAM CParam1, TOSPARAM CParam2);

struct _CNTRL {   // one reaction
  u8 ControlID;   // the control it answers
  u8 SyncBlock;   // nonzero: a full pass after each output control
  u16 NextState;  // TOS_STATE_STAY, TOS_STATE_NEXT or a state number
  TOSCALLBACKFUNC CallBackFunc;
  const char* pCallBackFuncName;
  const _CTRL* OutputControl;  // list ended by ControlID 0 (NULL: none)
};

struct _INBLOCK {                    // reactions to one source in one state
  u8 BlockID;                        // raising object (block, or 0 for the host)
  const _CNTRL* const* ppInControl;  // NULL-ended; NULL ends a state's list
};

struct _STATE {
  const char* StateName;
  u16 StateID;             // must equal the row index
  const _INBLOCK* pState;  // NULL ends a mode
};

// ---- One runtime instance -------------------------------------------------------------------
struct _TOS {
  u16 NrProces;
  u16 BlockOffset;
  _BLOCK** AllProcesses;
  u16 NrQueues;
  u16 QueueOffset;
  _QUEUE** AllQueues;
  _TOSDATA TosData;
  const _KEYVALS* IniArray;
  const _STATE* const* ControlTable;
  u16 ActiveMode;
  u16 ActiveState;
  u32 ErrorLog;
  u32 WarningLog;
  s32 NbrOfEnqueues;
  const _PROCDESCRIP* pInitialBlocks;
  const _QDESCRIP* pInitialQueues;
  const _QTARGETDESCRIP* pQueueReaders;
  void** pInputsToBlocks;
  void* hHeap;
  _FASTALLO_INST FastAllocHeap;
};

// ---- Records, error log and profile keys ----------------------------------------------------
_BLOCK* tosGetBlockPtr(_TOS* pTos, u8 BlockID);
_QUEUE* tosGetQueuePtr(_TOS* pTos, u8 BlockID);
// Log an error or warning of pObject: the first since it was cleared is latched as
// BlockID * 65536 + code. Returns the code's low 8 bits.
u8 _tosErrorLog(_OBJECT* pObject, u16 ErrorCode, const char* ErrorName);
u8 _tosWarningLog(_OBJECT* pObject, u16 WarningCode, const char* WarningName);

// The configured value of KeyID in pObject's row of IniArray, else RetVal.
u32 _tosGetProfileU32(_OBJECT* pObject, u16 KeyID, const char* KeyName, u32 RetVal);
float _tosGetProfileFloat(_OBJECT* pObject, u16 KeyID, const char* KeyName, float RetVal);

// ---- Construction ------------------------------------------------------------------------------
u8 tosInit(_TOS* pTos, void* hHeap, const _TOSDATA* pTosData, const _KEYVALS* IniArray,
           const _PROCDESCRIP* InitialProcs, const _QDESCRIP* InitialQueues, const _QTARGETDESCRIP* QueueReaders,
           const _STATE* const* ControlTable, u16 InitialMode, u16 InitialState);
u8 tosDestruct(_TOS* pTos);
_BLOCK* tosBaseBlockConstruct(_TOS* pTos, u8 BlockID, u8 NbrInputs, u8 NbrOutputs, TOSPROCESSFUNC Process,
                              TOSINITFUNC Init, TOSCONTROLFUNC Control, u32 BlockSize);
// The same for a block whose Process does nothing without complete input (IdleWithoutInput).
_BLOCK* tosIdleBlockConstruct(_TOS* pTos, u8 BlockID, u8 NbrInputs, u8 NbrOutputs, TOSPROCESSFUNC Process,
                              TOSINITFUNC Init, TOSCONTROLFUNC Control, u32 BlockSize);
void tosBaseBlockDestruct(_BLOCK* pBlock);
u8 tosBaseBlockControl(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam);
u8 tosBaseBlockStartInputQueues(_BLOCK* pBlock, u32 JumpBack);
u8 tosBaseBlockStopInputQueues(_BLOCK* pBlock);
u8 tosBaseBlockDisableInputQueues(_BLOCK* pBlock);
// Control 248 to an id with nothing built: builds that block or queue from the tables (ids
// outside both ranges do nothing).
void tosConstructLater(_TOS* pTos, u8 BlockID);
// The Process of a disabled block: does nothing.
void DisabledProcess(_BLOCK* pBlock, void* pInputs[], int NbrInputs);

// ---- Scheduling and controls --------------------------------------------------------------------
// Runs passes over the listed block ids (0-ended; NULL = every slot) until a pass moves no data.
u8 tosRun(_TOS* pTos, const u8* pBlockIDs);
u8 _tosControl(_OBJECT* pObject, u8 ControlID, const char* ControlName, TOSPARAM CParam1, TOSPARAM CParam2);
u8 tosCallControlFunc(_TOS* pTos, const _CTRL* pControl, TOSPARAM CParam, TOSPARAM DParam);

// ---- Queues -------------------------------------------------------------------------------------
_QUEUE* qQueueConstruct(_TOS* pTos, u8 BlockID, u8 NbrReaders);
_QUEUE* qQueueInit(_QUEUE* Q);
_QUEUE* qQueueInitEx(_QUEUE* Q, u16 NewSize, u8 PassThrough, u16 NumberToJumpBack);
_QUEUE* qQueueReDimension(_QUEUE* Q, u16 NewSize);
void qQueueReset(_QUEUE* Q);
u8 qQueueControl(_QUEUE* Q, u8 ControlID, TOSPARAM CParam, TOSPARAM DParam);
u8 qQueueJumpBack(_QUEUE* Q, u16 JumpBack);
u8 qQueueJumpBackOne(_QUEUE* Q, u16 ReadPos, u16 JumpBack);
u8 qEnQueue(_QUEUE* Q, const void* pData, u32 NbrOfElements);
void* qEnQueueOne(_QUEUE* Q);
void* qDeQueueOne(_QUEUE* Q, u32 Pos);
u8 qCheckInputQueues(const _INPUTQUEUE* InputQueues, u32 NbrQueues);
u8 qCheckDeQueueOne(const _INPUTQUEUE* InputQueues, u32 NbrQueues, void** ppData);
void qFreeUnusedElemements(_QUEUE* Q);
u32 qQueueNbrElements(_QUEUE* Q);
void QueueReport(_TOS* pTos, _QUEUEREPORT Report);
