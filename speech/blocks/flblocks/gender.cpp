// Gender selection and gender filter blocks.
#include "speech/blocks/flblocks/gender.h"

#include <cmath>
#include <cstring>

#include "speech/blocks/flblocks/blockio.h"

namespace {

// Chooses, among several parallel versions of the same feature vector, the one that lies closest
// to a code book, and passes that version on. ReadFrame stores all branches of a frame in a ring
// and updates each branch's average distance; WriteFrameToOutput takes the oldest frame and copies
// the chosen branch. ProcessGender orders the two by state: fill the ring first, then output with
// a lag, then output without one. Control calls load the code book, switch branches, flush, and
// save or restore the statistics. A second, smaller block forwards the first of its inputs that
// has data.
constexpr float kFltMax = 3.4028235e38f;
constexpr u8 kControlIDDisable[3] = {GENDER_DISABLE_M, GENDER_DISABLE_F, GENDER_DISABLE_C};

_GENDER* gender(_BLOCK* b) { return reinterpret_cast<_GENDER*>(b); }

// Empties the ring and clears the statistics. With a single branch there is nothing to decide, so
// its CurrentGender is kept and output may start at once; otherwise CurrentGender becomes 0,
// meaning no selection yet. The ring and the distortion array must already be allocated.
void ResetGender(_GENDER* g) {
  if (g->OnlyOneGender) {
    g->State = FLUSHING;
  } else {
    g->State = NOT_STABLE_YET;
    g->CurrentGender = 0;
  }
  g->pRead = g->pWrite = g->Buffers;
  for (u32 i = 0; i < g->NbrGenders; ++i) g->pAccumulatedDistortion[i] = 0.0f;
  g->NbrFramesInBuffer = 0;
  g->SumWeights = 0.0f;
  g->FrameCtr = 0;
  g->GenderUpdateCtr = 0.0f;
}

// The gender code book: the language's own one after the recognition books, else book 1. The
// distance walks its words with the stride of the compared part of the vector, so the book's
// dimension must be exactly that part's length.
u8 LoadCodeBook(_GENDER* g, const _LANGUAGE* pLang) {
  _OBJECT* o = &g->BaseBlock.Object;
  if (!pLang || !pLang->pLang) {
    _tosErrorLog(o, ERR_NULL_POINTER, "ERR_NULL_POINTER");
    return 1;
  }
  const void* book = pLang->langCheckBitField(pLang, LANG_BIT_GENDERCDB)
                         ? pLang->langGetpCodeBook(pLang, pLang->langGetNbrCodeBook(pLang))
                         : pLang->langGetpCodeBook(pLang, 1);
  _CODEBOOK c;
  cdbFillCodeBook(pLang, book, &c);
  // The first test also keeps the unsigned subtraction from wrapping. The block's own code book is
  // replaced only after both tests pass, so a refused book leaves the previous one in use.
  if (g->FirstEntry >= g->InputVectorSize || c.CodeBookDim != g->InputVectorSize - g->FirstEntry) {
    _tosErrorLog(o, ERR_GENDER_CODEBOOK_WRONG_DIM, "ERR_GENDER_CODEBOOK_WRONG_DIM");
    return 1;
  }
  g->CodeBook = c;
  g->pLang = pLang;
  return 0;
}

// Branch g meets the mask when its warp entry's gender bits do; without a language, when
// bit g is set.
void GenderFixedGender(_GENDER* g, u32 Mask) {
  // Counts the branches the mask admits. Without a language, mask 2 admits branch 1 alone, so
  // CurrentGender becomes 2, since it counts from one.
  u32 count = 0, last = 0;
  const _WARPINFO* warp = g->pLang ? g->pLang->langGetpWarpFactors(g->pLang) : nullptr;
  const u32 nWarp = g->pLang ? g->pLang->langGetNbrWarpFactors(g->pLang) : g->NbrGenders;
  for (u32 i = 0; i < g->NbrGenders && i < nWarp; ++i) {
    const u32 bits = warp ? warp[i].GenderMask : (1u << i);
    if (bits & Mask) {
      ++count;
      last = i;
    }
  }
  const u8 one = count == 1;
  if (one != g->OnlyOneGender) ResetGender(g);
  if (one) {
    g->CurrentGender = static_cast<u16>(last + 1);
    // The reset above may have put the block back to waiting for a decision; with one branch left
    // the decision is made, so output need not wait for the ring to fill.
    if (g->State == NOT_STABLE_YET) g->State = FLUSHING;
  }
  g->OnlyOneGender = one;
  g->EnabledGendersMask = Mask;
}

// Whether word w is taken against best as cdbDistance takes it (its sum at or below best), d
// its distance: a lane of distances4 decides it unless it is NaN, which cdbDistance may
// take or stop short of.
bool takes(const float* v, const float* w, u32 K, float lane, float best, float* d) {
  // An ordinary lane above best is refused here without a second computation; a NaN fails this
  // comparison too and goes on to the scalar routine.
  if (lane <= best) {
    *d = lane;
    return true;
  }
  return std::isnan(lane) && cdbDistance(v, w, K, best, d);
}

// Squared distance of v to its nearest word of the two-stage code book (the last among
// equal first-stage minima), four words at a time.
float nearestDistance(const _CODEBOOK* c, const float* v, u32 K) {
  float best = kFltMax, d = 0.0f;
  u32 winner = 0;
  u32 f = 0;
  for (; f + 4 <= c->FirstCdbSize; f += 4) {
    const float* w = c->pFirstCdb + f * K;
    const F32x4 d4 = distances4(v, w, w + K, w + 2 * K, w + 3 * K, K);
    for (u32 l = 0; l < 4; ++l)
      if (takes(v, w + l * K, K, d4[l], best, &d)) {
        best = d;
        winner = f + l;
      }
  }
  for (; f < c->FirstCdbSize; ++f)
    if (cdbDistance(v, c->pFirstCdb + f * K, K, best, &d)) {
      best = d;
      winner = f;
    }
  // Without a second stage the distance to the first-stage word is the result.
  if (c->NbrInSecSearch == 0) return best;
  // The first stage only picks a candidate list, so its distance must not limit the search among
  // the second-stage words.
  best = kFltMax;
  // Each first-stage word owns NbrInSecSearch consecutive entries: winner 5 with 8 candidates uses
  // entries 40 to 47. The entries are offsets in floats into the second code book, not word
  // numbers, so they are added without multiplying by K.
  const u32* cand = c->pIndexInSecCdb + winner * c->NbrInSecSearch;
  const float* second = c->pSecondCdb;
  u32 k = 0;
  for (; k + 4 <= c->NbrInSecSearch; k += 4) {
    const float* w[4] = {second + cand[k], second + cand[k + 1], second + cand[k + 2], second + cand[k + 3]};
    const F32x4 d4 = distances4(v, w[0], w[1], w[2], w[3], K);
    for (u32 l = 0; l < 4; ++l)
      if (takes(v, w[l], K, d4[l], best, &d)) best = d;
  }
  for (; k < c->NbrInSecSearch; ++k)
    if (cdbDistance(v, second + cand[k], K, best, &d)) best = d;
  return best;
}

// Updates each enabled branch's average of weight times distance. The step is 1 / FrameCtr, which
// gives a plain mean: at weight 1, distances 4 and 2 give 4, then 4 + (2 - 4) / 2 = 3. Once
// FrameCtr reaches its cap the step stays fixed and older frames fade out.
void GenderDataCompute(_GENDER* g, const float* pInput, float Weight) {
  g->SumWeights += Weight;
  g->GenderUpdateCtr += Weight;
  if (g->FrameCtr < g->MaxNbrFramesForGender) g->FrameCtr += 1;
  // Until a code book is loaded the weights are still summed, so the state can advance, but the
  // distortions stay as they are.
  if (!g->pLang || g->FrameCtr <= 0) return;
  const float lambda = 1.0f / static_cast<float>(g->FrameCtr);
  const u32 K = g->InputVectorSize - g->FirstEntry;
  for (u32 i = 0; i < g->NbrGenders; ++i) {
    if (!g->pTakeInput[i + 1]) continue;
    const float d2 = nearestDistance(&g->CodeBook, pInput + i * g->InputVectorSize + g->FirstEntry, K);
    float& D = g->pAccumulatedDistortion[i];
    D += lambda * (Weight * std::sqrt(d2) - D);
  }
}

void ReadFrame(_GENDER* g, void* pInputs[]) {
  const auto* w = static_cast<const float*>(pInputs[0]);
  // A full ring takes nothing more: the frame would overwrite one not yet output.
  if (!w || g->NbrFramesInBuffer >= g->BufferSizeInFrames) return;
  // Input 0 carries the frame's weight, so branch i arrives on input i + 1 and its flag has the
  // same index.
  for (u32 i = 0; i < g->NbrGenders; ++i)
    if (g->pTakeInput[i + 1] && pInputs[i + 1])
      std::memcpy(g->pWrite + i * g->InputVectorSize, pInputs[i + 1], g->InputVectorSize * sizeof(float));
  // Frames of almost no weight are buffered and output but do not influence the choice. The
  // distances are taken from the ring entry just filled, so this must come before pWrite moves on.
  if (!g->OnlyOneGender && *w > 0.001f) GenderDataCompute(g, g->pWrite, *w);
  g->NbrFramesInBuffer++;
  g->pWrite += g->BufferWidth;
  // The ring is a whole number of frames long, so the pointer lands exactly on pEnd and never
  // splits a frame.
  if (g->pWrite >= g->pEnd) g->pWrite = g->Buffers;
}

// Returns the enabled branch with the smallest average distortion, counted from one. The strict
// comparison gives a tie to the lower branch, and branch 0 wins if none is enabled. Calling it
// also restarts the weight count towards the next reconsideration.
u16 GenderSelection(_GENDER* g) {
  float best = kFltMax;
  u32 winner = 0;
  for (u32 i = 0; i < g->NbrGenders; ++i)
    if (g->pTakeInput[i + 1] && g->pAccumulatedDistortion[i] < best) {
      best = g->pAccumulatedDistortion[i];
      winner = i;
    }
  g->GenderUpdateCtr = 0.0f;
  // The choice becomes final only after enough weight: with frames of weight 1 and the default
  // settings, the 301st frame is the first to pass. The other branches are then told to stop, and
  // OnlyOneGender ends both the distance computation and the reselection.
  if (g->SumWeights > static_cast<float>(g->MinNbrFramesForStableGender) && g->SumWeights > 300.0f &&
      (g->EnabledGendersMask & GENDER_FINAL_DECISION)) {
    for (u32 i = 0; i < g->NbrGenders && i < 3; ++i)
      if (i != winner) _tosControl(&g->BaseBlock.Object, kControlIDDisable[i], "ControlID_Disable[i]", i, winner);
    g->EnabledGendersMask = 1u << winner;
    g->OnlyOneGender = 1;
    g->State = FLUSHING;
  }
  return static_cast<u16>(winner + 1);
}

void WriteFrameToOutput(_GENDER* g) {
  if (g->NbrFramesInBuffer == 0) return;
  auto* out = static_cast<float*>(blockOutElem(&g->BaseBlock, 0));
  // Without room in the output queue the frame stays in the ring for a later call.
  if (!out) return;
  // Before the state is stable the choice is renewed for each frame output; afterwards only when
  // more than MinNbrFramesToUpdate of weight has gathered since the last selection, which keeps
  // the output from switching branches too often.
  if (!g->OnlyOneGender &&
      (g->State == NOT_STABLE_YET || g->GenderUpdateCtr > static_cast<float>(g->MinNbrFramesToUpdate)))
    g->CurrentGender = GenderSelection(g);
  // Without a selection yet (a flush before any), select now rather than read before the frame.
  if (g->CurrentGender == 0 || g->CurrentGender > g->NbrGenders) g->CurrentGender = GenderSelection(g);
  // A ring entry holds the branches side by side, so with vectors of 13 floats CurrentGender 2
  // starts at float 13.
  std::memcpy(out, g->pRead + (g->CurrentGender - 1u) * g->InputVectorSize, g->InputVectorSize * sizeof(float));
  g->pRead += g->BufferWidth;
  if (g->pRead >= g->pEnd) g->pRead = g->Buffers;
  g->NbrFramesInBuffer--;
}

// Session record: State, CurrentGender, D[NbrGenders], NbrFramesInBuffer, SumWeights,
// FrameCtr, GenderUpdateCtr; 32-bit words in host order.
template <typename T>
void putWord(u8* p, u32 i, T v) {
  static_assert(sizeof(T) == 4);
  std::memcpy(p + 4 * i, &v, 4);
}
template <typename T>
T getWord(const u8* p, u32 i) {
  T v;
  std::memcpy(&v, p + 4 * i, 4);
  return v;
}

// Three branches take 9 words, or 36 bytes. The order must match GenderPutSession and
// genderSessionValid, which address the words by the same indices. The ring's frames, the input
// flags and the mask are not part of the record.
void GenderGetSession(const _GENDER* g, u8* p) {
  const u32 n = g->NbrGenders;
  putWord<u32>(p, 0, g->State);
  putWord<u32>(p, 1, g->CurrentGender);
  for (u32 i = 0; i < n; ++i) putWord<float>(p, 2 + i, g->pAccumulatedDistortion[i]);
  putWord<u32>(p, 2 + n, g->NbrFramesInBuffer);
  putWord<float>(p, 3 + n, g->SumWeights);
  putWord<s32>(p, 4 + n, g->FrameCtr);
  putWord<float>(p, 5 + n, g->GenderUpdateCtr);
}

// A session comes back from outside the engine: its state, branch, counts and sums must be
// ones this block can have reached.
bool genderSessionValid(const _GENDER* g, const u8* p) {
  const u32 n = g->NbrGenders;
  const s32 frames = getWord<s32>(p, 4 + n);
  // Reading the state and the counts as unsigned makes negative values large, so one upper bound
  // rejects both kinds.
  bool ok = getWord<u32>(p, 0) <= STABLE_GENDER && getWord<u32>(p, 1) <= n &&
            getWord<u32>(p, 2 + n) <= g->BufferSizeInFrames && frames >= 0 &&
            frames <= (g->MaxNbrFramesForGender > 0 ? g->MaxNbrFramesForGender : 0) &&
            std::isfinite(getWord<float>(p, 3 + n)) && std::isfinite(getWord<float>(p, 5 + n));
  // A NaN would survive each later update of the average and lose each comparison in
  // GenderSelection, so that branch could not be chosen again.
  for (u32 i = 0; i < n; ++i) ok = ok && std::isfinite(getWord<float>(p, 2 + i));
  return ok;
}

void GenderPutSession(_GENDER* g, const u8* p) {
  const u32 n = g->NbrGenders;
  g->State = static_cast<_GENDERSTATE>(getWord<u32>(p, 0));
  g->CurrentGender = static_cast<u16>(getWord<u32>(p, 1));
  for (u32 i = 0; i < n; ++i) g->pAccumulatedDistortion[i] = getWord<float>(p, 2 + i);
  g->NbrFramesInBuffer = getWord<u32>(p, 2 + n);
  g->SumWeights = getWord<float>(p, 3 + n);
  g->FrameCtr = getWord<s32>(p, 4 + n);
  g->GenderUpdateCtr = getWord<float>(p, 5 + n);
}

// Saves or restores one record at *pOffset. A save without a buffer only advances the offset,
// which lets a caller measure the space needed; a restore without a buffer resets the block and
// leaves the offset alone.
u8 controlSession(_GENDER* g, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam) {
  u8* base = reinterpret_cast<u8*>(CParam);
  u32* pOffset = reinterpret_cast<u32*>(DParam);
  const u32 size = genderSessionSize(g->NbrGenders);
  if (ControlId == GENDER_GET_SESSION) {
    if (base) GenderGetSession(g, base + *pOffset);
    *pOffset += size;
    return 1;
  }
  if (!base) {
    ResetGender(g);
    return 1;
  }
  const u8* rec = base + *pOffset;
  *pOffset += size;
  // The offset has already moved past the record, so a refused record does not shift what the
  // caller reads next. The block then starts afresh instead of keeping its old statistics.
  if (!genderSessionValid(g, rec)) {
    ResetGender(g);
    _tosErrorLog(&g->BaseBlock.Object, ERR_INCOMPATIBLESESSIONDATA, "ERR_INCOMPATIBLESESSIONDATA");
    return 0;
  }
  GenderPutSession(g, rec);
  return 1;
}

// Flag of branch CParam; false for a branch the block does not have.
u8 setBranchFlag(_GENDER* g, TOSPARAM Branch, u8 On) {
  if (Branch >= g->NbrGenders) return 0;
  g->pTakeInput[Branch + 1] = On;
  return 1;
}

u8 inputQueueControl(_BLOCK* b, u8 QueueControl, TOSPARAM Count) {
  _QUEUE* q = b->InputQueues[0].pQ;
  // Only the weight input's queue is started or stopped, from this block's own read position; with
  // no queue connected the result is 0.
  return q ? qQueueControl(q, QueueControl, b->InputQueues[0].ReadPos, Count) : 0;
}

}  // namespace

_BLOCK* ConstructGender(_TOS* pTos, u8 BlockID) {
  // Four inputs: the frame weight and three branches.
  return tosBaseBlockConstruct(pTos, BlockID, 4, 1, ProcessGender, InitGender, ControlGender, sizeof(_GENDER));
}

u8 InitGender(_BLOCK* pBlock) {
  _GENDER* g = gender(pBlock);
  _OBJECT* o = &pBlock->Object;
  void* heap = o->pTos->hHeap;
  g->NbrGenders = pBlock->NrInputs - 1u;
  g->FirstEntry = _tosGetProfileU32(o, 5, "GENDER_FIRST_ELEMENT", 1);
  // The default of 0 makes the vectors empty, and LoadCodeBook then refuses every book, so the
  // profile has to supply the real length.
  g->InputVectorSize = _tosGetProfileU32(o, 6, "GENDER_INPUT_VECTOR_SIZE", 0);
  g->BufferSizeInFrames = _tosGetProfileU32(o, 1, "GENDER_BUFFER_SIZE_IN_FRAMES", 50);
  g->MaxNbrFramesForGender = static_cast<s16>(_tosGetProfileU32(o, 2, "GENDER_MAX_NBR_FRAMES_FOR_GENDER", 600));
  g->MinNbrFramesToUpdate = static_cast<s16>(_tosGetProfileU32(o, 3, "GENDER_MIN_NBR_FRAMES_TO_UPDATE", 10));
  g->MinNbrFramesForStableGender = static_cast<s16>(_tosGetProfileU32(o, 4, "GENDER_NBR_FRAMES_FOR_STABLE_GENDER", 20));
  g->BufferWidth = g->NbrGenders * g->InputVectorSize;
  const u32 ringFloats = g->BufferSizeInFrames * g->BufferWidth;
  // At least one element is requested, so that a null result means failure and not an empty size.
  // Buffers obtained before a later failure stay in their fields, where CTRL_DESTRUCT frees them.
  g->Buffers = static_cast<float*>(heap_Calloc(heap, ringFloats ? ringFloats : 1, sizeof(float)));
  g->pAccumulatedDistortion = static_cast<float*>(heap_Calloc(heap, g->NbrGenders ? g->NbrGenders : 1, sizeof(float)));
  g->pTakeInput = static_cast<u8*>(heap_Calloc(heap, g->NbrGenders + 1, 1));
  if (!g->Buffers || !g->pAccumulatedDistortion || !g->pTakeInput) return 1;
  g->pEnd = g->Buffers + ringFloats;
  for (u32 i = 0; i <= g->NbrGenders; ++i) g->pTakeInput[i] = 1;
  pBlock->InputQueues[0].Size = 4;
  for (u32 i = 1; i < pBlock->NrInputs; ++i) pBlock->InputQueues[i].Size = static_cast<u16>(4 * g->InputVectorSize);
  pBlock->OutputQueues[0].Size = static_cast<u16>(4 * g->InputVectorSize);
  g->EnabledGendersMask = 0x7FFFFFFF;
  // This has to follow the allocations, because it sets the ring pointers and clears the
  // distortions.
  ResetGender(g);
  return 0;
}

void ProcessGender(_BLOCK* pBlock, void* pInputs[], int) {
  _GENDER* g = gender(pBlock);
  switch (g->State) {
    case NOT_STABLE_YET:
      // Nothing is output until the ring is full; then the oldest frame leaves first to make room
      // for the new one. The count is tested again because the output queue may have had no room.
      if (g->NbrFramesInBuffer >= g->BufferSizeInFrames) WriteFrameToOutput(g);
      if (g->NbrFramesInBuffer < g->BufferSizeInFrames) ReadFrame(g, pInputs);
      // With frames of weight 1 and a threshold of 20, the 21st frame ends the waiting, and output
      // starts with 21 frames held.
      if (g->SumWeights > static_cast<float>(g->MinNbrFramesForStableGender)) g->State = FLUSHING;
      break;
    case FLUSHING:
      // One frame leaves and one enters, so the lag stays constant while input arrives. Only calls
      // without input shrink the ring, and once it is empty the block changes to the state without
      // lag.
      WriteFrameToOutput(g);
      ReadFrame(g, pInputs);
      if (g->NbrFramesInBuffer == 0) g->State = STABLE_GENDER;
      break;
    case STABLE_GENDER:
      // Reading first lets a frame that finds the ring empty leave in the same call.
      ReadFrame(g, pInputs);
      WriteFrameToOutput(g);
      break;
  }
}

u8 ControlGender(_BLOCK* pBlock, u8 ControlId, TOSPARAM CParam, TOSPARAM DParam) {
  _GENDER* g = gender(pBlock);
  switch (ControlId) {
    case GENDER_LOAD_CODEBOOK: return LoadCodeBook(g, reinterpret_cast<const _LANGUAGE*>(CParam)) == 0;
    case GENDER_ENABLE_INPUT: return setBranchFlag(g, CParam, 1);
    case GENDER_DISABLE_INPUT: return setBranchFlag(g, CParam, 0);
    case GENDER_FLUSH:
      if (g->NbrFramesInBuffer == 0 && CParam == 0) return 1;
      // Puts the count just above the update threshold, so the next frame output makes a selection
      // even if little weight has been seen.
      if (g->CurrentGender == 0) g->GenderUpdateCtr = 1.0f + static_cast<float>(g->MinNbrFramesToUpdate);
      g->State = FLUSHING;
      return 1;
    case GENDER_START_INPUT: return inputQueueControl(pBlock, QUE_START_READER_JUMPBACK, CParam);
    case GENDER_STOP_INPUT: return inputQueueControl(pBlock, QUE_STOP_READER, 0);
    case GENDER_PUT_SESSION:
    case GENDER_GET_SESSION: return controlSession(g, ControlId, CParam, DParam);
    case GENDER_SET_PARAM:
      if (!CParam) return 0;
      GenderFixedGender(g, reinterpret_cast<const _GENDERPARAM*>(CParam)->EnabledGendersMask);
      return 1;
    case GENDER_GET_PARAM:
      if (!CParam) return 0;
      reinterpret_cast<_GENDERPARAM*>(CParam)->EnabledGendersMask = g->EnabledGendersMask;
      return 1;
    case CTRL_DESTRUCT:
      blockFree(pBlock, g->pAccumulatedDistortion);
      blockFree(pBlock, g->Buffers);
      blockFree(pBlock, g->pTakeInput);
      g->pAccumulatedDistortion = g->Buffers = nullptr;
      g->pTakeInput = nullptr;
      tosBaseBlockDestruct(pBlock);
      return 1;
    default: return 0;
  }
}

_BLOCK* ConstructGenderFilter(_TOS* pTos, u8 BlockID) {
  _OBJECT probe{};
  probe.pTos = pTos;
  probe.BlockID = BlockID;
  // The input count is needed before the block exists, hence the lookup through a temporary
  // object.
  const u32 inputs = _tosGetProfileU32(&probe, 1, "GENDERFILTER_NRINPUTS", 3);
  return tosIdleBlockConstruct(pTos, BlockID, static_cast<u8>(inputs), 1, ProcessGenderFilter, InitGenderFilter,
                               ControlGenderFilter, sizeof(_GENDERFILTER));
}

u8 InitGenderFilter(_BLOCK* pBlock) {
  _GENDERFILTER* f = reinterpret_cast<_GENDERFILTER*>(pBlock);
  _OBJECT* o = &pBlock->Object;
  f->NrInputs = static_cast<u16>(_tosGetProfileU32(o, 1, "GENDERFILTER_NRINPUTS", 3));
  // The constructor cuts the count to 8 bits, so a setting of 300 creates 44 inputs; the limit
  // keeps the processing loop within those.
  if (f->NrInputs > pBlock->NrInputs) f->NrInputs = pBlock->NrInputs;
  f->IODimension = static_cast<u16>(_tosGetProfileU32(o, 2, "GENDERFILTER_IODIMENSION", 4));
  // The dimension is in bytes, unlike the vector size of the selection block; the default of 4 is
  // one float.
  for (u32 i = 0; i < pBlock->NrInputs; ++i) pBlock->InputQueues[i].Size = f->IODimension;
  pBlock->OutputQueues[0].Size = f->IODimension;
  return 0;
}

void ProcessGenderFilter(_BLOCK* pBlock, void* pInputs[], int) {
  _GENDERFILTER* f = reinterpret_cast<_GENDERFILTER*>(pBlock);
  // The lowest-numbered input with data wins and the others are ignored for this call; without any
  // data nothing is output.
  for (u32 i = 0; i < f->NrInputs; ++i)
    if (pInputs[i]) {
      if (void* out = blockOutElem(pBlock, 0)) std::memcpy(out, pInputs[i], f->IODimension);
      return;
    }
}

u8 ControlGenderFilter(_BLOCK* pBlock, u8 ControlId, TOSPARAM, TOSPARAM) {
  if (ControlId != CTRL_DESTRUCT) return 0;
  tosBaseBlockDestruct(pBlock);
  return 1;
}
