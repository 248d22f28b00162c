// Pause menu.
#pragma once

#include "common/types.h"

struct MsgCb;

void uPauseFirstClear();
s32 uPauseEndStateGet();  // nonzero once quitting or retrying has started
// The quiz texts the menu hides while it is open (NULL: none).
void uPauseMsgQuestSet(MsgCb* quest);
void uPauseMsgAnswerSet(MsgCb* ans1, MsgCb* ans2, MsgCb* ans3, MsgCb* ans4);
