// The recognizer's control table: for every state, the reactions to the engine's commands and
// to its blocks' events (state change, output controls, engine callback). Reaction and list
// names are those the trace prints.
#include "speech/asrspi93/rec9300/engine.h"

namespace {

// Each row holds a block id, a control id and the control's name, and the row {0, 0, ""} ends the
// list, so block id 0 cannot name a live target here. Control ids have meaning per kind of block:
// 3 starts block 32 in this list, but flushes block 19 and stops block 36 in oARCHI_FLUSH. Copying
// a row to another block therefore means looking up that block's own id. The ids from 248 up,
// named CTRL_, are sent with one meaning to blocks of many kinds.
const _CTRL oARCHI_GOTOSLEEP[] = {{32, 3, "DYNPROG_START"},
                                  {35, 3, "DYNPROG_START"},
                                  {36, 2, "EXTRAEVENTDP_START"},
                                  {1, 1, "WINDOW_NEW_UTTERANCE"},
                                  {11, 7, "VAD_NEXT_UTTERANCE"},
                                  {20, 1, "COMBINER_NEW_UTTERANCE"},
                                  {22, 100, "UNDERSAMPLER_DELAYBLOCK_NEW_UTTERANCE"},
                                  {23, 200, "PITCHWINDOW_NEW_UTTERANCE"},
                                  {26, 201, "PITCHDP_NEW_UTTERANCE"},
                                  {28, 200, "PITCHCOMBINER_NEW_UTTERANCE"},
                                  {0, 0, ""}};
// The fields are message id, a flag, target state, engine callback, the callback's name and the
// controls to send. Message 1 is accepted in IDLE, state 2, so TOS_STATE_NEXT leads to SLEEP,
// state 3. The flag is 1 just in the reactions that flush the blocks and leave the state. The name
// is typed by hand, "NULL" for no callback, so it has to be changed together with the pointer.
const _CNTRL iARCHI_GOTOSLEEP = {1, 0, TOS_STATE_NEXT, nullptr, "NULL", oARCHI_GOTOSLEEP};
// Sends nothing and calls nothing; it just moves one state on. Since the target is relative, one
// object serves several lists: in SLEEP it goes from 3 to 4 without waiting for the trigger, and
// in RECOVER from 5 to 6, the second pass.
const _CNTRL iARCHI_GOTONEXTSTATE = {2, 0, TOS_STATE_NEXT, nullptr, "NULL", nullptr};
// Full flush for a state in which speech is already running. It stops blocks 32, 33, 35 and 36
// alike, because the same reaction serves the three RUN states and RECORD, which use different
// decoders. Note the pitch ids: 200 flushes block 26 and 201 flushes block 28, while for a new
// utterance the two numbers are the other way round.
const _CTRL oARCHI_FLUSH[] = {{1, 2, "WINDOW_FLUSH"},
                              {7, 1, "LOOKAHEAD_FLUSH"},
                              {12, 1, "STATIONARITY_FLUSH"},
                              {13, 2, "ACNE_FLUSH"},
                              {14, 2, "ACNE_FLUSH"},
                              {15, 2, "ACNE_FLUSH"},
                              {19, 3, "GENDER_FLUSH"},
                              {20, 2, "COMBINER_FLUSH"},
                              {22, 101, "UNDERSAMPLER_DELAYBLOCK_FLUSH"},
                              {26, 200, "PITCHDP_FLUSH"},
                              {28, 201, "PITCHCOMBINER_FLUSH"},
                              {32, 4, "DYNPROG_STOP"},
                              {33, 4, "DPGENUW_STOP"},
                              {35, 4, "DYNPROG_STOP"},
                              {36, 3, "EXTRAEVENTDP_STOP"},
                              {0, 0, ""}};
// Message 3 ends the utterance on the engine's own request: RUN 4 goes to RECOVER 5, and RECORD 17
// goes to ACCEPT 18. No callback runs, unlike the same step taken on a trigger or decoder event.
const _CNTRL iARCHI_FLUSH = {3, 1, TOS_STATE_NEXT, nullptr, "NULL", oARCHI_FLUSH};
// Swallows a flush in states where the utterance is already over or none has begun, such as IDLE
// and RECOVER, so a late message 3 has an explicit reaction that changes nothing.
const _CNTRL iARCHI_FLUSH_IGNORE = {3, 0, TOS_STATE_STAY, nullptr, "NULL", nullptr};
// Shorter flush for an utterance ended before its start was detected: the ACNE, gender, combiner
// and later pitch blocks are left out, and of the decoders just block 33 is stopped, the one
// started from PROMPT.
const _CTRL oARCHI_FLUSH_RECORDSLEEP[] = {{1, 2, "WINDOW_FLUSH"},        {7, 1, "LOOKAHEAD_FLUSH"},
                                          {12, 1, "STATIONARITY_FLUSH"}, {22, 101, "UNDERSAMPLER_DELAYBLOCK_FLUSH"},
                                          {33, 4, "DPGENUW_STOP"},       {0, 0, ""}};
// The target is given by number because TOS_STATE_NEXT would lead from RECORDSLEEP 16 to RECORD
// 17. 18 is ACCEPT, where a flushed recording ends up too. Renumbering the states in STD_ means
// changing such literals as well.
const _CNTRL iARCHI_FLUSH_RECORDSLEEP = {3, 1, 18, nullptr, "NULL", oARCHI_FLUSH_RECORDSLEEP};
// Same front end rows as the other sleep flushes, but it stops block 35, the decoder that
// oARCHI_GOTOISOWORDSLEEP started.
const _CTRL oARCHI_FLUSH_SLEEP_TOISOWORDRECOVER[] = {
    {1, 2, "WINDOW_FLUSH"},        {7, 1, "LOOKAHEAD_FLUSH"},
    {12, 1, "STATIONARITY_FLUSH"}, {22, 101, "UNDERSAMPLER_DELAYBLOCK_FLUSH"},
    {35, 4, "DYNPROG_STOP"},       {0, 0, ""}};
// Goes from ISOWORDSLEEP 11 straight to ISOWORDRECOVER 13, passing over ISOWORDRUN 12.
const _CNTRL iARCHI_FLUSH_SLEEP_TOISOWORDRECOVER = {3, 1, 13, nullptr, "NULL", oARCHI_FLUSH_SLEEP_TOISOWORDRECOVER};
const _CTRL oARCHI_FLUSH_SLEEP_TORECOVER[] = {{1, 2, "WINDOW_FLUSH"},        {7, 1, "LOOKAHEAD_FLUSH"},
                                              {12, 1, "STATIONARITY_FLUSH"}, {22, 101, "UNDERSAMPLER_DELAYBLOCK_FLUSH"},
                                              {32, 4, "DYNPROG_STOP"},       {0, 0, ""}};
// Goes from SLEEP 3 straight to RECOVER 5, passing over RUN 4.
const _CNTRL iARCHI_FLUSH_SLEEP_TORECOVER = {3, 1, 5, nullptr, "NULL", oARCHI_FLUSH_SLEEP_TORECOVER};
const _CTRL oARCHI_FLUSH_SLEEP_TOSPELLRECOVER[] = {
    {1, 2, "WINDOW_FLUSH"},        {7, 1, "LOOKAHEAD_FLUSH"},
    {12, 1, "STATIONARITY_FLUSH"}, {22, 101, "UNDERSAMPLER_DELAYBLOCK_FLUSH"},
    {32, 4, "DYNPROG_STOP"},       {0, 0, ""}};
// Goes from SPELLSLEEP 7 straight to SPELLRECOVER 9. The control list equals the one for SLEEP;
// the separate reaction is needed for the different target number.
const _CNTRL iARCHI_FLUSH_SLEEP_TOSPELLRECOVER = {3, 1, 9, nullptr, "NULL", oARCHI_FLUSH_SLEEP_TOSPELLRECOVER};
// Control rows have no field for a parameter or a result, so for this and the other GET and SET
// controls the data has to travel outside the table.
const _CTRL oARCHI_GET_PSIGNALLEVEL[] = {{2, 1, "FFTMOD_GET_PSIGNALLEVEL"}, {0, 0, ""}};
const _CNTRL iARCHI_GET_PSIGNALLEVEL = {4, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_GET_PSIGNALLEVEL};
const _CTRL oARCHI_GET_SNR[] = {{11, 1, "VAD_GET_SNR"}, {0, 0, ""}};
const _CNTRL iARCHI_GET_SNR = {5, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_GET_SNR};
// Like oARCHI_GOTOSLEEP without the row for block 35: a SPELL utterance is decoded by block 32
// alone, and STD_SPELLRUN listens to that block.
const _CTRL oARCHI_GOTOSPELLSLEEP[] = {{32, 3, "DYNPROG_START"},
                                       {36, 2, "EXTRAEVENTDP_START"},
                                       {1, 1, "WINDOW_NEW_UTTERANCE"},
                                       {11, 7, "VAD_NEXT_UTTERANCE"},
                                       {20, 1, "COMBINER_NEW_UTTERANCE"},
                                       {22, 100, "UNDERSAMPLER_DELAYBLOCK_NEW_UTTERANCE"},
                                       {23, 200, "PITCHWINDOW_NEW_UTTERANCE"},
                                       {26, 201, "PITCHDP_NEW_UTTERANCE"},
                                       {28, 200, "PITCHCOMBINER_NEW_UTTERANCE"},
                                       {0, 0, ""}};
// Enters SPELLSLEEP by number, since from IDLE the relative step is already taken by message 1.
// From 7 on, relative steps lead through 8 and 9 to 10.
const _CNTRL iARCHI_GOTOSPELLSLEEP = {6, 0, 7, nullptr, "NULL", oARCHI_GOTOSPELLSLEEP};
// Takes the engine back to IDLE from the RECOVER states and from SPELLSECONDPASS. In the latter it
// is the sole way out, because both decoder results leave the state as it is.
const _CNTRL iARCHI_GOTOIDLE = {7, 0, 2, nullptr, "NULL", nullptr};
// Starts block 35 instead of 32; STD_ISOWORDRUN accordingly takes its decoder events from 35.
const _CTRL oARCHI_GOTOISOWORDSLEEP[] = {{35, 3, "DYNPROG_START"},
                                         {36, 2, "EXTRAEVENTDP_START"},
                                         {1, 1, "WINDOW_NEW_UTTERANCE"},
                                         {11, 7, "VAD_NEXT_UTTERANCE"},
                                         {20, 1, "COMBINER_NEW_UTTERANCE"},
                                         {22, 100, "UNDERSAMPLER_DELAYBLOCK_NEW_UTTERANCE"},
                                         {23, 200, "PITCHWINDOW_NEW_UTTERANCE"},
                                         {26, 201, "PITCHDP_NEW_UTTERANCE"},
                                         {28, 200, "PITCHCOMBINER_NEW_UTTERANCE"},
                                         {0, 0, ""}};
// Enters ISOWORDSLEEP, from which relative steps lead through 12 and 13 to 14.
const _CNTRL iARCHI_GOTOISOWORDSLEEP = {8, 0, 11, nullptr, "NULL", oARCHI_GOTOISOWORDSLEEP};
// Flushes the front end like oARCHI_FLUSH but stops just block 33. It answers an event from that
// block in RECORD, where it is the decoder in use.
const _CTRL oDPGENUW_TSDETECTED_TONEXTSTATE[] = {{1, 2, "WINDOW_FLUSH"},
                                                 {7, 1, "LOOKAHEAD_FLUSH"},
                                                 {12, 1, "STATIONARITY_FLUSH"},
                                                 {13, 2, "ACNE_FLUSH"},
                                                 {14, 2, "ACNE_FLUSH"},
                                                 {15, 2, "ACNE_FLUSH"},
                                                 {19, 3, "GENDER_FLUSH"},
                                                 {20, 2, "COMBINER_FLUSH"},
                                                 {22, 101, "UNDERSAMPLER_DELAYBLOCK_FLUSH"},
                                                 {26, 200, "PITCHDP_FLUSH"},
                                                 {28, 201, "PITCHCOMBINER_FLUSH"},
                                                 {33, 4, "DPGENUW_STOP"},
                                                 {0, 0, ""}};
// Block 33 itself can report the end of the recording with event 8, next to the trigger's event
// 201. Whichever is handled first moves RECORD 17 to ACCEPT 18; a trigger event that comes second
// meets an ignore reaction there.
const _CNTRL iDPGENUW_TSDETECTED_TONEXTSTATE = {
    8, 1, TOS_STATE_NEXT, cbTSAfterStartDetected, "cbTSAfterStartDetected", oDPGENUW_TSDETECTED_TONEXTSTATE};
// Needed in the RECOVER states: the trigger or a flush may already have ended the utterance when
// the decoder's own event 8 arrives, and a second flush must not follow.
const _CNTRL iNBESTDYNPROG_TSDETECTED_IGNORE = {8, 0, TOS_STATE_STAY, nullptr, "NULL", nullptr};
// Stops both 32 and 35 because the reaction is shared: STD_RUN and STD_SPELLRUN attach it to block
// 32, STD_ISOWORDRUN to block 35. Block 36 is stopped along with them, as it was started with the
// utterance.
const _CTRL oNBESTDYNPROG_TSDETECTED_TONEXTSTATE[] = {{1, 2, "WINDOW_FLUSH"},
                                                      {7, 1, "LOOKAHEAD_FLUSH"},
                                                      {12, 1, "STATIONARITY_FLUSH"},
                                                      {13, 2, "ACNE_FLUSH"},
                                                      {14, 2, "ACNE_FLUSH"},
                                                      {15, 2, "ACNE_FLUSH"},
                                                      {19, 3, "GENDER_FLUSH"},
                                                      {20, 2, "COMBINER_FLUSH"},
                                                      {22, 101, "UNDERSAMPLER_DELAYBLOCK_FLUSH"},
                                                      {26, 200, "PITCHDP_FLUSH"},
                                                      {28, 201, "PITCHCOMBINER_FLUSH"},
                                                      {32, 4, "DYNPROG_STOP"},
                                                      {35, 4, "DYNPROG_STOP"},
                                                      {36, 3, "EXTRAEVENTDP_STOP"},
                                                      {0, 0, ""}};
// Same event id as the one for block 33, with a different control list. Message ids are looked up
// under the block that sent them, so 8 from a decoder is unrelated to the engine's message 8,
// iARCHI_GOTOISOWORDSLEEP.
const _CNTRL iNBESTDYNPROG_TSDETECTED_TONEXTSTATE = {
    8, 1, TOS_STATE_NEXT, cbTSAfterStartDetected, "cbTSAfterStartDetected", oNBESTDYNPROG_TSDETECTED_TONEXTSTATE};
// Has the same content as the reaction for block 32 below; the separate object belongs to the list
// that STD_ISOWORDRECOVER attaches to block 35.
const _CNTRL iISOWORDTOKENDP_WORDRECOGNISED = {
    9, 0, TOS_STATE_STAY, cbDoSecondPassIfEnabled, "cbDoSecondPassIfEnabled", nullptr};
// The state stays at RECOVER while the callback runs, so the table does not decide about the
// second pass. From here message 2 leads to SECONDPASS and message 7 back to IDLE.
const _CNTRL iNBESTDYNPROG_WORDRECOGNISED = {
    9, 0, TOS_STATE_STAY, cbDoSecondPassIfEnabled, "cbDoSecondPassIfEnabled", nullptr};
// In the second pass the word is final: the callback differs from the first pass and the state
// returns to IDLE, 2.
const _CNTRL iNBESTDYNPROG_WORDRECOGNISED_SECONDPASS = {9, 0, 2, cbTOSRecognised, "cbTOSRecognised", nullptr};
// Stays in SPELLSECONDPASS after the result, so further passes or a read of the extra event score
// remain possible until the engine sends message 7.
const _CNTRL iNBESTDYNPROG_WORDRECOGNISED_SPELLSECONDPASS = {
    9, 0, TOS_STATE_STAY, cbSpellRecognised, "cbSpellRecognised", nullptr};
// Message 10 accepts one training utterance in ACCEPT and goes back to PROMPT, 15, for the next
// one. The same message in PROMPT starts a recording, so its meaning depends on the state.
const _CNTRL iARCHI_USERTRAIN_OK_ACCEPT = {10, 0, 15, cbUtteranceAccepted, "cbUtteranceAccepted", nullptr};
// Opens a recording: the front end is told of a new utterance and block 33 is started. Neither 32,
// 35 nor 36 appears, since recording uses block 33 as its decoder. Here block 26 takes 201 and
// block 28 takes 200, the reverse of their flush ids.
const _CTRL oARCHI_USERTRAIN_OK_START[] = {{20, 1, "COMBINER_NEW_UTTERANCE"},
                                           {1, 1, "WINDOW_NEW_UTTERANCE"},
                                           {11, 7, "VAD_NEXT_UTTERANCE"},
                                           {22, 100, "UNDERSAMPLER_DELAYBLOCK_NEW_UTTERANCE"},
                                           {23, 200, "PITCHWINDOW_NEW_UTTERANCE"},
                                           {26, 201, "PITCHDP_NEW_UTTERANCE"},
                                           {28, 200, "PITCHCOMBINER_NEW_UTTERANCE"},
                                           {33, 3, "DPGENUW_START"},
                                           {0, 0, ""}};
// Relative step from PROMPT 15 to RECORDSLEEP 16, where the trigger's start event is awaited.
const _CNTRL iARCHI_USERTRAIN_OK_START = {
    10, 0, TOS_STATE_NEXT, cbNewUserWordUtterance, "cbNewUserWordUtterance", oARCHI_USERTRAIN_OK_START};
// With nothing recognised there is nothing to rescore, so the first pass goes straight back to
// IDLE, whereas a recognised word leaves the state for the callback to decide.
const _CNTRL iNBESTDYNPROG_NOWORDRECOGNISED = {10, 0, 2, cbNothingRecognised, "cbNothingRecognised", nullptr};
const _CNTRL iNBESTDYNPROG_NOWORDRECOGNISED_SECONDPASS = {10,     0, 2, cbNothingRecognised, "cbNothingRecognised",
                                                          nullptr};
// Counterpart of iNBESTDYNPROG_WORDRECOGNISED_SPELLSECONDPASS: an empty result keeps the state
// too, so the engine treats both outcomes alike and leaves with message 7.
const _CNTRL iNBESTDYNPROG_NOWORDRECOGNISED_SPELLSECONDPASS = {
    10, 0, TOS_STATE_STAY, cbSpellNothingRecognised, "cbSpellNothingRecognised", nullptr};
// Message 10 again, this time from block 11. The engine's 10 and the decoders' 10 are other
// messages, and they do not clash because each list is attached to one sending block in the
// _INBLOCK tables.
const _CNTRL iVAD_ASK_CURRENT_GAIN = {10, 0, TOS_STATE_STAY, cbAskCurrentGain, "cbAskCurrentGain", nullptr};
// Cancelling returns to DATAREADY, 1, not to IDLE, so a context change, message 36, is needed
// before recognition can start again. The blocks built for training are not destructed by this
// reaction; message 16 does that.
const _CNTRL iARCHI_USERTRAIN_CANCEL = {11, 0, 1, cbCancelUserWordTraining, "cbCancelUserWordTraining", nullptr};
// Block 11 sends this while an utterance or the training dialogue is in progress; before that it
// asks for the gain with message 10 instead, as the two VAD lists show.
const _CNTRL iVAD_CHANGE_MIKE = {11, 0, TOS_STATE_STAY, cbGainRequest, "cbGainRequest", nullptr};
// A refused utterance goes back to PROMPT, 15, just as an accepted one does, so it can be spoken
// again; the callbacks make the difference.
const _CNTRL iARCHI_USERTRAIN_NOK_ONACCEPT = {12, 0, 15, cbUtteranceNotAccepted, "cbUtteranceNotAccepted", nullptr};
// The same message 12 that only repeats an utterance in ACCEPT ends the whole training in PROMPT
// and CONFIRM: it runs the cancel callback and returns to DATAREADY.
const _CNTRL iARCHI_USERTRAIN_NOK_ONCONFIRMORSTART = {
    12, 0, 1, cbCancelUserWordTraining, "cbCancelUserWordTraining", nullptr};
// The result of a recording comes in ACCEPT, after the utterance has ended. The state stays, since
// the engine still has to answer with message 10, 22, 12 or 11.
const _CNTRL iDPGENUW_RESULTREADY = {12,     0, TOS_STATE_STAY, cbUserWordResultAvailable, "cbUserWordResultAvailable",
                                     nullptr};
// The score arrives in DATAREADY or UWTRAINED, the states that also accept messages 31 and 32 to
// start and stop block 34.
const _CNTRL iDPSCOREUW_RESULTREADY = {
    12, 0, TOS_STATE_STAY, cbScoreUserWordResultAvailable, "cbScoreUserWordResultAvailable", nullptr};
// Shares its callback with the trigger's garbled sound event, so the callback serves two sources.
// The state is kept, so the utterance goes on unless something else ends it.
const _CNTRL iVAD_EVENTRECEIVED = {12, 0, TOS_STATE_STAY, cbTOSAbnormalCond, "cbTOSAbnormalCond", nullptr};
// Removes the whole M branch on an event from block 19. Compared with oARCHI_DISABLE_M it also
// destructs queue 64 and tells block 19 to drop the input. The F and C lists hold the next higher
// ids in the same order: 3, 8, 13 here, then 4, 9, 14 and 5, 10, 15. A block added to one branch
// belongs in all three.
const _CTRL oGENDER_DISABLE_M[] = {{3, 255, "CTRL_DESTRUCT"},
                                   {8, 255, "CTRL_DESTRUCT"},
                                   {13, 255, "CTRL_DESTRUCT"},
                                   {16, 255, "CTRL_DESTRUCT"},
                                   {44, 255, "CTRL_DESTRUCT"},
                                   {52, 255, "CTRL_DESTRUCT"},
                                   {55, 255, "CTRL_DESTRUCT"},
                                   {61, 255, "CTRL_DESTRUCT"},
                                   {49, 255, "CTRL_DESTRUCT"},
                                   {81, 255, "CTRL_DESTRUCT"},
                                   {64, 255, "CTRL_DESTRUCT"},
                                   {19, 10, "GENDER_DISABLE_INPUT"},
                                   {0, 0, ""}};
// Events 13, 14 and 15 stand for the M, F and C branches and share one callback. The state stays,
// so a branch can be removed in the middle of an utterance.
const _CNTRL iGENDER_DISABLE_M = {13, 0, TOS_STATE_STAY, cbGenderDisable, "cbGenderDisable", oGENDER_DISABLE_M};
// Builds the blocks that just training and scoring of user words need. Block 36 is destructed at
// the same time and is not rebuilt when training stops; message 100 constructs it again and is
// accepted in BOOT and IDLE.
const _CTRL oARCHI_USERWORDTRAININGSTART[] = {{34, 248, "CTRL_BLOCK_CONSTRUCT"}, {33, 248, "CTRL_BLOCK_CONSTRUCT"},
                                              {70, 248, "CTRL_BLOCK_CONSTRUCT"}, {71, 248, "CTRL_BLOCK_CONSTRUCT"},
                                              {36, 255, "CTRL_DESTRUCT"},        {0, 0, ""}};
// Enters PROMPT from DATAREADY, IDLE or UWTRAINED. The decoders are not switched here, which is
// why PROMPT accepts message 88 to enable block 33 and disable the others.
const _CNTRL iARCHI_USERWORDTRAININGSTART = {14, 0, 15, nullptr, "NULL", oARCHI_USERWORDTRAININGSTART};
const _CTRL oGENDER_DISABLE_F[] = {{4, 255, "CTRL_DESTRUCT"},
                                   {9, 255, "CTRL_DESTRUCT"},
                                   {14, 255, "CTRL_DESTRUCT"},
                                   {17, 255, "CTRL_DESTRUCT"},
                                   {45, 255, "CTRL_DESTRUCT"},
                                   {53, 255, "CTRL_DESTRUCT"},
                                   {56, 255, "CTRL_DESTRUCT"},
                                   {62, 255, "CTRL_DESTRUCT"},
                                   {50, 255, "CTRL_DESTRUCT"},
                                   {82, 255, "CTRL_DESTRUCT"},
                                   {65, 255, "CTRL_DESTRUCT"},
                                   {19, 10, "GENDER_DISABLE_INPUT"},
                                   {0, 0, ""}};
// Id 14 from block 19 is independent of the engine's 14, which starts user word training.
const _CNTRL iGENDER_DISABLE_F = {14, 0, TOS_STATE_STAY, cbGenderDisable, "cbGenderDisable", oGENDER_DISABLE_F};
// Accepted in PROMPT, that is after message 14 has constructed block 33, the block the control is
// meant for.
const _CTRL oARCHI_INITUSERWORD[] = {{33, 23, "DPGENUW_INITUSERWORDS"}, {0, 0, ""}};
const _CNTRL iARCHI_INITUSERWORD = {15, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_INITUSERWORD};
const _CTRL oGENDER_DISABLE_C[] = {{5, 255, "CTRL_DESTRUCT"},
                                   {10, 255, "CTRL_DESTRUCT"},
                                   {15, 255, "CTRL_DESTRUCT"},
                                   {18, 255, "CTRL_DESTRUCT"},
                                   {46, 255, "CTRL_DESTRUCT"},
                                   {54, 255, "CTRL_DESTRUCT"},
                                   {57, 255, "CTRL_DESTRUCT"},
                                   {63, 255, "CTRL_DESTRUCT"},
                                   {51, 255, "CTRL_DESTRUCT"},
                                   {83, 255, "CTRL_DESTRUCT"},
                                   {66, 255, "CTRL_DESTRUCT"},
                                   {19, 10, "GENDER_DISABLE_INPUT"},
                                   {0, 0, ""}};
const _CNTRL iGENDER_DISABLE_C = {15, 0, TOS_STATE_STAY, cbGenderDisable, "cbGenderDisable", oGENDER_DISABLE_C};
// Destructs the four blocks that oARCHI_USERWORDTRAININGSTART constructs, so the two lists must be
// changed together. Block 36 is not brought back here.
const _CTRL oARCHI_USERWORDTRAININGSTOP[] = {{34, 255, "CTRL_DESTRUCT"},
                                             {33, 255, "CTRL_DESTRUCT"},
                                             {70, 255, "CTRL_DESTRUCT"},
                                             {71, 255, "CTRL_DESTRUCT"},
                                             {0, 0, ""}};
// Accepted in DATAREADY and UWTRAINED and keeps the state, so trained words can be scored first
// and the blocks released afterwards.
const _CNTRL iARCHI_USERWORDTRAININGSTOP = {16, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_USERWORDTRAININGSTOP};
// Turns off the adaptation in block 31 and stops the silence queues in 31, 32 and 35. The queue
// controls are also sent by messages 51 and 52 and by the trigger's start event, so the queue
// setting made here lasts just until the next of those; the adaptation control is not repeated
// there.
const _CTRL oARCHI_SILADAPTOFF[] = {{31, 3, "DISTCALC_STOPADAPTSILSTATE"},
                                    {31, 24, "DISTCALC_STOP_SIL_QUEUE"},
                                    {32, 38, "DYNPROG_STOP_SIL_QUEUE"},
                                    {35, 38, "DYNPROG_STOP_SIL_QUEUE"},
                                    {0, 0, ""}};
const _CNTRL iARCHI_SILADAPTOFF = {17, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_SILADAPTOFF};
const _CTRL oARCHI_INITSCOREUSERWORD[] = {{34, 4, "DPSCOREUW_INITSCOREUSERWORDS"}, {0, 0, ""}};
const _CNTRL iARCHI_INITSCOREUSERWORD = {19, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_INITSCOREUSERWORD};
// Exact mirror of oARCHI_SILADAPTOFF, with the id pairs 2 and 3, 23 and 24, 37 and 38. Keep the
// two lists in step, or a queue would be stopped and never started by this pair.
const _CTRL oARCHI_SILADATPTON[] = {{31, 2, "DISTCALC_ADAPTSILSTATE"},
                                    {31, 23, "DISTCALC_START_SIL_QUEUE"},
                                    {32, 37, "DYNPROG_START_SIL_QUEUE"},
                                    {35, 37, "DYNPROG_START_SIL_QUEUE"},
                                    {0, 0, ""}};
const _CNTRL iARCHI_SILADATPTON = {21, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_SILADATPTON};
// Message 22 marks the last utterance and means something different at each stage: in PROMPT it
// starts the recording, in ACCEPT it moves from 18 to CONFIRM 19, and in CONFIRM it runs the
// training.
const _CNTRL iARCHI_USERTRAIN_OK_LASTUTT_ACCEPT = {
    22, 0, TOS_STATE_NEXT, cbLastUtteranceAccepted, "cbLastUtteranceAccepted", nullptr};
// The training callback belongs to this step alone, and UWTRAINED, 20, is entered by no other
// reaction.
const _CNTRL iARCHI_USERTRAIN_OK_LASTUTT_CONFIRM = {22, 0, 20, cbDoUserWordTraining, "cbDoUserWordTraining", nullptr};
// Holds the same controls as oARCHI_USERTRAIN_OK_START, only block 20 comes third instead of
// first. The last recording runs like the others, so a change to one list normally belongs in
// both.
const _CTRL oARCHI_USERTRAIN_OK_LASTUTT_START[] = {{1, 1, "WINDOW_NEW_UTTERANCE"},
                                                   {11, 7, "VAD_NEXT_UTTERANCE"},
                                                   {20, 1, "COMBINER_NEW_UTTERANCE"},
                                                   {22, 100, "UNDERSAMPLER_DELAYBLOCK_NEW_UTTERANCE"},
                                                   {23, 200, "PITCHWINDOW_NEW_UTTERANCE"},
                                                   {26, 201, "PITCHDP_NEW_UTTERANCE"},
                                                   {28, 200, "PITCHCOMBINER_NEW_UTTERANCE"},
                                                   {33, 3, "DPGENUW_START"},
                                                   {0, 0, ""}};
const _CNTRL iARCHI_USERTRAIN_OK_LASTUTT_START = {
    22, 0, TOS_STATE_NEXT, cbNewUserWordUtterance, "cbNewUserWordUtterance", oARCHI_USERTRAIN_OK_LASTUTT_START};
const _CTRL oARCHI_GETPARAMSCOREUSERWORD[] = {{34, 6, "DPSCOREUW_GET_PARAM_LIST"}, {0, 0, ""}};
const _CNTRL iARCHI_GETPARAMSCOREUSERWORD = {23, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_GETPARAMSCOREUSERWORD};
const _CTRL oARCHI_SETPARAMSCOREUSERWORD[] = {{34, 5, "DPSCOREUW_SET_PARAM_LIST"}, {0, 0, ""}};
const _CNTRL iARCHI_SETPARAMSCOREUSERWORD = {23, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_SETPARAMSCOREUSERWORD};
// Active words are set just in block 32 and just in IDLE, between utterances. Reading them back
// with message 26 is also allowed in the SLEEP and RUN states.
const _CTRL oARCHI_SETACTWORDS[] = {{32, 28, "DYNPROG_SETACTWORDS"}, {0, 0, ""}};
const _CNTRL iARCHI_SETACTWORDS = {25, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_SETACTWORDS};
const _CTRL oARCHI_GETACTWORDS[] = {{32, 29, "DYNPROG_GETACTWORDS"}, {0, 0, ""}};
const _CNTRL iARCHI_GETACTWORDS = {26, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_GETACTWORDS};
// Block 32 is started again while block 36 is disabled, so extra event detection takes no part in
// the second pass. Message 32 has to follow to enable block 36 again.
const _CTRL oARCHI_LABEL_START_SECONDPASS[] = {{32, 3, "DYNPROG_START"}, {36, 252, "CTRL_BLOCK_DISABLE"}, {0, 0, ""}};
const _CNTRL iARCHI_LABEL_START_SECONDPASS = {31, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_LABEL_START_SECONDPASS};
// In DATAREADY and UWTRAINED the messages 31 and 32 address block 34 instead of block 32: the same
// labels bracket the scoring of user words there.
const _CTRL oARCHI_LABEL_START_UW[] = {{34, 1, "DPSCOREUW_START"}, {0, 0, ""}};
const _CNTRL iARCHI_LABEL_START_UW = {31, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_LABEL_START_UW};
// Undoes oARCHI_LABEL_START_SECONDPASS: block 36 is enabled again and block 32 is stopped.
const _CTRL oARCHI_LABEL_STOP_SECONDPASS[] = {{36, 251, "CTRL_BLOCK_ENABLE"}, {32, 4, "DYNPROG_STOP"}, {0, 0, ""}};
const _CNTRL iARCHI_LABEL_STOP_SECONDPASS = {32, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_LABEL_STOP_SECONDPASS};
const _CTRL oARCHI_LABEL_STOP_UW[] = {{34, 2, "DPSCOREUW_STOP"}, {0, 0, ""}};
const _CNTRL iARCHI_LABEL_STOP_UW = {32, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_LABEL_STOP_UW};
// No controls, no callback and no state change: messages 34 and 35 are accepted in DATAREADY and
// UWTRAINED without any effect in the table.
const _CNTRL iARCHI_START_ARCHI_CONTROL = {34, 0, TOS_STATE_STAY, nullptr, "NULL", nullptr};
const _CNTRL iARCHI_STOP_ARCHI_CONTROL = {35, 0, TOS_STATE_STAY, nullptr, "NULL", nullptr};
// The context goes to both 32 and 35, whichever is enabled at the moment, so a later switch
// between the two decoders does not find them on different contexts.
const _CTRL oARCHI_CHANGECTX[] = {{32, 35, "DYNPROG_CHANGECTX"}, {35, 35, "DYNPROG_CHANGECTX"}, {0, 0, ""}};
const _CNTRL iARCHI_CHANGECTX = {36, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_CHANGECTX};
const _CTRL oARCHI_CHANGECTX_TOIDLE[] = {{32, 35, "DYNPROG_CHANGECTX"}, {35, 35, "DYNPROG_CHANGECTX"}, {0, 0, ""}};
// Variant for DATAREADY and UWTRAINED: giving the decoders a context is what makes recognition
// possible, so the step to IDLE, 2, is tied to it. In IDLE and the second passes iARCHI_CHANGECTX
// handles the same message and stays.
const _CNTRL iARCHI_CHANGECTX_TOIDLE = {36, 0, 2, nullptr, "NULL", oARCHI_CHANGECTX_TOIDLE};
// The enable rows stand before the language rows because a decoder or block 31 may have been
// disabled by one of the SWITCH_TO messages. Afterwards all of 31 to 36 are enabled, so a
// SWITCH_TO message has to follow to leave just the wanted decoder running.
const _CTRL oARCHI_LOADLANGUAGE[] = {{19, 1, "GENDER_LOAD_CODEBOOK"},
                                     {30, 1, "VQ_LOADCODEBOOKS"},
                                     {32, 251, "CTRL_BLOCK_ENABLE"},
                                     {33, 251, "CTRL_BLOCK_ENABLE"},
                                     {34, 251, "CTRL_BLOCK_ENABLE"},
                                     {35, 251, "CTRL_BLOCK_ENABLE"},
                                     {36, 251, "CTRL_BLOCK_ENABLE"},
                                     {31, 251, "CTRL_BLOCK_ENABLE"},
                                     {31, 16, "DISTCALC_LOAD_LANGUAGE"},
                                     {32, 34, "DYNPROG_CHANGELANGUAGE"},
                                     {33, 34, "DPGENUW_CHANGELANGUAGE"},
                                     {34, 7, "DPSCOREUW_CHANGELANGUAGE"},
                                     {35, 34, "DYNPROG_CHANGELANGUAGE"},
                                     {36, 7, "EXTRAEVENTDP_CHANGELANGUAGE"},
                                     {0, 0, ""}};
// Leads to DATAREADY, 1, from wherever it is accepted: BOOT, DATAREADY, IDLE or UWTRAINED. Loading
// in IDLE therefore gives up the IDLE state, and message 36 must be sent again to return to it.
const _CNTRL iARCHI_LOADLANGUAGE = {37, 0, 1, nullptr, "NULL", oARCHI_LOADLANGUAGE};
// Restores adapted values to each block that holds some, including both VAD blocks, 6 and 11. Put
// and get ids are not ordered alike: VAD puts with 5 and gets with 6, SPECSUB gets with 1 and puts
// with 2. Block 31 is enabled first because the switch to block 32 or 35 disables it, and nothing
// in this list disables it again.
const _CTRL oARCHI_PUT_SESSION[] = {{6, 5, "VAD_PUT_SESSION"},
                                    {11, 5, "VAD_PUT_SESSION"},
                                    {8, 2, "SPECSUB_PUT_SESSION"},
                                    {9, 2, "SPECSUB_PUT_SESSION"},
                                    {10, 2, "SPECSUB_PUT_SESSION"},
                                    {13, 4, "ACNE_PUT_SESSION"},
                                    {14, 4, "ACNE_PUT_SESSION"},
                                    {15, 4, "ACNE_PUT_SESSION"},
                                    {19, 6, "GENDER_PUT_SESSION"},
                                    {39, 105, "TRIGGER_PUT_SESSION"},
                                    {31, 251, "CTRL_BLOCK_ENABLE"},
                                    {31, 10, "DISTCALC_PUT_SESSION"},
                                    {0, 0, ""}};
const _CNTRL iARCHI_PUT_SESSION = {38, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_PUT_SESSION};
// Has to name the same blocks as oARCHI_PUT_SESSION, or a session saved here could not be restored
// completely. It too leaves block 31 enabled.
const _CTRL oARCHI_GET_SESSION[] = {{6, 6, "VAD_GET_SESSION"},
                                    {11, 6, "VAD_GET_SESSION"},
                                    {8, 1, "SPECSUB_GET_SESSION"},
                                    {9, 1, "SPECSUB_GET_SESSION"},
                                    {10, 1, "SPECSUB_GET_SESSION"},
                                    {13, 3, "ACNE_GET_SESSION"},
                                    {14, 3, "ACNE_GET_SESSION"},
                                    {15, 3, "ACNE_GET_SESSION"},
                                    {19, 7, "GENDER_GET_SESSION"},
                                    {39, 106, "TRIGGER_GET_SESSION"},
                                    {31, 251, "CTRL_BLOCK_ENABLE"},
                                    {31, 11, "DISTCALC_GET_SESSION"},
                                    {0, 0, ""}};
// Accepted in ACCEPT as well, unlike PUT_SESSION, so the session can be read between two training
// utterances.
const _CNTRL iARCHI_GET_SESSION = {39, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_GET_SESSION};
// Sent to both decoders, since oARCHI_CHANGECTX gave the context to both and either may still
// refer to it.
const _CTRL oARCHI_CTXDELETED[] = {{32, 39, "DYNPROG_CTXDELETED"}, {35, 39, "DYNPROG_CTXDELETED"}, {0, 0, ""}};
const _CNTRL iARCHI_CTXDELETED = {41, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_CTXDELETED};
const _CTRL oARCHI_GET_PBEGINTIME[] = {{39, 101, "TRIGGER_GET_PBEGINTIME"}, {0, 0, ""}};
const _CNTRL iARCHI_GET_PBEGINTIME = {42, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_GET_PBEGINTIME};
// Arms the trigger and holds back the rest: the input queues of blocks 12 to 15, 23 and 25 and the
// silence queues are stopped until speech begins. oTRIGGER_START_DETECTED_TO_NEXTSTATE starts
// exactly the same queues again, so a block added here must be added there and in
// oARCHI_NO_START_DETECTION.
const _CTRL oARCHI_START_DETECTION[] = {{39, 100, "TRIGGER_NEW_UTTERANCE"},
                                        {12, 250, "CTRL_BLOCK_STOP_INPUTQUEUES"},
                                        {13, 250, "CTRL_BLOCK_STOP_INPUTQUEUES"},
                                        {14, 250, "CTRL_BLOCK_STOP_INPUTQUEUES"},
                                        {15, 250, "CTRL_BLOCK_STOP_INPUTQUEUES"},
                                        {23, 250, "CTRL_BLOCK_STOP_INPUTQUEUES"},
                                        {25, 250, "CTRL_BLOCK_STOP_INPUTQUEUES"},
                                        {31, 24, "DISTCALC_STOP_SIL_QUEUE"},
                                        {32, 38, "DYNPROG_STOP_SIL_QUEUE"},
                                        {35, 38, "DYNPROG_STOP_SIL_QUEUE"},
                                        {0, 0, ""}};
// Accepted in the three SLEEP states and RECORDSLEEP, the ones in which the trigger's start event
// leads onward.
const _CNTRL iARCHI_START_DETECTION = {51, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_START_DETECTION};
// For an utterance without start detection: the trigger still gets its new utterance, but the
// queues are opened at once. The rows match oARCHI_START_DETECTION one by one, with 249 for 250,
// 23 for 24 and 37 for 38.
const _CTRL oARCHI_NO_START_DETECTION[] = {{39, 100, "TRIGGER_NEW_UTTERANCE"},
                                           {12, 249, "CTRL_BLOCK_START_INPUTQUEUES"},
                                           {13, 249, "CTRL_BLOCK_START_INPUTQUEUES"},
                                           {14, 249, "CTRL_BLOCK_START_INPUTQUEUES"},
                                           {15, 249, "CTRL_BLOCK_START_INPUTQUEUES"},
                                           {23, 249, "CTRL_BLOCK_START_INPUTQUEUES"},
                                           {25, 249, "CTRL_BLOCK_START_INPUTQUEUES"},
                                           {31, 23, "DISTCALC_START_SIL_QUEUE"},
                                           {32, 37, "DYNPROG_START_SIL_QUEUE"},
                                           {35, 37, "DYNPROG_START_SIL_QUEUE"},
                                           {0, 0, ""}};
// Accepted in the RUN states and RECORD, not in the SLEEP states. The usual way there without a
// trigger event is message 2, which takes SLEEP 3 to RUN 4.
const _CNTRL iARCHI_NO_START_DETECTION = {52, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_NO_START_DETECTION};
const _CTRL oARCHI_MIKE_SET[] = {{11, 2, "VAD_MIKE_SET"}, {0, 0, ""}};
const _CNTRL iARCHI_MIKE_SET = {53, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_MIKE_SET};
// Destructs ten blocks of the M branch but leaves queue 64 and the input of block 19 alone;
// message 108 cuts those two. The engine thus needs both messages for what event 13 from block 19
// does in one list.
const _CTRL oARCHI_DISABLE_M[] = {{3, 255, "CTRL_DESTRUCT"},
                                  {8, 255, "CTRL_DESTRUCT"},
                                  {13, 255, "CTRL_DESTRUCT"},
                                  {16, 255, "CTRL_DESTRUCT"},
                                  {44, 255, "CTRL_DESTRUCT"},
                                  {52, 255, "CTRL_DESTRUCT"},
                                  {55, 255, "CTRL_DESTRUCT"},
                                  {61, 255, "CTRL_DESTRUCT"},
                                  {49, 255, "CTRL_DESTRUCT"},
                                  {81, 255, "CTRL_DESTRUCT"},
                                  {0, 0, ""}};
const _CNTRL iARCHI_DISABLE_M = {61, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_DISABLE_M};
const _CTRL oARCHI_DISABLE_F[] = {{4, 255, "CTRL_DESTRUCT"},
                                  {9, 255, "CTRL_DESTRUCT"},
                                  {14, 255, "CTRL_DESTRUCT"},
                                  {17, 255, "CTRL_DESTRUCT"},
                                  {45, 255, "CTRL_DESTRUCT"},
                                  {53, 255, "CTRL_DESTRUCT"},
                                  {56, 255, "CTRL_DESTRUCT"},
                                  {62, 255, "CTRL_DESTRUCT"},
                                  {50, 255, "CTRL_DESTRUCT"},
                                  {82, 255, "CTRL_DESTRUCT"},
                                  {0, 0, ""}};
const _CNTRL iARCHI_DISABLE_F = {62, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_DISABLE_F};
const _CTRL oARCHI_DISABLE_C[] = {{5, 255, "CTRL_DESTRUCT"},
                                  {10, 255, "CTRL_DESTRUCT"},
                                  {15, 255, "CTRL_DESTRUCT"},
                                  {18, 255, "CTRL_DESTRUCT"},
                                  {46, 255, "CTRL_DESTRUCT"},
                                  {54, 255, "CTRL_DESTRUCT"},
                                  {57, 255, "CTRL_DESTRUCT"},
                                  {63, 255, "CTRL_DESTRUCT"},
                                  {51, 255, "CTRL_DESTRUCT"},
                                  {83, 255, "CTRL_DESTRUCT"},
                                  {0, 0, ""}};
const _CNTRL iARCHI_DISABLE_C = {63, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_DISABLE_C};
// The branch's ten blocks are constructed before its queue 64 is enabled and before block 19 opens
// its input, and MEL_INIT_BANDS comes last because block 3 has to exist to receive it.
// BranchEnableControls hands out this list for branch 0.
const _CTRL oARCHI_ENABLE_M[] = {{3, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {8, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {13, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {16, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {44, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {52, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {55, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {61, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {64, 11, "QUE_ENABLE"},
                                 {49, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {81, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {19, 2, "GENDER_ENABLE_INPUT"},
                                 {3, 1, "MEL_INIT_BANDS"},
                                 {0, 0, ""}};
const _CNTRL iARCHI_ENABLE_M = {64, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_ENABLE_M};
// Same order as the M list with each branch id one higher; rows for block 19 stay the same,
// because the gender block is shared by the three branches.
const _CTRL oARCHI_ENABLE_F[] = {{4, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {9, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {14, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {17, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {45, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {53, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {56, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {62, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {65, 11, "QUE_ENABLE"},
                                 {50, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {82, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {19, 2, "GENDER_ENABLE_INPUT"},
                                 {4, 1, "MEL_INIT_BANDS"},
                                 {0, 0, ""}};
const _CNTRL iARCHI_ENABLE_F = {65, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_ENABLE_F};
// Again the same order, with ids two above the M list. Messages 64, 65 and 66 enable M, F and C,
// as 61, 62 and 63 disable them.
const _CTRL oARCHI_ENABLE_C[] = {{5, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {10, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {15, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {18, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {46, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {54, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {57, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {63, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {66, 11, "QUE_ENABLE"},
                                 {51, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {83, 248, "CTRL_BLOCK_CONSTRUCT"},
                                 {19, 2, "GENDER_ENABLE_INPUT"},
                                 {5, 1, "MEL_INIT_BANDS"},
                                 {0, 0, ""}};
const _CNTRL iARCHI_ENABLE_C = {66, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_ENABLE_C};
const _CTRL oARCHI_VAD_GET_PARAM[] = {{11, 4, "VAD_GET_PARAM"}, {0, 0, ""}};
const _CNTRL iARCHI_VAD_GET_PARAM = {70, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_VAD_GET_PARAM};
const _CTRL oARCHI_TRIGGER_GET_PARAM[] = {{39, 102, "TRIGGER_GET_PARAM"}, {0, 0, ""}};
const _CNTRL iARCHI_TRIGGER_GET_PARAM = {71, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_TRIGGER_GET_PARAM};
const _CTRL oARCHI_GENDER_GET_PARAM[] = {{19, 9, "GENDER_GET_PARAM"}, {0, 0, ""}};
const _CNTRL iARCHI_GENDER_GET_PARAM = {72, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_GENDER_GET_PARAM};
// Block 31 may be disabled while 32 or 35 is decoding, so the enable row precedes the request. The
// block stays enabled afterwards until a switch disables it.
const _CTRL oARCHI_DISTCALC_GET_PARAM[] = {{31, 251, "CTRL_BLOCK_ENABLE"}, {31, 13, "DISTCALC_GET_PARAM"}, {0, 0, ""}};
const _CNTRL iARCHI_DISTCALC_GET_PARAM = {73, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_DISTCALC_GET_PARAM};
const _CTRL oARCHI_NBESTDYNPROG_GET_PARAM[] = {{32, 27, "DYNPROG_GET_PARAM_LIST"}, {0, 0, ""}};
const _CNTRL iARCHI_NBESTDYNPROG_GET_PARAM = {74, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_NBESTDYNPROG_GET_PARAM};
const _CTRL oARCHI_VAD_SET_PARAM[] = {{11, 3, "VAD_SET_PARAM"}, {0, 0, ""}};
const _CNTRL iARCHI_VAD_SET_PARAM = {80, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_VAD_SET_PARAM};
const _CTRL oARCHI_TRIGGER_SET_PARAM[] = {{39, 103, "TRIGGER_SET_PARAM"}, {0, 0, ""}};
const _CNTRL iARCHI_TRIGGER_SET_PARAM = {81, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_TRIGGER_SET_PARAM};
const _CTRL oARCHI_GENDER_SET_PARAM[] = {{19, 8, "GENDER_SET_PARAM"}, {0, 0, ""}};
const _CNTRL iARCHI_GENDER_SET_PARAM = {82, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_GENDER_SET_PARAM};
// Same enable before use as for reading the parameters.
const _CTRL oARCHI_DISTCALC_SET_PARAM[] = {{31, 251, "CTRL_BLOCK_ENABLE"}, {31, 15, "DISTCALC_SET_PARAM"}, {0, 0, ""}};
const _CNTRL iARCHI_DISTCALC_SET_PARAM = {83, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_DISTCALC_SET_PARAM};
// Parameters are written to both decoders, while iARCHI_NBESTDYNPROG_GET_PARAM reads them from
// block 32 alone. A value set just in block 35 would not show up there.
const _CTRL oARCHI_NBESTDYNPROG_SET_PARAM[] = {
    {32, 26, "DYNPROG_SET_PARAM_LIST"}, {35, 26, "DYNPROG_SET_PARAM_LIST"}, {0, 0, ""}};
const _CNTRL iARCHI_NBESTDYNPROG_SET_PARAM = {84, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_NBESTDYNPROG_SET_PARAM};
// First half of a pair: message 85 fetches the distance functions from block 31, and message 86
// gives them to the blocks that use them. They have to be sent in that order.
const _CTRL oARCHI_GET_DISTCALCFUNCS[] = {{31, 27, "DISTCALC_GET_DISTCALCFUNCS"}, {0, 0, ""}};
const _CNTRL iARCHI_GET_DISTCALCFUNCS = {85, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_GET_DISTCALCFUNCS};
// The receivers include 32 and 35, the decoders whose SWITCH_TO lists disable block 31. Blocks 33
// and 34 are absent; their switches keep block 31 enabled.
const _CTRL oARCHI_SET_DISTCALCFUNCS[] = {{32, 36, "DYNPROG_SET_DISTCALCFUNCS"},
                                          {35, 36, "DYNPROG_SET_DISTCALCFUNCS"},
                                          {36, 6, "EXTRAEVENTDP_SET_DISTCALCFUNCS"},
                                          {0, 0, ""}};
const _CNTRL iARCHI_SET_DISTCALCFUNCS = {86, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_SET_DISTCALCFUNCS};
// The four SWITCH_TO lists each enable one of the decoders 32 to 35 and disable the other three,
// so at most one of them works at a time. Block 31 is disabled for 32 and 35 but enabled for 33
// and 34. Block 36 is not touched.
const _CTRL oARCHI_SWITCH_TO_NBESTDP[] = {{32, 251, "CTRL_BLOCK_ENABLE"},  {33, 252, "CTRL_BLOCK_DISABLE"},
                                          {34, 252, "CTRL_BLOCK_DISABLE"}, {31, 252, "CTRL_BLOCK_DISABLE"},
                                          {35, 252, "CTRL_BLOCK_DISABLE"}, {0, 0, ""}};
const _CNTRL iARCHI_SWITCH_TO_NBESTDP = {87, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_SWITCH_TO_NBESTDP};
// Block 33 must be enabled before it is told the language. Training constructs it after the
// language was loaded, so the control sent by oARCHI_LOADLANGUAGE did not reach this instance.
const _CTRL oARCHI_SWITCH_TO_GENUWDP[] = {{32, 252, "CTRL_BLOCK_DISABLE"},
                                          {33, 251, "CTRL_BLOCK_ENABLE"},
                                          {34, 252, "CTRL_BLOCK_DISABLE"},
                                          {31, 251, "CTRL_BLOCK_ENABLE"},
                                          {35, 252, "CTRL_BLOCK_DISABLE"},
                                          {33, 34, "DPGENUW_CHANGELANGUAGE"},
                                          {0, 0, ""}};
// Accepted in PROMPT, once message 14 has constructed block 33.
const _CNTRL iARCHI_SWITCH_TO_GENUWDP = {88, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_SWITCH_TO_GENUWDP};
// Same pattern for block 34: enable it and block 31, then pass on the language, because this block
// too is constructed when training starts and not at the load.
const _CTRL oARCHI_SWITCH_TO_SCOREUWDP[] = {{32, 252, "CTRL_BLOCK_DISABLE"},
                                            {33, 252, "CTRL_BLOCK_DISABLE"},
                                            {34, 251, "CTRL_BLOCK_ENABLE"},
                                            {31, 251, "CTRL_BLOCK_ENABLE"},
                                            {35, 252, "CTRL_BLOCK_DISABLE"},
                                            {34, 7, "DPSCOREUW_CHANGELANGUAGE"},
                                            {0, 0, ""}};
const _CNTRL iARCHI_SWITCH_TO_SCOREUWDP = {89, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_SWITCH_TO_SCOREUWDP};
// Enables block 35 for ISOWORD utterances. A preceding message 98 is needed if the block was
// destructed by message 97.
const _CTRL oARCHI_SWITCH_TO_TREEDP[] = {{35, 251, "CTRL_BLOCK_ENABLE"},  {32, 252, "CTRL_BLOCK_DISABLE"},
                                         {33, 252, "CTRL_BLOCK_DISABLE"}, {34, 252, "CTRL_BLOCK_DISABLE"},
                                         {31, 252, "CTRL_BLOCK_DISABLE"}, {0, 0, ""}};
const _CNTRL iARCHI_SWITCH_TO_TREEDP = {90, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_SWITCH_TO_TREEDP};
// Disables the pitch blocks 21 to 28 and closes input 1 of the stacker in the same step, so that
// block 29 does not wait for data that no longer comes. The blocks are not destructed.
const _CTRL oARCHI_NO_PITCH_PROCESSING[] = {{21, 252, "CTRL_BLOCK_DISABLE"},      {22, 252, "CTRL_BLOCK_DISABLE"},
                                            {23, 252, "CTRL_BLOCK_DISABLE"},      {24, 252, "CTRL_BLOCK_DISABLE"},
                                            {25, 252, "CTRL_BLOCK_DISABLE"},      {26, 252, "CTRL_BLOCK_DISABLE"},
                                            {27, 252, "CTRL_BLOCK_DISABLE"},      {28, 252, "CTRL_BLOCK_DISABLE"},
                                            {29, 101, "DISABLE_STACKER_INPUT_1"}, {0, 0, ""}};
const _CNTRL iARCHI_NO_PITCH_PROCESSING = {93, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_NO_PITCH_PROCESSING};
// All constructs come first, then the enables of 21 to 28, and the stacker input is opened last,
// when its suppliers are in place. The further ids 72 to 79 and 86 are constructed but get no
// enable row. This list reverses the disabling in oARCHI_NO_PITCH_PROCESSING, so both must cover
// 21 to 28.
const _CTRL oARCHI_DO_PITCH_PROCESSING[] = {
    {21, 248, "CTRL_BLOCK_CONSTRUCT"}, {22, 248, "CTRL_BLOCK_CONSTRUCT"},   {23, 248, "CTRL_BLOCK_CONSTRUCT"},
    {24, 248, "CTRL_BLOCK_CONSTRUCT"}, {25, 248, "CTRL_BLOCK_CONSTRUCT"},   {26, 248, "CTRL_BLOCK_CONSTRUCT"},
    {27, 248, "CTRL_BLOCK_CONSTRUCT"}, {28, 248, "CTRL_BLOCK_CONSTRUCT"},   {72, 248, "CTRL_BLOCK_CONSTRUCT"},
    {73, 248, "CTRL_BLOCK_CONSTRUCT"}, {74, 248, "CTRL_BLOCK_CONSTRUCT"},   {75, 248, "CTRL_BLOCK_CONSTRUCT"},
    {76, 248, "CTRL_BLOCK_CONSTRUCT"}, {77, 248, "CTRL_BLOCK_CONSTRUCT"},   {78, 248, "CTRL_BLOCK_CONSTRUCT"},
    {79, 248, "CTRL_BLOCK_CONSTRUCT"}, {86, 248, "CTRL_BLOCK_CONSTRUCT"},   {21, 251, "CTRL_BLOCK_ENABLE"},
    {22, 251, "CTRL_BLOCK_ENABLE"},    {23, 251, "CTRL_BLOCK_ENABLE"},      {24, 251, "CTRL_BLOCK_ENABLE"},
    {25, 251, "CTRL_BLOCK_ENABLE"},    {26, 251, "CTRL_BLOCK_ENABLE"},      {27, 251, "CTRL_BLOCK_ENABLE"},
    {28, 251, "CTRL_BLOCK_ENABLE"},    {29, 151, "ENABLE_STACKER_INPUT_1"}, {0, 0, ""}};
const _CNTRL iARCHI_DO_PITCH_PROCESSING = {94, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_DO_PITCH_PROCESSING};
const _CTRL oARCHI_UNLOADLANGUAGE[] = {{31, 30, "DISTCALC_UNLOAD_LANGUAGE"}, {0, 0, ""}};
// Returns to BOOT, 0, where a language load is the one message that leads out again.
const _CNTRL iARCHI_UNLOADLANGUAGE = {95, 0, 0, nullptr, "NULL", oARCHI_UNLOADLANGUAGE};
// Used in PROMPT, between recordings, when no utterance is passing through the queues of block 31.
const _CTRL oARCHI_RESIZEDISTANCEQUEUES[] = {{31, 31, "DISTCALC_RESIZEQUEUES"}, {0, 0, ""}};
const _CNTRL iARCHI_RESIZEDISTANCEQUEUES = {96, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_RESIZEDISTANCEQUEUES};
// Allows block 35 to be given up when ISOWORD decoding is not needed. It is accepted in DATAREADY,
// IDLE and UWTRAINED, not during an utterance.
const _CTRL oARCHI_DESTRUCTISODP[] = {{35, 255, "CTRL_DESTRUCT"}, {0, 0, ""}};
const _CNTRL iARCHI_DESTRUCTISODP = {97, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_DESTRUCTISODP};
// The language has to be sent right after construction: a block built now was not there for the
// control in oARCHI_LOADLANGUAGE.
const _CTRL oARCHI_CONSTRUCTISODPANDLOADLANG[] = {
    {35, 248, "CTRL_BLOCK_CONSTRUCT"}, {35, 34, "DYNPROG_CHANGELANGUAGE"}, {0, 0, ""}};
const _CNTRL iARCHI_CONSTRUCTISODPANDLOADLANG = {98,      0,      TOS_STATE_STAY,
                                                 nullptr, "NULL", oARCHI_CONSTRUCTISODPANDLOADLANG};
const _CTRL oARCHI_GET_EXTRAEVENTSCORE[] = {{36, 1, "EXTRAEVENTDP_GET_EXTRAEVENTSCORE"}, {0, 0, ""}};
const _CNTRL iARCHI_GET_EXTRAEVENTSCORE = {99, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_GET_EXTRAEVENTSCORE};
// Builds block 36, for instance after user word training has destructed it. It is accepted in BOOT
// and IDLE, so after training the engine must get back to IDLE first.
const _CTRL oARCHI_ENABLE_EXTRAEVENTDETECTION[] = {{36, 248, "CTRL_BLOCK_CONSTRUCT"}, {0, 0, ""}};
const _CNTRL iARCHI_ENABLE_EXTRAEVENTDETECTION = {100,     0,      TOS_STATE_STAY,
                                                  nullptr, "NULL", oARCHI_ENABLE_EXTRAEVENTDETECTION};
const _CTRL oARCHI_DISABLE_EXTRAEVENTDETECTION[] = {{36, 255, "CTRL_DESTRUCT"}, {0, 0, ""}};
const _CNTRL iARCHI_DISABLE_EXTRAEVENTDETECTION = {101,     0,      TOS_STATE_STAY,
                                                   nullptr, "NULL", oARCHI_DISABLE_EXTRAEVENTDETECTION};
const _CTRL oARCHI_SETEXEVCTX[] = {{36, 8, "EXTRAEVENTDP_SETCTX"}, {0, 0, ""}};
const _CNTRL iARCHI_SETEXEVCTX = {102, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_SETEXEVCTX};
const _CTRL oARCHI_DESTRUCTEXTRAEVENTDP[] = {{36, 255, "CTRL_DESTRUCT"}, {0, 0, ""}};
// Has the same effect as message 101 under another id, and is accepted in IDLE only, while 101
// also works in BOOT.
const _CNTRL iARCHI_DESTRUCTEXTRAEVENTDP = {103, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_DESTRUCTEXTRAEVENTDP};
// Enables blocks 33 and 31 and disables the other decoders like oARCHI_SWITCH_TO_GENUWDP, but
// sends no language.
const _CTRL oARCHI_GOTO_PROMPT[] = {{32, 252, "CTRL_BLOCK_DISABLE"}, {33, 251, "CTRL_BLOCK_ENABLE"},
                                    {34, 252, "CTRL_BLOCK_DISABLE"}, {31, 251, "CTRL_BLOCK_ENABLE"},
                                    {35, 252, "CTRL_BLOCK_DISABLE"}, {0, 0, ""}};
// Leads back to PROMPT, 15, from CONFIRM or UWTRAINED, so further utterances can be recorded.
// Unlike message 14 it constructs nothing and relies on the training blocks still being there.
const _CNTRL iARCHI_GOTO_PROMPT = {105, 0, 15, nullptr, "NULL", oARCHI_GOTO_PROMPT};
// The three SPECSUB blocks belong to the M, F and C branches, so the silence queue is stopped in
// all of them with one message.
const _CTRL oARCHI_STOP_SPECSUB_SIL_QUEUE[] = {
    {8, 4, "SPECSUB_STOP_SIL_QUEUE"}, {9, 4, "SPECSUB_STOP_SIL_QUEUE"}, {10, 4, "SPECSUB_STOP_SIL_QUEUE"}, {0, 0, ""}};
const _CNTRL iARCHI_STOP_SPECSUB_SIL_QUEUE = {106, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_STOP_SPECSUB_SIL_QUEUE};
const _CTRL oARCHI_START_SPECSUB_SIL_QUEUE[] = {{8, 3, "SPECSUB_START_SIL_QUEUE"},
                                                {9, 3, "SPECSUB_START_SIL_QUEUE"},
                                                {10, 3, "SPECSUB_START_SIL_QUEUE"},
                                                {0, 0, ""}};
// Messages 106 and 107 are accepted in the SLEEP and RUN states and their recording counterparts,
// so the queue can be switched while an utterance is under way.
const _CNTRL iARCHI_START_SPECSUB_SIL_QUEUE = {107, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_START_SPECSUB_SIL_QUEUE};
// Cuts a branch off from its input without destructing it: queue 64 is disabled and block 19 stops
// expecting data from it. The row for block 19 is the same for M, F and C, so the list itself does
// not tell that block which input is meant.
const _CTRL oARCHI_DISABLE_INPUT_M[] = {{64, 9, "QUE_DISABLE"}, {19, 10, "GENDER_DISABLE_INPUT"}, {0, 0, ""}};
const _CNTRL iARCHI_DISABLE_INPUT_M = {108, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_DISABLE_INPUT_M};
const _CTRL oARCHI_DISABLE_INPUT_F[] = {{65, 9, "QUE_DISABLE"}, {19, 10, "GENDER_DISABLE_INPUT"}, {0, 0, ""}};
const _CNTRL iARCHI_DISABLE_INPUT_F = {109, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_DISABLE_INPUT_F};
const _CTRL oARCHI_DISABLE_INPUT_C[] = {{66, 9, "QUE_DISABLE"}, {19, 10, "GENDER_DISABLE_INPUT"}, {0, 0, ""}};
const _CNTRL iARCHI_DISABLE_INPUT_C = {110, 0, TOS_STATE_STAY, nullptr, "NULL", oARCHI_DISABLE_INPUT_C};
// For the RECOVER states and ACCEPT: a start reported after the utterance has ended must not open
// the queues again.
const _CNTRL iTRIGGER_START_DETECTED_IGNORE = {200, 0, TOS_STATE_STAY, nullptr, "NULL", nullptr};
// Reopens what oARCHI_START_DETECTION stopped: the input queues of 12 to 15, 23 and 25 and the
// silence queues of 31, 32 and 35. A queue missing here would stay stopped throughout the
// utterance.
const _CTRL oTRIGGER_START_DETECTED_TO_NEXTSTATE[] = {
    {12, 249, "CTRL_BLOCK_START_INPUTQUEUES"}, {13, 249, "CTRL_BLOCK_START_INPUTQUEUES"},
    {14, 249, "CTRL_BLOCK_START_INPUTQUEUES"}, {15, 249, "CTRL_BLOCK_START_INPUTQUEUES"},
    {23, 249, "CTRL_BLOCK_START_INPUTQUEUES"}, {25, 249, "CTRL_BLOCK_START_INPUTQUEUES"},
    {31, 23, "DISTCALC_START_SIL_QUEUE"},      {32, 37, "DYNPROG_START_SIL_QUEUE"},
    {35, 37, "DYNPROG_START_SIL_QUEUE"},       {0, 0, ""}};
// One reaction for all ways of waiting, thanks to the relative target: 3 to 4, 7 to 8, 11 to 12
// and 16 to 17.
const _CNTRL iTRIGGER_START_DETECTED_TO_NEXTSTATE = {
    200, 0, TOS_STATE_NEXT, cbStartDetected, "cbStartDetected", oTRIGGER_START_DETECTED_TO_NEXTSTATE};
// The end may already have been taken from the decoder's event 8 or from a flush, so the trigger's
// own end event is dropped in IDLE, RECOVER and ACCEPT.
const _CNTRL iTRIGGER_TS_DETECTED_IGNORE = {201, 0, TOS_STATE_STAY, nullptr, "NULL", nullptr};
// Same blocks as oARCHI_FLUSH, with block 33 stopped before 32. Every decoder gets its stop, as
// the trigger cannot know which of them is in use.
const _CTRL oTRIGGER_TS_DETECTED_TO_NEXTSTATE[] = {{1, 2, "WINDOW_FLUSH"},
                                                   {7, 1, "LOOKAHEAD_FLUSH"},
                                                   {12, 1, "STATIONARITY_FLUSH"},
                                                   {13, 2, "ACNE_FLUSH"},
                                                   {14, 2, "ACNE_FLUSH"},
                                                   {15, 2, "ACNE_FLUSH"},
                                                   {19, 3, "GENDER_FLUSH"},
                                                   {20, 2, "COMBINER_FLUSH"},
                                                   {22, 101, "UNDERSAMPLER_DELAYBLOCK_FLUSH"},
                                                   {26, 200, "PITCHDP_FLUSH"},
                                                   {28, 201, "PITCHCOMBINER_FLUSH"},
                                                   {33, 4, "DPGENUW_STOP"},
                                                   {32, 4, "DYNPROG_STOP"},
                                                   {35, 4, "DYNPROG_STOP"},
                                                   {36, 3, "EXTRAEVENTDP_STOP"},
                                                   {0, 0, ""}};
// Normal end of an utterance: RUN 4 goes to RECOVER 5, RECORD 17 to ACCEPT 18. The callback
// differs from the one for a decoder's event 8, so the engine can tell who found the end.
const _CNTRL iTRIGGER_TS_DETECTED_TO_NEXTSTATE = {
    201, 1, TOS_STATE_NEXT, cbTSDetected, "cbTSDetected", oTRIGGER_TS_DETECTED_TO_NEXTSTATE};
// Handled wherever the trigger is listened to, and without a state change; ending the utterance is
// left to other messages.
const _CNTRL iTRIGGER_GARBLED_SOUND_DETECTED = {202,    0, TOS_STATE_STAY, cbTOSAbnormalCond, "cbTOSAbnormalCond",
                                                nullptr};

// The reactions the engine's own messages have in BOOT; the list ends at the null pointer. Only
// iARCHI_LOADLANGUAGE changes the state. Parameters can be set before a language is loaded, but
// sessions and contexts cannot be handled yet, apart from the notice of a deleted context.
const _CNTRL* const ARCHI_BOOT[] = {&iARCHI_LOADLANGUAGE,
                                    &iARCHI_GET_PSIGNALLEVEL,
                                    &iARCHI_GET_PBEGINTIME,
                                    &iARCHI_MIKE_SET,
                                    &iARCHI_VAD_SET_PARAM,
                                    &iARCHI_TRIGGER_SET_PARAM,
                                    &iARCHI_GENDER_SET_PARAM,
                                    &iARCHI_DISTCALC_SET_PARAM,
                                    &iARCHI_NBESTDYNPROG_SET_PARAM,
                                    &iARCHI_VAD_GET_PARAM,
                                    &iARCHI_GENDER_GET_PARAM,
                                    &iARCHI_TRIGGER_GET_PARAM,
                                    &iARCHI_DISTCALC_GET_PARAM,
                                    &iARCHI_NBESTDYNPROG_GET_PARAM,
                                    &iARCHI_SILADAPTOFF,
                                    &iARCHI_CTXDELETED,
                                    &iARCHI_ENABLE_EXTRAEVENTDETECTION,
                                    &iARCHI_DISABLE_EXTRAEVENTDETECTION,
                                    nullptr};
// Shared by BOOT, DATAREADY, IDLE and UWTRAINED, where no utterance is in progress and block 11
// just asks for the gain.
const _CNTRL* const VAD_BOOT_DATAREADY_IDLE[] = {&iVAD_ASK_CURRENT_GAIN, nullptr};
// Central list for setting up: language, session, pitch, branches and user words. IDLE is reached
// from here through iARCHI_CHANGECTX_TOIDLE alone. None of the messages that start an utterance
// for recognition is present, so a context has to be given first.
const _CNTRL* const ARCHI_DATAREADY[] = {&iARCHI_PUT_SESSION,
                                         &iARCHI_GET_SESSION,
                                         &iARCHI_NO_PITCH_PROCESSING,
                                         &iARCHI_DO_PITCH_PROCESSING,
                                         &iARCHI_LOADLANGUAGE,
                                         &iARCHI_UNLOADLANGUAGE,
                                         &iARCHI_SWITCH_TO_NBESTDP,
                                         &iARCHI_SWITCH_TO_TREEDP,
                                         &iARCHI_CHANGECTX_TOIDLE,
                                         &iARCHI_CTXDELETED,
                                         &iARCHI_MIKE_SET,
                                         &iARCHI_SILADAPTOFF,
                                         &iARCHI_START_ARCHI_CONTROL,
                                         &iARCHI_STOP_ARCHI_CONTROL,
                                         &iARCHI_SILADATPTON,
                                         &iARCHI_VAD_SET_PARAM,
                                         &iARCHI_TRIGGER_SET_PARAM,
                                         &iARCHI_GENDER_SET_PARAM,
                                         &iARCHI_DISTCALC_SET_PARAM,
                                         &iARCHI_NBESTDYNPROG_SET_PARAM,
                                         &iARCHI_USERWORDTRAININGSTART,
                                         &iARCHI_USERWORDTRAININGSTOP,
                                         &iARCHI_INITSCOREUSERWORD,
                                         &iARCHI_SETPARAMSCOREUSERWORD,
                                         &iARCHI_GETPARAMSCOREUSERWORD,
                                         &iARCHI_SWITCH_TO_SCOREUWDP,
                                         &iARCHI_LABEL_START_UW,
                                         &iARCHI_LABEL_STOP_UW,
                                         &iARCHI_DISABLE_M,
                                         &iARCHI_DISABLE_F,
                                         &iARCHI_DISABLE_C,
                                         &iARCHI_DISABLE_INPUT_M,
                                         &iARCHI_DISABLE_INPUT_F,
                                         &iARCHI_DISABLE_INPUT_C,
                                         &iARCHI_ENABLE_M,
                                         &iARCHI_ENABLE_F,
                                         &iARCHI_ENABLE_C,
                                         &iARCHI_GET_DISTCALCFUNCS,
                                         &iARCHI_SET_DISTCALCFUNCS,
                                         &iARCHI_CONSTRUCTISODPANDLOADLANG,
                                         &iARCHI_DESTRUCTISODP,
                                         nullptr};
const _CNTRL* const DPSCOREUW_DATAREADY[] = {&iDPSCOREUW_RESULTREADY, nullptr};
// Attached to block 19 in most states with an utterance and also in DATAREADY and IDLE, since the
// decision to drop a branch is the block's own and not tied to one moment.
const _CNTRL* const GENDER_FROZEN[] = {&iGENDER_DISABLE_M, &iGENDER_DISABLE_F, &iGENDER_DISABLE_C, nullptr};
// The state from which utterances start, by message 1, 6 or 8. Here message 36 uses the variant
// that stays. Unloading the language and switching the pitch blocks are not offered; for those the
// engine has to go back to DATAREADY.
const _CNTRL* const ARCHI_IDLE[] = {&iARCHI_FLUSH_IGNORE,
                                    &iARCHI_SILADATPTON,
                                    &iARCHI_LOADLANGUAGE,
                                    &iARCHI_PUT_SESSION,
                                    &iARCHI_GET_SESSION,
                                    &iARCHI_MIKE_SET,
                                    &iARCHI_USERWORDTRAININGSTART,
                                    &iARCHI_CHANGECTX,
                                    &iARCHI_SETEXEVCTX,
                                    &iARCHI_CTXDELETED,
                                    &iARCHI_GOTOSLEEP,
                                    &iARCHI_GOTOSPELLSLEEP,
                                    &iARCHI_GOTOISOWORDSLEEP,
                                    &iARCHI_SETACTWORDS,
                                    &iARCHI_GETACTWORDS,
                                    &iARCHI_VAD_SET_PARAM,
                                    &iARCHI_TRIGGER_SET_PARAM,
                                    &iARCHI_GENDER_SET_PARAM,
                                    &iARCHI_DISTCALC_SET_PARAM,
                                    &iARCHI_NBESTDYNPROG_SET_PARAM,
                                    &iARCHI_GET_SNR,
                                    &iARCHI_SWITCH_TO_NBESTDP,
                                    &iARCHI_SWITCH_TO_TREEDP,
                                    &iARCHI_GET_EXTRAEVENTSCORE,
                                    &iARCHI_ENABLE_EXTRAEVENTDETECTION,
                                    &iARCHI_DISABLE_EXTRAEVENTDETECTION,
                                    &iARCHI_DISABLE_M,
                                    &iARCHI_DISABLE_F,
                                    &iARCHI_DISABLE_C,
                                    &iARCHI_DISABLE_INPUT_M,
                                    &iARCHI_DISABLE_INPUT_F,
                                    &iARCHI_DISABLE_INPUT_C,
                                    &iARCHI_ENABLE_M,
                                    &iARCHI_ENABLE_F,
                                    &iARCHI_ENABLE_C,
                                    &iARCHI_GET_DISTCALCFUNCS,
                                    &iARCHI_SET_DISTCALCFUNCS,
                                    &iARCHI_CONSTRUCTISODPANDLOADLANG,
                                    &iARCHI_DESTRUCTISODP,
                                    &iARCHI_DESTRUCTEXTRAEVENTDP,
                                    nullptr};
// A late end event is dropped, but garbled sound is still reported to the engine.
const _CNTRL* const TRIGGER_IDLE[] = {&iTRIGGER_GARBLED_SOUND_DETECTED, &iTRIGGER_TS_DETECTED_IGNORE, nullptr};
// Waiting for speech. RUN is reached by the trigger's start event or by message 2; message 3 uses
// the flush that goes directly to RECOVER. Parameters can no longer be changed.
const _CNTRL* const ARCHI_SLEEP[] = {&iARCHI_GOTONEXTSTATE,
                                     &iARCHI_FLUSH_SLEEP_TORECOVER,
                                     &iARCHI_MIKE_SET,
                                     &iARCHI_GET_SNR,
                                     &iARCHI_START_DETECTION,
                                     &iARCHI_GETACTWORDS,
                                     &iARCHI_STOP_SPECSUB_SIL_QUEUE,
                                     &iARCHI_START_SPECSUB_SIL_QUEUE,
                                     nullptr};
// The end event has no entry, as no start has been seen yet in this state.
const _CNTRL* const TRIGGER_SLEEP[] = {&iTRIGGER_START_DETECTED_TO_NEXTSTATE, &iTRIGGER_GARBLED_SOUND_DETECTED,
                                       nullptr};
// For the states with an utterance or a training dialogue: block 11 may ask for a gain change or
// report an abnormal condition.
const _CNTRL* const VAD_OTHER_STATES[] = {&iVAD_CHANGE_MIKE, &iVAD_EVENTRECEIVED, nullptr};
// Shared by RUN, SPELLRUN and ISOWORDRUN. It works for all three because iARCHI_FLUSH steps on by
// one and its list stops all decoders.
const _CNTRL* const ARCHI_RUN[] = {&iARCHI_FLUSH,
                                   &iARCHI_MIKE_SET,
                                   &iARCHI_GET_SNR,
                                   &iARCHI_NO_START_DETECTION,
                                   &iARCHI_GETACTWORDS,
                                   &iARCHI_STOP_SPECSUB_SIL_QUEUE,
                                   &iARCHI_START_SPECSUB_SIL_QUEUE,
                                   nullptr};
const _CNTRL* const TRIGGER_RUN[] = {&iTRIGGER_TS_DETECTED_TO_NEXTSTATE, &iTRIGGER_GARBLED_SOUND_DETECTED, nullptr};
// Named after block 32 but attached to block 35 as well, in STD_ISOWORDRUN. Its reaction must
// therefore stay valid for both decoders.
const _CNTRL* const NBESTDYNPROG_RUN[] = {&iNBESTDYNPROG_TSDETECTED_TONEXTSTATE, nullptr};
// Shared by the three RECOVER states, where message 2 leads to 6, 10 or 14 and message 7 to IDLE.
const _CNTRL* const ARCHI_RECOVER[] = {&iARCHI_GOTONEXTSTATE, &iARCHI_GOTOIDLE, &iARCHI_FLUSH_IGNORE, &iARCHI_GET_SNR,
                                       nullptr};
const _CNTRL* const TRIGGER_RECOVER[] = {&iTRIGGER_START_DETECTED_IGNORE, &iTRIGGER_TS_DETECTED_IGNORE,
                                         &iTRIGGER_GARBLED_SOUND_DETECTED, nullptr};
// The decoder's result is expected here, after its stop. One of the two outcomes, 9 or 10, tells
// the engine to go on or to return to IDLE; a late end event is ignored.
const _CNTRL* const NBESTDYNPROG_RECOVER[] = {&iNBESTDYNPROG_TSDETECTED_IGNORE, &iNBESTDYNPROG_WORDRECOGNISED,
                                              &iNBESTDYNPROG_NOWORDRECOGNISED, nullptr};
// None of these reactions changes the state; IDLE is reached through the decoder's result in
// NBESTDYNPROG_SECONDPASS. The engine brackets the pass with messages 31 and 32 and may change
// context, parameters or decoder before it.
const _CNTRL* const ARCHI_SECONDPASS[] = {&iARCHI_LABEL_START_SECONDPASS,
                                          &iARCHI_LABEL_STOP_SECONDPASS,
                                          &iARCHI_SILADAPTOFF,
                                          &iARCHI_FLUSH_IGNORE,
                                          &iARCHI_NBESTDYNPROG_SET_PARAM,
                                          &iARCHI_TRIGGER_SET_PARAM,
                                          &iARCHI_GET_SNR,
                                          &iARCHI_CHANGECTX,
                                          &iARCHI_SWITCH_TO_NBESTDP,
                                          &iARCHI_SWITCH_TO_TREEDP,
                                          nullptr};
const _CNTRL* const NBESTDYNPROG_SECONDPASS[] = {&iNBESTDYNPROG_WORDRECOGNISED_SECONDPASS,
                                                 &iNBESTDYNPROG_NOWORDRECOGNISED_SECONDPASS, nullptr};
// Differs from ARCHI_SLEEP just in the flush reaction, which needs its own target number.
const _CNTRL* const ARCHI_SPELLSLEEP[] = {&iARCHI_GOTONEXTSTATE,
                                          &iARCHI_FLUSH_SLEEP_TOSPELLRECOVER,
                                          &iARCHI_MIKE_SET,
                                          &iARCHI_GET_SNR,
                                          &iARCHI_START_DETECTION,
                                          &iARCHI_GETACTWORDS,
                                          &iARCHI_STOP_SPECSUB_SIL_QUEUE,
                                          &iARCHI_START_SPECSUB_SIL_QUEUE,
                                          nullptr};
// Unlike ARCHI_SECONDPASS it contains iARCHI_GOTOIDLE, because SPELL results keep the state, and
// the extra event score, but no switch of decoders.
const _CNTRL* const ARCHI_SPELLSECONDPASS[] = {&iARCHI_LABEL_START_SECONDPASS,
                                               &iARCHI_LABEL_STOP_SECONDPASS,
                                               &iARCHI_SILADAPTOFF,
                                               &iARCHI_FLUSH_IGNORE,
                                               &iARCHI_NBESTDYNPROG_SET_PARAM,
                                               &iARCHI_TRIGGER_SET_PARAM,
                                               &iARCHI_CHANGECTX,
                                               &iARCHI_GET_EXTRAEVENTSCORE,
                                               &iARCHI_GOTOIDLE,
                                               &iARCHI_GET_SNR,
                                               nullptr};
const _CNTRL* const NBESTDYNPROG_SPELLSECONDPASS[] = {&iNBESTDYNPROG_WORDRECOGNISED_SPELLSECONDPASS,
                                                      &iNBESTDYNPROG_NOWORDRECOGNISED_SPELLSECONDPASS, nullptr};
// As ARCHI_SLEEP, but the flush stops block 35 and goes to 13.
const _CNTRL* const ARCHI_ISOWORDSLEEP[] = {&iARCHI_GOTONEXTSTATE,
                                            &iARCHI_FLUSH_SLEEP_TOISOWORDRECOVER,
                                            &iARCHI_MIKE_SET,
                                            &iARCHI_GET_SNR,
                                            &iARCHI_START_DETECTION,
                                            &iARCHI_GETACTWORDS,
                                            &iARCHI_STOP_SPECSUB_SIL_QUEUE,
                                            &iARCHI_START_SPECSUB_SIL_QUEUE,
                                            nullptr};
const _CNTRL* const ISOWORDTOKENDP_RECOVER[] = {&iNBESTDYNPROG_TSDETECTED_IGNORE, &iISOWORDTOKENDP_WORDRECOGNISED,
                                                &iNBESTDYNPROG_NOWORDRECOGNISED, nullptr};
// Waits for the user between recordings. Message 10 or 22 starts one and goes to 16; message 11 or
// 12 gives up the training and goes to 1.
const _CNTRL* const ARCHI_PROMPT[] = {&iARCHI_INITUSERWORD,
                                      &iARCHI_USERTRAIN_OK_START,
                                      &iARCHI_USERTRAIN_OK_LASTUTT_START,
                                      &iARCHI_USERTRAIN_CANCEL,
                                      &iARCHI_USERTRAIN_NOK_ONCONFIRMORSTART,
                                      &iARCHI_SWITCH_TO_GENUWDP,
                                      &iARCHI_GET_SNR,
                                      &iARCHI_MIKE_SET,
                                      &iARCHI_RESIZEDISTANCEQUEUES,
                                      nullptr};
// Recording counterpart of ARCHI_SLEEP: the flush goes to ACCEPT, and active words cannot be read,
// as block 32 is not in use.
const _CNTRL* const ARCHI_RECORDSLEEP[] = {
    &iARCHI_FLUSH_RECORDSLEEP, &iARCHI_GOTONEXTSTATE,          &iARCHI_START_DETECTION,         &iARCHI_GET_SNR,
    &iARCHI_MIKE_SET,          &iARCHI_STOP_SPECSUB_SIL_QUEUE, &iARCHI_START_SPECSUB_SIL_QUEUE, nullptr};
const _CNTRL* const TRIGGER_RECORDSLEEP[] = {&iTRIGGER_START_DETECTED_TO_NEXTSTATE, &iTRIGGER_GARBLED_SOUND_DETECTED,
                                             nullptr};
const _CNTRL* const ARCHI_RECORD[] = {
    &iARCHI_NO_START_DETECTION,      &iARCHI_FLUSH, &iARCHI_GET_SNR, &iARCHI_MIKE_SET, &iARCHI_STOP_SPECSUB_SIL_QUEUE,
    &iARCHI_START_SPECSUB_SIL_QUEUE, nullptr};
const _CNTRL* const TRIGGER_RECORD[] = {&iTRIGGER_TS_DETECTED_TO_NEXTSTATE, &iTRIGGER_GARBLED_SOUND_DETECTED, nullptr};
const _CNTRL* const DPGENUW_RECORD[] = {&iDPGENUW_TSDETECTED_TONEXTSTATE, nullptr};
// The engine's verdict on the recording: 10 and 12 return to PROMPT, 22 goes on to CONFIRM, 11
// cancels. The session can be read here before the next utterance alters it.
const _CNTRL* const ARCHI_ACCEPT[] = {&iARCHI_GET_SESSION,
                                      &iARCHI_USERTRAIN_OK_ACCEPT,
                                      &iARCHI_USERTRAIN_OK_LASTUTT_ACCEPT,
                                      &iARCHI_USERTRAIN_NOK_ONACCEPT,
                                      &iARCHI_USERTRAIN_CANCEL,
                                      &iARCHI_GET_SNR,
                                      &iARCHI_MIKE_SET,
                                      nullptr};
const _CNTRL* const TRIGGER_ACCEPT[] = {&iTRIGGER_START_DETECTED_IGNORE, &iTRIGGER_TS_DETECTED_IGNORE,
                                        &iTRIGGER_GARBLED_SOUND_DETECTED, nullptr};
const _CNTRL* const DPGENUW_ACCEPT[] = {&iDPGENUW_RESULTREADY, nullptr};
// Last step before training: 22 trains and goes to UWTRAINED, 105 returns to PROMPT for more
// recordings, 11 and 12 cancel.
const _CNTRL* const ARCHI_CONFIRM[] = {&iARCHI_USERTRAIN_OK_LASTUTT_CONFIRM,
                                       &iARCHI_USERTRAIN_NOK_ONCONFIRMORSTART,
                                       &iARCHI_USERTRAIN_CANCEL,
                                       &iARCHI_GET_SNR,
                                       &iARCHI_MIKE_SET,
                                       &iARCHI_GOTO_PROMPT,
                                       nullptr};
// Nearly the DATAREADY list, so the engine can go on from here as from there: score the words,
// switch decoders, or change context and reach IDLE. It adds iARCHI_GOTO_PROMPT and leaves out the
// three DISABLE_INPUT reactions. A setup message added to one list usually belongs in the other.
const _CNTRL* const ARCHI_UWTRAINED[] = {&iARCHI_PUT_SESSION,
                                         &iARCHI_GET_SESSION,
                                         &iARCHI_NO_PITCH_PROCESSING,
                                         &iARCHI_DO_PITCH_PROCESSING,
                                         &iARCHI_LOADLANGUAGE,
                                         &iARCHI_UNLOADLANGUAGE,
                                         &iARCHI_SWITCH_TO_NBESTDP,
                                         &iARCHI_SWITCH_TO_TREEDP,
                                         &iARCHI_CHANGECTX_TOIDLE,
                                         &iARCHI_CTXDELETED,
                                         &iARCHI_MIKE_SET,
                                         &iARCHI_SILADAPTOFF,
                                         &iARCHI_START_ARCHI_CONTROL,
                                         &iARCHI_STOP_ARCHI_CONTROL,
                                         &iARCHI_SILADATPTON,
                                         &iARCHI_VAD_SET_PARAM,
                                         &iARCHI_TRIGGER_SET_PARAM,
                                         &iARCHI_GENDER_SET_PARAM,
                                         &iARCHI_DISTCALC_SET_PARAM,
                                         &iARCHI_NBESTDYNPROG_SET_PARAM,
                                         &iARCHI_USERWORDTRAININGSTART,
                                         &iARCHI_USERWORDTRAININGSTOP,
                                         &iARCHI_INITSCOREUSERWORD,
                                         &iARCHI_SETPARAMSCOREUSERWORD,
                                         &iARCHI_GETPARAMSCOREUSERWORD,
                                         &iARCHI_SWITCH_TO_SCOREUWDP,
                                         &iARCHI_LABEL_START_UW,
                                         &iARCHI_LABEL_STOP_UW,
                                         &iARCHI_DISABLE_M,
                                         &iARCHI_DISABLE_F,
                                         &iARCHI_DISABLE_C,
                                         &iARCHI_ENABLE_M,
                                         &iARCHI_ENABLE_F,
                                         &iARCHI_ENABLE_C,
                                         &iARCHI_GET_DISTCALCFUNCS,
                                         &iARCHI_SET_DISTCALCFUNCS,
                                         &iARCHI_GOTO_PROMPT,
                                         &iARCHI_CONSTRUCTISODPANDLOADLANG,
                                         &iARCHI_DESTRUCTISODP,
                                         nullptr};

// Each row pairs the id of a sending block with its reactions in this state. Id 0 stands for the
// engine's own commands and comes first, so it is the null list and not the 0 that marks the end.
const _INBLOCK STD_BOOT[] = {{0, ARCHI_BOOT}, {11, VAD_BOOT_DATAREADY_IDLE}, {0, nullptr}};
const _INBLOCK STD_DATAREADY[] = {
    {0, ARCHI_DATAREADY}, {11, VAD_BOOT_DATAREADY_IDLE}, {34, DPSCOREUW_DATAREADY}, {19, GENDER_FROZEN}, {0, nullptr}};
const _INBLOCK STD_IDLE[] = {
    {0, ARCHI_IDLE}, {39, TRIGGER_IDLE}, {11, VAD_BOOT_DATAREADY_IDLE}, {19, GENDER_FROZEN}, {0, nullptr}};
const _INBLOCK STD_SLEEP[] = {
    {0, ARCHI_SLEEP}, {39, TRIGGER_SLEEP}, {11, VAD_OTHER_STATES}, {19, GENDER_FROZEN}, {0, nullptr}};
const _INBLOCK STD_RUN[] = {{0, ARCHI_RUN},         {39, TRIGGER_RUN},   {11, VAD_OTHER_STATES},
                            {32, NBESTDYNPROG_RUN}, {19, GENDER_FROZEN}, {0, nullptr}};
const _INBLOCK STD_RECOVER[] = {{0, ARCHI_RECOVER},         {39, TRIGGER_RECOVER}, {11, VAD_OTHER_STATES},
                                {32, NBESTDYNPROG_RECOVER}, {19, GENDER_FROZEN},   {0, nullptr}};
// Serves SECONDPASS and also ISOWORDSECONDPASS. Its results come from block 32 in both cases: an
// ISOWORD utterance is decoded by 35 first and rescored by 32. Blocks 11 and 19 have no entry,
// since no new sound is being processed.
const _INBLOCK STD_SECONDPASS[] = {
    {0, ARCHI_SECONDPASS}, {32, NBESTDYNPROG_SECONDPASS}, {39, TRIGGER_RECOVER}, {0, nullptr}};
const _INBLOCK STD_SPELLSLEEP[] = {{0, ARCHI_SPELLSLEEP}, {39, TRIGGER_SLEEP}, {11, VAD_OTHER_STATES}, {0, nullptr}};
const _INBLOCK STD_SPELLRUN[] = {{0, ARCHI_RUN},         {39, TRIGGER_RUN},   {11, VAD_OTHER_STATES},
                                 {32, NBESTDYNPROG_RUN}, {19, GENDER_FROZEN}, {0, nullptr}};
const _INBLOCK STD_SPELLRECOVER[] = {{0, ARCHI_RECOVER},     {39, TRIGGER_RECOVER}, {32, NBESTDYNPROG_RECOVER},
                                     {11, VAD_OTHER_STATES}, {19, GENDER_FROZEN},   {0, nullptr}};
const _INBLOCK STD_SPELLSECONDPASS[] = {
    {0, ARCHI_SPELLSECONDPASS}, {32, NBESTDYNPROG_SPELLSECONDPASS}, {39, TRIGGER_RECOVER}, {0, nullptr}};
const _INBLOCK STD_ISOWORDSLEEP[] = {
    {0, ARCHI_ISOWORDSLEEP}, {39, TRIGGER_SLEEP}, {11, VAD_OTHER_STATES}, {0, nullptr}};
// Differs from STD_RUN in one place: the decoder events are taken from block 35 instead of 32.
const _INBLOCK STD_ISOWORDRUN[] = {{0, ARCHI_RUN},         {39, TRIGGER_RUN},   {11, VAD_OTHER_STATES},
                                   {35, NBESTDYNPROG_RUN}, {19, GENDER_FROZEN}, {0, nullptr}};
const _INBLOCK STD_ISOWORDRECOVER[] = {{0, ARCHI_RECOVER},           {39, TRIGGER_RECOVER}, {11, VAD_OTHER_STATES},
                                       {35, ISOWORDTOKENDP_RECOVER}, {19, GENDER_FROZEN},   {0, nullptr}};
// Only engine commands have reactions in PROMPT; no block's events are handled between recordings.
const _INBLOCK STD_PROMPT[] = {{0, ARCHI_PROMPT}, {0, nullptr}};
const _INBLOCK STD_RECORDSLEEP[] = {
    {0, ARCHI_RECORDSLEEP}, {39, TRIGGER_RECORDSLEEP}, {11, VAD_OTHER_STATES}, {19, GENDER_FROZEN}, {0, nullptr}};
const _INBLOCK STD_RECORD[] = {{0, ARCHI_RECORD},    {39, TRIGGER_RECORD}, {11, VAD_OTHER_STATES},
                               {33, DPGENUW_RECORD}, {19, GENDER_FROZEN},  {0, nullptr}};
const _INBLOCK STD_ACCEPT[] = {{0, ARCHI_ACCEPT},    {39, TRIGGER_ACCEPT}, {11, VAD_OTHER_STATES},
                               {33, DPGENUW_ACCEPT}, {19, GENDER_FROZEN},  {0, nullptr}};
const _INBLOCK STD_CONFIRM[] = {{0, ARCHI_CONFIRM}, {11, VAD_OTHER_STATES}, {0, nullptr}};
// Like STD_DATAREADY, block 34 is listened to for score results, but there is no entry for block
// 19.
const _INBLOCK STD_UWTRAINED[] = {
    {0, ARCHI_UWTRAINED}, {11, VAD_BOOT_DATAREADY_IDLE}, {34, DPSCOREUW_DATAREADY}, {0, nullptr}};

// The rows stand in the order of their numbers, and both matter: reactions name targets such as 2,
// 15 or 20 as literals, and relative steps rely on SLEEP, RUN, RECOVER and SECONDPASS being
// neighbours. A state inserted in the middle shifts all later numbers. END has a null list and is
// the target of no reaction.
const _STATE STD_[] = {
    {"BOOT", 0, STD_BOOT},
    {"DATAREADY", 1, STD_DATAREADY},
    {"IDLE", 2, STD_IDLE},
    {"SLEEP", 3, STD_SLEEP},
    {"RUN", 4, STD_RUN},
    {"RECOVER", 5, STD_RECOVER},
    {"SECONDPASS", 6, STD_SECONDPASS},
    {"SPELLSLEEP", 7, STD_SPELLSLEEP},
    {"SPELLRUN", 8, STD_SPELLRUN},
    {"SPELLRECOVER", 9, STD_SPELLRECOVER},
    {"SPELLSECONDPASS", 10, STD_SPELLSECONDPASS},
    {"ISOWORDSLEEP", 11, STD_ISOWORDSLEEP},
    {"ISOWORDRUN", 12, STD_ISOWORDRUN},
    {"ISOWORDRECOVER", 13, STD_ISOWORDRECOVER},
    {"ISOWORDSECONDPASS", 14, STD_SECONDPASS},
    {"PROMPT", 15, STD_PROMPT},
    {"RECORDSLEEP", 16, STD_RECORDSLEEP},
    {"RECORD", 17, STD_RECORD},
    {"ACCEPT", 18, STD_ACCEPT},
    {"CONFIRM", 19, STD_CONFIRM},
    {"UWTRAINED", 20, STD_UWTRAINED},
    {"END", 21, nullptr},
};

}  // namespace

// Null-terminated list of state tables, with STD_ as its single entry. Being const, the array has
// internal linkage unless an extern declaration precedes it, so that declaration must be visible
// here for other sources to link to it.
const _STATE* const ControlTable[] = {STD_, nullptr};

// Gives access to three lists that are otherwise private to the unnamed namespace. The result
// points to constant static data, so it stays valid and must not be freed; the caller reads rows
// up to {0, 0, ""}.
const _CTRL* BranchEnableControls(u32 Branch) {
  // The index order M, F, C is fixed by this array: 1 yields oARCHI_ENABLE_F, whose message id is
  // 65. Callers depend on it.
  static const _CTRL* const lists[] = {oARCHI_ENABLE_M, oARCHI_ENABLE_F, oARCHI_ENABLE_C};
  // Branch is unsigned, so one comparison is enough: a converted -1 becomes a very large number
  // and yields nullptr just as 3 does. Callers have to test for that before walking the list.
  return Branch < 3 ? lists[Branch] : nullptr;
}
