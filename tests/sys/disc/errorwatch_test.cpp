// Disc-error watch: drive status to error code, raise and clear, the cover probe, the screen.
#include "platform/include/host.h"
#include "srcSys/syssub/dvdrom.h"
#include "tests/sys/disc/disc_fixture.h"

namespace {

using Log = std::vector<std::string>;
// The calls in the exact order the frame must make them; the vectors compare element by element,
// so a swapped pair fails. Clearing undoes only part of this: music resumes and the volume goes
// back to 127, but nothing restarts vibration or the stream.
const Log kRaise = {"vibrateStop -1", "musicPause 0 1", "seVolume -1 0", "streamStop"};
const Log kClear = {"musicPause 0 0", "seVolume -1 127"};

int notifies = 0;
void onNotify() { ++notifies; }
int hookDraws = 0;
void replacementScreen() { ++hookDraws; }

// Every test gets its counters back at zero and a registered notify hook, since both counters are
// namespace globals that outlive a test.
class ErrorWatchTest : public DiscTest {
 protected:
  void SetUp() override {
    DiscTest::SetUp();
    notifies = 0;
    hookDraws = 0;
    dvdromLoadErrorNotifyFuncSet(reinterpret_cast<void*>(onNotify));
  }
  // One frame of the watch; returns its answer and takes the calls it made.
  static s32 frame(Log* calls = nullptr) {
    // Emptied before the check, so the copy holds this frame's calls alone and an empty log means
    // the watch did nothing.
    discCalls.log.clear();
    const s32 r = dvdromLoadErrorChkEx();
    if (calls) *calls = discCalls.log;
    return r;
  }
};

TEST_F(ErrorWatchTest, DriveStatesMapToErrorCodes) {
  const struct {
    s32 drive;
    s32 code;
  } cases[] = {
      {DVD_STATE_FATAL_ERROR, -1}, {DVD_STATE_NO_DISK, 4},      {DVD_STATE_WRONG_DISK, 6},
      {DVD_STATE_RETRY, 11},       {DVD_STATE_END, 0},          {DVD_STATE_MOTOR_STOPPED, 0},
      {DVD_STATE_WAITING, 0},      {DVD_STATE_COVER_CLOSED, 0}, {DVD_STATE_CANCELED, 0},
  };
  // dvdromLoadErrorChk by itself refreshes the status, without the raise and clear steps. Of these
  // states, just the fatal one makes ChkEx2 answer 1.
  for (const auto& c : cases) {
    hostDiscSetDriveState(c.drive);
    dvdromLoadErrorChk();
    EXPECT_EQ(dvdromLoadErrorStatus, c.code) << c.drive;
    EXPECT_EQ(dvdromLoadErrorChkEx2(), c.drive == DVD_STATE_FATAL_ERROR ? 1 : 0);
  }
  // END gave 0 in the table above, so the 5 below can come only from the open cover.
  hostDiscSetDriveState(DVD_STATE_END);
  hostDiscOpenCover();
  dvdromLoadErrorChk();
  EXPECT_EQ(dvdromLoadErrorStatus, 5);
}

TEST_F(ErrorWatchTest, RaiseOnceThenClearWhenTheDriveIsWell) {
  Log calls;
  EXPECT_EQ(frame(&calls), 0);
  EXPECT_TRUE(calls.empty());
  hostDiscSetDriveState(DVD_STATE_NO_DISK);
  EXPECT_EQ(frame(&calls), 1);
  EXPECT_EQ(calls, kRaise);
  EXPECT_EQ(dvdromLoadErrorStatus, 4);
  // The same error on a second frame still answers 1 but makes no calls: side effects and
  // notification belong to the change, not to the state.
  EXPECT_EQ(frame(&calls), 1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(notifies, 1);
  hostDiscSetDriveState(DVD_STATE_END);
  EXPECT_EQ(frame(&calls), 0);
  EXPECT_EQ(calls, kClear);
  EXPECT_EQ(dvdromLoadErrorFlag, 0);
}

TEST_F(ErrorWatchTest, ABusyOrFailedReaderKeepsTheScreenUp) {
  hostDiscSetDriveState(DVD_STATE_RETRY);
  DvdromLoadInfo* r = dvdromLoadSyncStart("add01dat.bin", dvdromBufCode(2), 32, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(frame(), 1);
  // The drive is well here, so the pending read alone holds the error up until retrace() lets it
  // finish.
  hostDiscSetDriveState(DVD_STATE_END);
  EXPECT_EQ(frame(), 1);  // the read is still in flight
  retrace();
  EXPECT_EQ(frame(), 0);
  EXPECT_EQ(dvdromLoadSyncChk(r), 0);
  dvdromLoadFree(r);
}

TEST_F(ErrorWatchTest, CoverOpenedAndClosedIsConfirmedByTheProbe) {
  dvdromLoadCoverOpenChkEnable();
  hostDiscOpenCover();
  hostDiscCloseCover();
  // Taken before the first frame, so the count at the end shows that the whole check cost one
  // read.
  const u32 reads = hostDiscReadCount();
  Log calls;
  EXPECT_EQ(frame(&calls), 1);
  EXPECT_EQ(calls, kRaise);
  EXPECT_EQ(dvdromLoadErrorStatus, 100);
  // The pointer is set while the probe, a 32-byte read, is in flight and is null again once it
  // completes.
  ASSERT_NE(dvdromLoadErrLdIinfp, nullptr);
  EXPECT_STREQ(dvdromLoadErrLdIinfp->fileName, "add01dat.bin");
  EXPECT_EQ(dvdromLoadErrLdIinfp->length, 32);
  EXPECT_EQ(frame(), 1);
  EXPECT_EQ(dvdromLoadErrorStatus, 100);
  retrace();
  EXPECT_EQ(frame(&calls), 0);
  EXPECT_EQ(calls, kClear);
  EXPECT_EQ(dvdromLoadErrLdIinfp, nullptr);
  EXPECT_EQ(hostDiscReadCount(), reads + 1);
  EXPECT_EQ(frame(), 0);  // the probe was a disc access: nothing more to report
}

TEST_F(ErrorWatchTest, CoverLeftOpenShowsTheCoverMessageUntilClosed) {
  dvdromLoadCoverOpenChkEnable();
  hostDiscOpenCover();
  EXPECT_EQ(frame(), 1);
  EXPECT_EQ(dvdromLoadErrorStatus, 5);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(), 1);
  hostDiscCloseCover();
  // The drive is well again: the screen clears, then the opening is confirmed by the probe.
  EXPECT_EQ(frame(), 0);
  EXPECT_EQ(frame(), 1);
  EXPECT_EQ(dvdromLoadErrorStatus, 100);
  retrace();
  EXPECT_EQ(frame(), 0);
  // One notification for status 5 and one for status 100, because the screen cleared between them.
  EXPECT_EQ(notifies, 2);
}

TEST_F(ErrorWatchTest, WithTheCoverCheckOffAnOpenedCoverRaisesNothing) {
  hostDiscOpenCover();
  hostDiscCloseCover();
  EXPECT_EQ(frame(), 0);
  EXPECT_EQ(dvdromLoadErrLdIinfp, nullptr);
  EXPECT_EQ(notifies, 0);
}

TEST_F(ErrorWatchTest, BuiltInScreenCentresEachLine) {
  hostDiscSetDriveState(DVD_STATE_NO_DISK);
  frame();
  discCalls.log.clear();
  // An odd width shows the rounding: each line starts at x = 269, and 2 * 269 + 101 = 639, one
  // short of 640. The two lines are 22 apart.
  discCalls.textWidth = 101;
  dvdromLoadErrorDisp();
  EXPECT_EQ(discCalls.log, Log{"fill 0 0 0 255"});
  const char* const* lines = nullptr;
  ASSERT_EQ(dvdromLoadErrorMsgGet(4, &lines), 2);
  EXPECT_EQ(discCalls.text, (Log{std::string("269 198 ") + lines[0], std::string("269 220 ") + lines[1]}));
  // Status 100 has no text of its own, unlike 4 and 6.
  EXPECT_EQ(dvdromLoadErrorMsgGet(100, &lines), 0);
  EXPECT_EQ(dvdromLoadErrorMsgGet(6, &lines), 5);
}

TEST_F(ErrorWatchTest, AReplacementScreenSuppressesTheBuiltInOne) {
  dvdromLoadErrorFuncSet(reinterpret_cast<void*>(replacementScreen));
  hostDiscSetDriveState(DVD_STATE_FATAL_ERROR);
  frame();
  discCalls.log.clear();
  dvdromLoadErrorDisp();
  EXPECT_EQ(hookDraws, 1);
  EXPECT_TRUE(discCalls.log.empty());
  EXPECT_TRUE(discCalls.text.empty());
  // A null hook brings the built-in screen back. The text log was still empty, so the four entries
  // come from this draw.
  dvdromLoadErrorFuncSet(nullptr);
  dvdromLoadErrorDisp();
  EXPECT_EQ(discCalls.text.size(), 4u);
}

}  // namespace
