// Message window engine: the pool of 64 message blocks in heap 2, the text starts, the
// settings and task 14, which steps every claimed block once per frame.
#include "srcApp/apgsub2/msgctrl.h"

#include <cstring>

#include "srcApp/apgsub/usound.h"
#include "srcSys/syssub/dbg.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/font.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/syssub/pad.h"
#include "srcSys/syssub/task.h"

// Plays texts as rows of display objects. A start claims a free block from the pool, points it at
// the text and resets its settings, so callers change settings after the start. Each frame the
// task steps the claimed blocks: the phase picks a handler, and in the run phase codes are obeyed
// and glyphs built until a wait, a choice, the text speed or the end stops the step. A finished
// block keeps its glyphs and its claim until it is cleared by force. The pool must be built by
// msgCtrlEntry before any start, which otherwise returns NULL.
MsgCb* msgcb = nullptr;
// Set before the allocation is checked, so a loop over the pool first has to test msgcb for NULL.
s32 msgcbNum = 0;

namespace {

// Picture glyphs of code 0x0A: {group, item, pattern} per row.
struct GaijiRow {
  s32 grp, item, pat;
};
// The row is the operand byte of the code; picture skips an operand of MSG_GAIJI_NUM or more, so
// that constant has to match the rows here.
constexpr GaijiRow t_msgCtrlSubGaijiCgInit_10[MSG_GAIJI_NUM] = {
    {1, 59, 25}, {1, 59, 25}, {1, 59, 25}, {1, 59, 25}, {1, 59, 25}, {1, 59, 25},
    {1, 59, 25}, {1, 59, 25}, {1, 59, 25}, {1, 59, 25}, {1, 59, 25},
};

// Cursor graphics: cell image bank 0, pattern item 59 of data group 1 with a time item.
constexpr s32 kCursorGrp = 1;
constexpr s32 kCursorPat = 59;
constexpr s32 kKeyCursorTime = 61;
constexpr s32 kSelCursorTime = 60;

constexpr s32 kSeKey = 7;
constexpr s32 kSeDecide = 19;
constexpr s32 kSeCancel = 2;
constexpr s32 kSeMove = 3;
constexpr s32 kSelNone = 255;

// The default insert string "ダミー文字列".
constexpr u8 kInsertDefault[] = {0x83, 0x5F, 0x83, 0x7E, 0x81, 0x5B, 0x95, 0xB6, 0x8E, 0x9A, 0x97, 0xF1, 0x00};

// n bytes from p lie inside the text (texts of unknown size are taken as long enough).
bool avail(const MsgCb* m, const u8* p, s32 n) { return m->datEnd == nullptr || m->datEnd - p >= n; }

// Group, screen mask and position are copied into the object here, so later changes to dispGrp or
// dispScr reach only objects placed afterwards.
void place(const MsgCb* m, ObjCb* o, f32 px, f32 py, f32 pz) {
  o->tx = px;
  o->ty = py;
  o->tz = pz;
  o->grp = m->dispGrp;
  o->scr = m->dispScr;
}

// No display object (or no glyph entry) is left: the block goes no further.
void cbNothing(MsgCb* m) {
  // Glyphs already built stay on screen, and the block stays claimed until msgCtrlSetClearForce.
  debugPrintf("CB NOTHING!!\n");
  m->phase = MSG_PHASE_END;
}

// Builds glyph cbcnt from moji[cbcnt] at (px, py); false when none could be made.
bool textGlyph(MsgCb* m, s32 sx, s32 sy, f32 px, f32 py) {
  ObjCb* o = fntcgInit(nullptr, 0, reinterpret_cast<s8*>(m->moji[m->cbcnt]));
  if (o == nullptr) {
    // cbcnt has not moved yet, so emptying this slot leaves the entries below cbcnt as the
    // complete list of built glyphs.
    m->moji[m->cbcnt][0] = 0;
    cbNothing(m);
    return false;
  }
  fntcgFontSizeSet(o, 0, static_cast<f32>(sx), static_cast<f32>(sy));
  fntcgSizeLockSet(o, 0, 1);
  fntcgColorSet(o, 0, m->colR, m->colG, m->colB);
  fntcgXluSet(o, 0, m->alpha);
  place(m, o, m->baseX + px, m->baseY + py, m->baseZ);
  m->cbp[m->cbcnt] = o;
  // The kind tells msgCtrlSetAlpha and msgCtrlSetColor which family of calls fits the object:
  // fntcg for 0, dtsAnmcg for 1.
  m->mojiCbKnd[m->cbcnt] = 0;
  m->cbcnt += 1;
  return true;
}

bool glyphRoom(MsgCb* m) {
  if (m->cbcnt < MSG_GLYPH_NUM) return true;
  cbNothing(m);
  return false;
}

// A character glyph at the layout position, which then advances.
bool charGlyph(MsgCb* m) {
  if (!textGlyph(m, m->sizeX, m->sizeY, m->x, m->y)) return false;
  m->x += static_cast<f32>(m->sizeX1);
  return true;
}

// Puts one character (one or two bytes of s, at most avail bytes) into moji[cbcnt];
// returns the bytes taken. A lead byte without a second byte is taken alone.
s32 mojiSet(MsgCb* m, const u8* s, s32 availBytes) {
  u8* d = m->moji[m->cbcnt];
  d[0] = s[0];
  s32 n = 1;
  // A moji entry has three bytes, room for a two-byte character and its 0. The 0 test keeps a lead
  // byte at the end of a text from swallowing the terminator.
  if (s[0] >= 0x80 && availBytes >= 2 && s[1] != 0) {
    d[1] = s[1];
    n = 2;
  }
  d[n] = 0;
  return n;
}

// After a glyph: true when the step stops here.
bool speedRule(MsgCb* m) {
  if (m->speedBase == 0) return false;
  // The glyph's own step counts as one frame. With a base of 3 the count starts at 2, two steps
  // bring it to 0 and the third builds the next glyph; with a base of 1 the phase stays in run and
  // each step builds one glyph.
  m->speedCnt = m->speedBase - 1;
  if (m->speedCnt != 0) {
    // A pause asked for while no speed wait was running takes effect here, after the glyph is
    // complete. speedCnt is kept, so the wait resumes where it stood.
    if (m->pauseReq != 0) {
      m->pauseReq = 0;
      m->phase = MSG_PHASE_PAUSE;
    } else {
      m->phase = MSG_PHASE_SPEED;
    }
  }
  return true;
}

// Ruby directly after a character; false when the block stopped.
bool ruby(MsgCb* m) {
  // The bytes are 0x0B, the number of base characters, the number of ruby characters, then two
  // bytes for each ruby character. Ruby glyphs take slots from the same 256 as the text.
  u8* p = m->datp;  // on the 0x0B
  if (!avail(m, p, 3) || p[1] == 0 || p[2] == 0) {
    m->datp = p + 1;  // a ruby without its counts: the text ends at the byte after it
    if (avail(m, m->datp, 1) && *m->datp != 0) m->datp += 1;
    return true;
  }
  const s32 n = p[1], cnt = p[2];
  p += 3;
  for (s32 i = 0; i < cnt; ++i) {
    if (!avail(m, p, 2) || p[0] == 0 || p[1] == 0) break;  // the text ends inside the ruby
    // With ruby switched off the bytes are still stepped over, otherwise they would be laid out as
    // normal text.
    if (m->rubyDispOff == 0) {
      if (!glyphRoom(m)) return false;
      mojiSet(m, p, 2);
      // x already stands behind the base characters, so going back half their width gives their
      // centre, and half the ruby width more gives the left edge. With x 40, two characters of 20
      // and three ruby of 10: 40 - 20 - 15 = 5, so the ruby stand at 5, 15 and 25.
      const f32 rx = m->x - static_cast<f32>(n * m->sizeX1 / 2) - static_cast<f32>(cnt * m->rubySizeX / 2) +
                     static_cast<f32>(i * m->rubySizeX);
      const f32 ry = m->y - static_cast<f32>(m->rubyOffsetY);
      if (!textGlyph(m, m->rubySizeX, m->rubySizeY, rx, ry)) return false;
    }
    p += 2;
  }
  m->datp = p;
  return true;
}

// Returns true when the step stops.
bool character(MsgCb* m) {
  if (!glyphRoom(m)) return true;
  const s32 n = mojiSet(m, m->datp, avail(m, m->datp, 2) ? 2 : 1);
  if (!charGlyph(m)) return true;
  m->datp += n;
  // Ruby is built before the speed rule is applied, so it appears in the same step as its
  // character.
  if (avail(m, m->datp, 1) && *m->datp == MSG_CODE_RUBY && !ruby(m)) return true;
  return speedRule(m);
}

// Emits one character of an insert string per call. datp stays on the 0x09 until the string is
// used up, so run comes back here, and insertCnt remembers the place. For "AB" it goes 0, 1, 2,
// then finds the 0, resets and moves past the code. Insert bytes are never read as control codes.
bool insertChar(MsgCb* m) {
  u8* p = m->datp;
  const s32 idx = p[1];
  const s32 ic = m->insertCnt;
  if (idx >= MSG_INSERT_NUM || ic < 0 || ic >= MSG_INSERT_SIZE || m->insert[idx][ic] == 0) {
    m->insertCnt = 0;
    m->datp = p + 2;
    return false;
  }
  if (!glyphRoom(m)) return true;
  const s32 n = mojiSet(m, &m->insert[idx][ic], MSG_INSERT_SIZE - ic);
  if (!charGlyph(m)) return true;
  m->insertCnt = ic + n;
  return speedRule(m);
}

// Lays out a picture like a character: it takes one glyph slot, advances by sizeX1 and obeys the
// text speed. Its moji entry is emptied because no character belongs to it.
bool picture(MsgCb* m) {
  const s32 row = m->datp[1];
  if (row >= MSG_GAIJI_NUM) {
    m->datp += 2;
    return false;
  }
  if (!glyphRoom(m)) return true;
  m->moji[m->cbcnt][0] = 0;
  const GaijiRow& g = t_msgCtrlSubGaijiCgInit_10[row];
  ObjCb* o = dtsAnmcgInitPatAdd(nullptr, 0, 0, g.grp, g.item, g.pat);
  if (o == nullptr) {
    cbNothing(m);
    return true;
  }
  dtsAnmcgXluSet(o, 0, m->alpha);
  place(m, o, m->baseX + m->x, m->baseY + m->y, m->baseZ);
  m->cbp[m->cbcnt] = o;
  m->mojiCbKnd[m->cbcnt] = 1;
  m->cbcnt += 1;
  m->x += static_cast<f32>(m->sizeX1);
  m->datp += 2;
  return speedRule(m);
}

// Reads 0x08, the result for B, the count, the preselected index, then a column and row for each
// choice. Cells are scaled by the advance and line pitch: with pitch 20, cell (3, 1) lies 60 right
// of and 20 below the base.
void choice(MsgCb* m) {
  const u8* p = m->datp;
  const s32 n = p[2];
  // operandSize covers only the three fixed bytes; the pairs can be checked only once the count is
  // known.
  if (!avail(m, p, 4 + 2 * n)) {
    m->phase = MSG_PHASE_END;
    return;
  }
  m->selType = p[1];
  m->selCount = n < MSG_SEL_NUM ? n : MSG_SEL_NUM;
  m->selPosNo = p[3] < m->selCount ? p[3] : 0;
  m->selResult = -1;  // a later choice of the same text waits for its own answer
  // All n pairs are walked even though only the first MSG_SEL_NUM are stored, so that datp ends up
  // behind the last pair.
  for (s32 i = 0; i < n; ++i) {
    const s32 cx = p[4 + 2 * i], cy = p[5 + 2 * i];
    if (i < MSG_SEL_NUM) {
      m->selPosX[i] = m->baseX + static_cast<f32>(cx * m->sizeX1) + m->selPosOffX;
      m->selPosY[i] = m->baseY + static_cast<f32>(cy * m->sizeY1) + m->selPosOffY;
    }
    m->selPosDatY = static_cast<f32>(cy * m->sizeY1);
  }
  m->datp += 4 + 2 * n;
  m->phase = MSG_PHASE_SELECT;
}

// Operand bytes a code needs after itself.
s32 operandSize(u8 c) {
  switch (c) {
    case MSG_CODE_WAIT: return 2;
    case MSG_CODE_COLOR: return 3;
    case MSG_CODE_SELECT: return 3;
    case MSG_CODE_INSERT:
    case MSG_CODE_GAIJI: return 1;
    default: return 0;
  }
}

// Phase 3: lays out glyphs and obeys codes until something stops the step.
void run(MsgCb* m) {
  for (;;) {
    u8* p = m->datp;
    // The end of a text of known size, or a code cut short by it, ends the text.
    if (!avail(m, p, 1) || (p[0] <= MSG_CODE_GAIJI && !avail(m, p, 1 + operandSize(p[0])))) {
      m->phase = MSG_PHASE_END;
      return;
    }
    switch (p[0]) {
      case MSG_CODE_END_ERASE:
        // Code 0x00 takes the glyphs away with the end of the text, while 0x01 leaves them on
        // screen.
        msgCtrlSubFontCgExit(m);
        m->phase = MSG_PHASE_END;
        return;
      case MSG_CODE_END: m->phase = MSG_PHASE_END; return;
      case MSG_CODE_KEY:
        m->datp = p + 1;
        m->phase = MSG_PHASE_KEY;
        return;
      case MSG_CODE_WAIT:
        // The operand is big-endian: 0x01 0x2C gives 1 * 256 + 44 = 300.
        m->timer = p[1] * 256 + p[2];
        m->datp = p + 3;
        m->phase = MSG_PHASE_TIMER;
        return;
      case MSG_CODE_ERASE:
        // Releasing the glyphs also sets cbcnt back to 0, so a long text can use all its glyph
        // slots again after an erase.
        msgCtrlSubFontCgExit(m);
        m->x = m->y = 0.0f;
        m->datp = p + 1;
        break;
      case MSG_CODE_LINE:
        m->x = 0.0f;
        m->y += static_cast<f32>(m->sizeY1);
        m->datp = p + 1;
        break;
      case MSG_CODE_COLOR:
        m->colR = p[1];
        m->colG = p[2];
        m->colB = p[3];
        m->datp = p + 4;
        break;
      case MSG_CODE_COLOR_DEF:
        m->colR = m->defColR;
        m->colG = m->defColG;
        m->colB = m->defColB;
        m->datp = p + 1;
        break;
      case MSG_CODE_SELECT: choice(m); return;
      case MSG_CODE_INSERT:
        if (insertChar(m)) return;
        break;
      case MSG_CODE_GAIJI:
        if (picture(m)) return;
        break;
      default:
        if (character(m)) return;
        break;
    }
  }
}

// Makes the cursor on the first waiting step and tries again on later steps if none could be made;
// the wait itself works without it. After A, a key code inside the text goes on with the text,
// while the last-key phase ends the block.
void keyWait(MsgCb* m, u16 key) {
  if (m->icbp == nullptr) {
    m->icbp = dtsAnmcgInitPatTimeAdd(nullptr, 0, 0, kCursorGrp, kCursorPat, kKeyCursorTime, 0);
    if (m->icbp != nullptr) place(m, m->icbp, m->keyCharX, m->keyCharY, m->keyCharZ);
  }
  if ((key & MSG_KEY_A) == 0) return;
  uSoundSeStart(kSeKey);
  msgCtrlSubWaitCgExit(m);
  m->phase = m->phase == MSG_PHASE_KEY ? MSG_PHASE_RUN : MSG_PHASE_END;
}

// The choice position as an index into the position arrays.
s32 selIndex(const MsgCb* m) { return m->selPosNo >= 0 && m->selPosNo < MSG_SEL_NUM ? m->selPosNo : 0; }

// Handles one step of a choice. A is tested before B and B before the directions, so one step does
// only one of them. Moves wrap: with three choices, left from 0 goes to 2 and right from 2 goes to
// 0.
void select(MsgCb* m, u16 key) {
  if (m->scbp == nullptr) msgCtrlSubSelectCgInit(m);
  const s32 cnt = m->selCount < MSG_SEL_NUM ? m->selCount : MSG_SEL_NUM;
  bool moved = false;
  if (key & MSG_KEY_A) {
    uSoundSeStart(kSeDecide);
    m->selResult = m->selPosNo;
  } else if ((key & MSG_KEY_B) && m->selType != kSelNone) {
    uSoundSeStart(kSeCancel);
    // B answers with the type byte of the choice code, so a type of 1 gives the same result as
    // picking index 1.
    m->selResult = m->selType;
  } else if ((key & MSG_KEY_LEFT) && cnt > 0) {
    m->selPosNo = m->selPosNo <= 0 || m->selPosNo >= cnt ? cnt - 1 : m->selPosNo - 1;
    moved = true;
  } else if ((key & MSG_KEY_RIGHT) && cnt > 0) {
    m->selPosNo = m->selPosNo < 0 || m->selPosNo >= cnt - 1 ? 0 : m->selPosNo + 1;
    moved = true;
  }
  const s32 i = selIndex(m);
  // The row is worked out again from the current base and offset on each step, so the cursor
  // follows vertical changes made while the choice is open.
  m->selPosY[i] = m->baseY + m->selPosOffY + m->selPosDatY;
  if (m->scbp != nullptr) m->scbp->ty = m->selPosY[i];
  if (moved) {
    if (m->scbp != nullptr) m->scbp->tx = m->selPosX[i];
    uSoundSeStart(kSeMove);
  }
  if (m->selResult == -1) return;
  msgCtrlSubSelectCgExit(m);
  // A choice from the text continues behind its code; one begun by msgCtrlSetSystemSelect ends the
  // block again.
  m->phase = m->phase == MSG_PHASE_SELECT ? MSG_PHASE_RUN : MSG_PHASE_END;
}

void clearRecordObjects(MsgCb* m) {
  msgCtrlSubFontCgExit(m);
  msgCtrlSubWaitCgExit(m);
  msgCtrlSubSelectCgExit(m);
}

// Common path of all starts. NULL means no pool or no free block; msgCtrlNoText means there was
// nothing to show, and no block is claimed. The pool is searched first, so a full pool gives NULL
// even without a text.
MsgCb* start(u8* datp, const u8* datEnd, f32 x, f32 y, f32 z) {
  if (msgcb == nullptr) return nullptr;
  MsgCb* m = nullptr;
  for (s32 i = 0; i < msgcbNum && m == nullptr; ++i) {
    if (msgcb[i].status == 0) m = &msgcb[i];
  }
  if (m == nullptr) return nullptr;
  if (reinterpret_cast<uintptr_t>(datp) <= 1) return msgCtrlNoText();
  m->status = 1;
  // Has to come before msgCtrlWorkInitialize, which sets cbcnt to 0 without releasing any object.
  clearRecordObjects(m);
  m->datp = datp;
  m->datEnd = datEnd;
  m->phase = MSG_PHASE_RUN;
  msgCtrlWorkInitialize(m, x, y, z);
  return m;
}

}  // namespace

void msgCtrlWorkInitialize(MsgCb* m, f32 x, f32 y, f32 z) {
  m->baseX = x;
  m->baseY = y;
  m->baseZ = z;
  m->x = m->y = 0.0f;
  m->cbcnt = 0;
  m->timer = 0;
  m->sizeX = m->sizeY = m->sizeX1 = m->sizeY1 = 20;
  m->rubySizeX = m->rubySizeY = m->rubyOffsetY = 10;
  // With the pitch of 20 set above, the key cursor stands 400 right of and 40 below the base. This
  // is computed once, so a later pitch change does not move it.
  m->keyCharX = m->baseX + static_cast<f32>(20 * m->sizeX1);
  m->keyCharY = m->baseY + static_cast<f32>(2 * m->sizeY1);
  m->keyCharZ = z;
  m->selPosOffX = m->selPosOffY = 0.0f;
  m->speedBase = m->speedCnt = 0;
  m->dispGrp = 255;
  m->dispScr = 1;
  m->alpha = 255;
  m->colR = m->colG = m->colB = 255;
  m->defColR = m->defColG = m->defColB = 255;
  m->selType = 0;
  m->selResult = -1;
  m->selAlpha = 0;
  m->rubyDispOff = 0;
  m->msgplno = 0;
  m->pauseReq = 0;
  m->padFunc = msgCtrlPadPls;
  // sizeof includes the closing 0, which insertChar needs to find the end.
  for (auto& s : m->insert) std::memcpy(s, kInsertDefault, sizeof(kInsertDefault));
  m->insertCnt = 0;
}

void msgCtrlSubFontCgExit(MsgCb* m) {
  // Walks every slot rather than stopping at cbcnt, so the result does not depend on the count
  // being right.
  for (s32 i = 0; i < MSG_GLYPH_NUM; ++i) {
    if (m->cbp[i] != nullptr) objcbClear(m->cbp[i]);
    m->cbp[i] = nullptr;
    m->moji[i][0] = 0;
  }
  m->cbcnt = 0;
}

void msgCtrlSubWaitCgExit(MsgCb* m) {
  if (m->icbp != nullptr) objcbClear(m->icbp);
  m->icbp = nullptr;
}

void msgCtrlSubSelectCgExit(MsgCb* m) {
  if (m->scbp != nullptr) objcbClear(m->scbp);
  m->scbp = nullptr;
}

void msgCtrlSubSelectCgInit(MsgCb* m) {
  if (m->scbp != nullptr) return;
  m->scbp = dtsAnmcgInitPatTimeAdd(nullptr, 0, 0, kCursorGrp, kCursorPat, kSelCursorTime, 0);
  const s32 i = selIndex(m);
  if (m->scbp != nullptr) place(m, m->scbp, m->selPosX[i], m->selPosY[i], m->keyCharZ);
}

void msgCtrlEntry() {
  // A second start rebuilds the pool instead of losing the first one and its glyphs.
  msgCtrlExit();
  msgcbNum = MSGCB_NUM;
  msgcb = static_cast<MsgCb*>(memMalloc(2, 32, sizeof(MsgCb) * MSGCB_NUM));
  if (msgcb != nullptr) {
    // The object pointers must be NULL before the first start, because clearing a block releases
    // every pointer that is not.
    std::memset(static_cast<void*>(msgcb), 0, sizeof(MsgCb) * MSGCB_NUM);
    for (s32 i = 0; i < MSGCB_NUM; ++i) {
      msgcb[i].phase = MSG_PHASE_END;
      msgCtrlWorkInitialize(&msgcb[i], 0.0f, 0.0f, 0.0f);
    }
  }
  dtscgImgBankSetAdd(0, 1, 57);
  dtscgColBankSetAdd(0, 1, 58);
  taskcbExec(MSG_TASK, taskFuncPtr(msgCtrlCont), 0xFFFD);
}

void msgCtrlExit() {
  if (!taskcbCheck(MSG_TASK)) return;
  if (msgcb != nullptr) {
    // The pointers to the display objects live in the pool, so the objects have to be released
    // before its memory is.
    for (s32 i = 0; i < msgcbNum; ++i) clearRecordObjects(&msgcb[i]);
    memFree(msgcb);
  }
  msgcb = nullptr;
  taskcbKill(MSG_TASK);
}

MsgCb* msgCtrlSetDataNum(s32 datNum, f32 x, f32 y, f32 z) {
  // The high part of the id picks the table and the low byte the entry: 0x001F is entry 31 of
  // table 0, and 0x1300 would be table 19 and is refused.
  const s32 table = datNum >> 8;
  // -1 and ids outside the 19 tables have no text.
  u8* datp = datNum < 0 || table >= MSG_TABLE_NUM ? nullptr : mesgCtrlDataHeader[table][datNum & 0xFF];
  return msgCtrlSetDataPtr(datp, x, y, z);
}

MsgCb* msgCtrlSetDataPtr(u8* datp, f32 x, f32 y, f32 z) { return start(datp, nullptr, x, y, z); }

MsgCb* msgCtrlSetDataPtrSize(u8* datp, s32 size, f32 x, f32 y, f32 z) {
  // A size of 0 or less puts the end on the first byte, so the text ends on its first step without
  // being read.
  return start(datp, datp + (size > 0 ? size : 0), x, y, z);
}

// Gives the block back to the pool. It accepts whatever a start returned, including NULL and the
// no-text value.
void msgCtrlSetClearForce(MsgCb* m) {
  if (!msgCtrlIsBlock(m)) return;
  clearRecordObjects(m);
  m->status = 0;
}

// The setters from here on use m without testing it, so the caller checks the start's result with
// msgCtrlIsBlock first.
void msgCtrlSetDispGroup(s32 group, MsgCb* m) { m->dispGrp = group; }
void msgCtrlSetDispScr(s32 scr, MsgCb* m) { m->dispScr = scr; }
void msgCtrlSetSpeed(s32 speed, MsgCb* m) { m->speedBase = speed; }
void msgCtrlSetSize(s32 x, s32 y, MsgCb* m) {
  m->sizeX = x;
  m->sizeY = y;
}
void msgCtrlSetSize1(s32 x, s32 y, MsgCb* m) {
  m->sizeX1 = x;
  m->sizeY1 = y;
}
void msgCtrlSetRubySize(s32 x, s32 y, MsgCb* m) {
  m->rubySizeX = x;
  m->rubySizeY = y;
}
void msgCtrlSetRubyOffset(s32 y, MsgCb* m) { m->rubyOffsetY = y; }
void msgCtrlSetRubyDispOff(MsgCb* m) { m->rubyDispOff = 1; }
void msgCtrlSetRubyDispOn(MsgCb* m) { m->rubyDispOff = 0; }
// The cursor is placed when it is made, so this has to be called before the wait begins. The z
// value also serves the choice cursor.
void msgCtrlSetKeyCharBase(f32 x, f32 y, f32 z, MsgCb* m) {
  m->keyCharX = x;
  m->keyCharY = y;
  m->keyCharZ = z;
}
void msgCtrlSelOffSet(f32 x, f32 y, MsgCb* m) {
  m->selPosOffX = x;
  m->selPosOffY = y;
}

void msgCtrlSetInsertData(s32 idx, s8* datp, MsgCb* m) {
  if (idx < 0 || idx >= MSG_INSERT_NUM) return;
  u8* d = m->insert[idx];
  s32 n = 0;
  if (datp != nullptr) {
    // Stores at most 63 bytes and the 0. A two-byte character cut in half there is later taken by
    // mojiSet as a single byte. NULL gives an empty string.
    while (n < MSG_INSERT_SIZE - 1 && datp[n] != 0) {
      d[n] = static_cast<u8>(datp[n]);
      ++n;
    }
  }
  d[n] = 0;
}

void msgCtrlPadFuncSet(MsgPadFunc func, MsgCb* m) { m->padFunc = func; }

void msgCtrlSetAlpha(u8 alpha, MsgCb* m) {
  m->alpha = alpha;
  for (s32 i = 0; i < m->cbcnt && i < MSG_GLYPH_NUM; ++i) {
    if (m->cbp[i] == nullptr) continue;
    if (m->mojiCbKnd[i] == 0) {
      fntcgXluSet(m->cbp[i], 0, alpha);
    } else {
      dtsAnmcgXluSet(m->cbp[i], 0, alpha);
    }
  }
}

void msgCtrlSetColor(u8 r, u8 g, u8 b, MsgCb* m) {
  m->colR = r;
  m->colG = g;
  m->colB = b;
  for (s32 i = 0; i < m->cbcnt && i < MSG_GLYPH_NUM; ++i) {
    // Pictures keep their own colours. The default colour is left alone, so code 0x07 still
    // returns to it.
    if (m->cbp[i] != nullptr && m->mojiCbKnd[i] == 0) fntcgColorSet(m->cbp[i], 0, r, g, b);
  }
}

// Moves the built glyphs together with the base, so characters laid out later line up with them.
void msgCtrlAddBasePos(f32 x, f32 y, MsgCb* m) {
  m->baseX += x;
  m->baseY += y;
  for (s32 i = 0; i < m->cbcnt && i < MSG_GLYPH_NUM; ++i) {
    if (m->cbp[i] == nullptr) continue;
    m->cbp[i]->tx += x;
    m->cbp[i]->ty += y;
  }
}

void msgCtrlChangeBasePos(f32 x, f32 y, MsgCb* m) { msgCtrlAddBasePos(x - m->baseX, y - m->baseY, m); }

// A start that gave no block (NULL or 1) reads as a finished text without a choice.
s32 msgCtrlCheck(MsgCb* m) { return msgCtrlIsBlock(m) && m->phase != MSG_PHASE_END ? 1 : 0; }
s32 msgCtrlSelResultGet(MsgCb* m) { return msgCtrlIsBlock(m) ? m->selResult : -1; }

// Has to be asked before the task's step in a frame, since the step that sees the press moves the
// block out of the waiting phase.
s32 msgCtrlWaitButtonOnCheck(MsgCb* m) {
  const u16 key = m->padFunc != nullptr ? m->padFunc(m) : 0;
  const bool waiting = m->phase == MSG_PHASE_LAST_KEY || m->phase == MSG_PHASE_KEY;
  return waiting && (key & MSG_KEY_A) != 0 ? 1 : 0;
}

// Mode 0 only shows the choice cursor. Any other mode opens a choice on a finished text, using the
// positions and count already in the block, and returns 0 if the text is still going.
s32 msgCtrlSetSystemSelect(s32 mode, MsgCb* m) {
  if (mode == 0) {
    msgCtrlSubSelectCgInit(m);
    return 1;
  }
  if (m->phase != MSG_PHASE_END) return 0;
  m->phase = MSG_PHASE_SYS_SELECT;
  return 1;
}

void msgCtrlPauseSet(MsgCb* m) {
  if (m->phase == MSG_PHASE_SPEED) {
    m->phase = MSG_PHASE_PAUSE;
  } else {
    m->pauseReq = 1;
  }
}

void msgCtrlPauseReset(MsgCb* m) {
  if (m->phase == MSG_PHASE_PAUSE) {
    m->phase = MSG_PHASE_SPEED;
  } else {
    m->pauseReq = 0;
  }
}

u16 msgCtrlPadPls(MsgCb* m) {
  if (m->msgplno >= MAIN_PAD_MAX) return 0;
  return static_cast<u16>(pad_pls[m->msgplno] | pad_lspls[m->msgplno]);
}

namespace {
// Bytes 0xA0 to 0xDF count as single-byte characters, as in Shift-JIS, where half-width katakana
// lie there.
bool sjisLead(u8 c) { return (c >= 0x80 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }

// Moves past up to n bytes, never past the terminating 0.
const u8* skip(const u8* p, s32 n) {
  for (s32 i = 0; i < n && *p != 0; ++i) ++p;
  return p;
}
}  // namespace

s32 msgCtrlLineCountGet(u8* datp) {
  s32 lines = 1;
  for (const u8* p = datp; *p != 0;) {
    const u8 c = *p;
    if (c == MSG_CODE_LINE) ++lines;
    // The ruby code is skipped with both its counts, because a count of 5 would otherwise read as
    // a line break.
    p = skip(p, c == MSG_CODE_RUBY ? 3 : sjisLead(c) ? 2 : 1);
  }
  return lines;
}

s32 msgCtrlCharCountGet(u8* datp, s32 mode) {
  s32 cnt = 0;
  for (const u8* p = datp; *p != 0;) {
    const u8 c = *p;
    if (c == MSG_CODE_LINE || c == MSG_CODE_END) {
      p = skip(p, 1);
    } else if (c == MSG_CODE_RUBY) {
      // 0x0B n m: the m ruby characters that follow are counted as characters; without
      // ruby (mode nonzero) they are taken off again.
      p = skip(p, 2);
      if (*p == 0) break;
      // Two characters followed by 0x0B 2 3 and three ruby characters give 5 with mode 0.
      // Otherwise the count goes 2, then -1, and the three ruby characters bring it back to 2.
      if (mode != 0) cnt -= *p;
      p = skip(p, 1);
    } else {
      ++cnt;
      p = skip(p, sjisLead(c) ? 2 : 1);
    }
  }
  return cnt;
}

void msgpProc(MsgCb* m) {
  const u16 key = m->padFunc != nullptr ? m->padFunc(m) : 0;
  switch (m->phase) {
    case MSG_PHASE_LAST_KEY:
    case MSG_PHASE_KEY: keyWait(m, key); break;
    case MSG_PHASE_SYS_SELECT:
    case MSG_PHASE_SELECT: select(m, key); break;
    case MSG_PHASE_RUN: run(m); break;
    case MSG_PHASE_TIMER:
      // Tested before the decrement, so a wait of 60 spends 61 steps in this phase and the text
      // goes on in the step after.
      if (m->timer == 0) m->phase = MSG_PHASE_RUN;
      m->timer -= 1;
      break;
    case MSG_PHASE_SPEED:
      if (m->speedCnt != 0) m->speedCnt -= 1;
      if (m->speedCnt == 0) m->phase = MSG_PHASE_RUN;
      break;
    // Ended and paused blocks do nothing here; a pause lasts until msgCtrlPauseReset.
    default: break;
  }
}

void msgCtrlCont() {
  if (msgcb == nullptr) return;
  for (s32 i = 0; i < msgcbNum; ++i) {
    MsgCb* m = &msgcb[i];
    if (m->status == 0) continue;
    // Cursors are advanced before the step, so one made in this step gets its first advance in the
    // next frame.
    if (m->icbp != nullptr) dtsAnmcgChg(m->icbp, 0);
    if (m->scbp != nullptr) dtsAnmcgChg(m->scbp, 0);
    msgpProc(m);
  }
}
