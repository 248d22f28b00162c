// Question loader (task 11): keeps a pool of 4 levels by 5 questions filled from the
// question records of data group 4 and their speech recognition blocks of data group 5.
#pragma once

#include "common/types.h"

constexpr s32 QUEST_LEVEL_NUM = 4;
constexpr s32 QUEST_SLOT_NUM = 5;
constexpr s32 QUEST_GENRE_NUM = 11;  // genres 1..11; row 11 is the special sequence
constexpr s32 QUEST_GENRE_SPECIAL = 12;
constexpr s32 QUEST_RECORD_SIZE = 928;
constexpr s32 QUEST_SPEECH_GRP = 5;  // the data group of the questions' speech blocks

struct QuestWork {
  s32 memo;
  s32 lev;
  s32 no;  // 0-based question number inside its genre
  s32 genre;
  s32 param1;  // 1: not asked in voice mode
  s32 param2;
  s32 bnfbingocount;  // answer words of the word list
  s32 bingocount;
  s32 addbnfcount;  // pass-on words, first in the word list
  u8 quizBuf[400];
  u8 hintBuf[200];
  u8 bingoBuf[60];
  u8 ans01Buf[60];
  u8 ans02Buf[60];
  u8 ans03Buf[60];
  u8 ans04Buf[60];
  u8 ctxBuf[1280];
  u8 gcdBuf[1024];
  u8 wrdBuf[1024];
  s32 ctxItem;  // the item of data group 5 that ctxBuf was read from
};

// Slot flags: 0 free, 1 claimed, 3 loaded, 7 handed out.
constexpr u32 QUEST_FLAG_CLAIMED = 0x1;
constexpr u32 QUEST_FLAG_LOADED = 0x2;
constexpr u32 QUEST_FLAG_HANDED = 0x4;

struct QuestBuf {
  s32 seq;                              // 0 choose, 1 queue reads, 2 record, 3 context, 4 grammar, 5 word list, 6 idle
  s32 evno, evnoCtx, evnoGcd, evnoWrd;  // read requests in flight, -1 none
  s32 appointMode, appointGenre, appointNo, reqCheckNextNo;
  s32 reqProcNo;
  s32 reqProcLevel;
  u32 flag[QUEST_LEVEL_NUM][QUEST_SLOT_NUM];
  u32 No[QUEST_LEVEL_NUM][QUEST_SLOT_NUM];
  s32 reqNo;
  s32 reqGenre;
  s32 reqLevel;
  s32 grpNum, datNum;
  s32 grpNumCtx, datNumCtx;
  s32 grpNumGcd, datNumGcd;
  s32 grpNumWrd, datNumWrd;
  s32 ctxlength, gcdlength, wrdlength;
};

extern QuestWork msgWorkBuf[QUEST_LEVEL_NUM][QUEST_SLOT_NUM];
extern QuestBuf questBuf;
extern s32 questGenre;
extern s32 questGenreRnd[12];
extern s32 questNoConst;
extern u32 questReadMemo00[12][QUEST_LEVEL_NUM][63];
extern s32 questcount00[12][QUEST_LEVEL_NUM][2];  // {first - 1, remaining}

void QuestReadEntry();
void QuestReadExit();
void questReadStartNew(s32 genre, s32* genreRnd);
void questReadStart();
s32 questDataGet(s32 level);
QuestWork* questBufAddr(s32 no);
// 1 also once the special sequence has ended (nothing more is loaded), however few it holds.
s32 questReadPoolChk();
void questReadFree(s32 no);
// 1 when no question of `level` can come any more: the special sequence has ended at an item
// the disc does not hold (or a damaged one) and no slot of the level is loading or ready.
s32 questReadDryChk(s32 level);

void QuestReadInit();
void QuestReadCont();
// The fields and texts of a question record (QUEST_RECORD_SIZE bytes at rec) into w.
void questRecordGet(QuestWork* w, const u8* rec);
// Converts a record text for the message windows; writes at most len bytes to data.
void charDataGet(u8* data, s32 len, const u8* readp, s32 param);
// Task steps, t_QuestReadProcSeq[seq].
void QuestReadProcSeq00();
void QuestReadProcSeq01();
void QuestReadProcSeq02();
void QuestReadProcSeq03();
void QuestReadProcSeq04();
void QuestReadProcSeq05();
void QuestReadProcSeq06();
