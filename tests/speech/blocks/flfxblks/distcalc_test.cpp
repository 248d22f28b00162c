// Acoustic distance block: on-demand and queue-mode distances against a reference computed
// here from the language description, silence adaptation, session data, controls and
// failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "speech/blocks/flfxblks/dist93.h"
#include "speech/heapspi/heapspi.h"
#include "tests/speech/langdata_support.h"
#include "tests/speech/profile_keys.h"
#include "tests/support/speech_block_harness.h"
#include "tests/support/speech_fixture.h"
#include "tools/speechdata/speechdata.h"

namespace {

using speechdata::Language;

// An on-demand distance as the block delivers it: within 16 bits, below the not-computed mark.
s16 kept(s32 distance) { return s16(std::clamp<s32>(distance, -32768, DISTFUNCS_NOT_COMPUTED - 1)); }

constexpr u8 kId = 31;
constexpr double kRange = 9.2230597;  // the log-probability range of the byte scale

// Two code books of 8 label values and 6 distributions, four tied states, three ergodic
// states (the first and the third hold the adapted silence state 0) and two ergodic phenoms
// whose penalties ask for the rejection (13) and the any-speech (-18) parameter.
Language distLanguage(bool fourBit, u32 nCdb = 2) {
  Language l = speechdata::minimalLanguage();
  l.BitField = fourBit ? LANG_BIT_PROB4BIT : 0;
  l.CodeBooks.clear();
  u32 seed = 12345;
  for (u32 c = 0; c < nCdb; ++c) {
    speechdata::CodeBook b = speechdata::makeCodeBook(8, 8 * c, 2, 2, 8, 6, l.BitField);
    for (u8& v : b.Prob) v = u8((seed = seed * 1103515245u + 12345u) >> 16);
    l.CodeBooks.push_back(b);
  }
  const std::vector<std::vector<u16>> rows = {{0, 5, 1, 2, 3}, {4, 1, 0, 0, 0}, {2, 3, 5, 4, 1}, {5, 4, 3, 1, 0}};
  l.TiedStates.clear();
  for (const auto& r : rows) l.TiedStates.emplace_back(r.begin(), r.begin() + nCdb);
  l.ErgodicStates = {{0}, {1, 2, 3}, {3, 0}};
  l.ErgodicPhenomes = {{0}, {1, 2}};
  l.ErgodicPenalties = {0, 13, -18};
  l.AdaptSilState = 0;
  return l;
}

// Distances computed straight from the description.
struct Ref {
  const Language& l;
  bool four() const { return l.BitField & LANG_BIT_PROB4BIT; }
  u32 nCdb() const { return u32(l.CodeBooks.size()); }
  u32 width(u32 c) const { return four() ? (l.CodeBooks[c].NbrVennox + 1) / 2 : l.CodeBooks[c].NbrVennox; }
  u8 byte(u32 c, u32 label, u32 b) const { return l.CodeBooks[c].Prob[label * width(c) + b]; }
  u32 nibble(u32 c, u32 label, u32 col) const {
    return (col % 2 ? byte(c, label, col / 2) : byte(c, label, col / 2) >> 4) & 15;
  }
  u32 value(u32 c, u32 label, u32 col) const {
    if (label >= l.CodeBooks[c].SecondSize) return 0;
    return four() ? 16 * nibble(c, label, col) : byte(c, label, col);
  }
  u32 state(u32 row, const u8* labels) const {
    u32 s = 0;
    for (u32 c = 0; c < nCdb(); ++c) s += value(c, labels[c], l.TiedStates[row][c]);
    return s;
  }
  // The language's distribution of the adapted silence state, on the byte scale.
  std::vector<std::vector<u8>> silence() const {
    std::vector<std::vector<u8>> s(nCdb());
    for (u32 c = 0; c < nCdb(); ++c) {
      const u32 col = l.TiedStates[l.AdaptSilState][c];
      for (u32 i = 0; i < l.CodeBooks[c].SecondSize; ++i)
        s[c].push_back(four() ? u8(17 * nibble(c, i, col)) : byte(c, i, col));
    }
    return s;
  }
  s32 ergodic(u32 e, const u8* labels, const std::vector<std::vector<u8>>& sil, s16 any, s16 rej) const {
    u32 first = 0;
    for (u32 k = 0; k < e; ++k) first += u32(l.ErgodicPhenomes[k].size());
    s32 best = 0x7FFFFFFF;
    for (size_t j = 0; j < l.ErgodicPhenomes[e].size(); ++j) {
      const s16 v = l.ErgodicPenalties[first + j];
      const s16 local = s16((v >> 2) + ((v & 1) ? rej : 0) + ((v & 2) ? any : 0));
      u32 sd = nCdb() * 255;
      for (u16 m : l.ErgodicStates[l.ErgodicPhenomes[e][j]]) {
        u32 d = 0;
        if (m == l.AdaptSilState) {
          for (u32 c = 0; c < nCdb(); ++c)
            if (labels[c] < sil[c].size()) d += sil[c][labels[c]];
        } else {
          d = state(m, labels);
        }
        sd = std::min(sd, d);
      }
      best = std::min(best, s32(local) + s32(sd));
    }
    return best;
  }
};

// Adaptation of the byte scale, in double precision.
u8 lookupRef(u32 n, u32 q, double eps, u32 ftb) {
  const double v = std::exp(-double(q) * kRange / 255.0) + n * eps;
  const double x = 0.5 - 255.0 * (std::log(v) - std::log(1.0 + ftb * eps)) / kRange;
  return u8(std::floor(std::clamp(x, 0.0, 255.0)));
}

void normRef(std::vector<u8>& vals) {
  double s = 0;
  for (u8 q : vals) s += std::exp(-double(q) * kRange / 255.0);
  const int k = int(std::round(255.0 * std::log(s) / kRange));
  for (u8& q : vals) q = u8(std::clamp(int(q) + k, 0, 255));
}

class DistCalcTest : public SpeechTest {
 protected:
  void TearDown() override {
    h.reset();
    SpeechTest::TearDown();
  }
  void build(u8 nIn = 3, u8 nOut = 1) {
    h = std::make_unique<SpeechBlockHarness>(ConstructDistCalc, nIn, nOut, "DistCalc", kId);
    for (auto [k, v] : keys) h->keyU32(kId, k, v);
    ASSERT_EQ(h->init(hHeap), 0);
  }
  u8 load(const Language& l) {
    lang = std::make_unique<NativeLang>(speechdata::writeLanguage(l));
    return h->control(DISTCALC_LOAD_LANGUAGE, TOSPARAM(&lang->Table_));
  }
  DISTSIL* d() { return reinterpret_cast<DISTSIL*>(h->block()); }
  _DISTCALCFUNCS funcs() {
    _DISTCALCFUNCS f{};
    EXPECT_EQ(h->control(DISTCALC_GET_DISTCALCFUNCS, TOSPARAM(&f)), TRUE);
    return f;
  }
  std::vector<u8> session() {
    u32 size = 0;
    h->control(DISTCALC_GET_SESSION, 0, TOSPARAM(&size));
    std::vector<u8> s(size + 4, 0xEE);
    u32 off = 4;
    EXPECT_EQ(h->control(DISTCALC_GET_SESSION, TOSPARAM(s.data()), TOSPARAM(&off)), TRUE);
    EXPECT_EQ(off, size + 4);
    return std::vector<u8>(s.begin() + 4, s.end());
  }
  u8 putSession(std::vector<u8> s) {
    u32 off = 0;
    const u8 r = h->control(DISTCALC_PUT_SESSION, TOSPARAM(s.data()), TOSPARAM(&off));
    EXPECT_EQ(off, s.size());
    return r;
  }
  // One frame through the on-demand interface.
  void frame(u8* labels, u8 speech, s32 offset = 0) {
    _DISTCALCFUNCS f = funcs();
    f.InitCalculateDistances(f.pThis, f.GetpCachedDistances(f.pThis), labels, speech, offset);
  }
  std::vector<std::pair<u16, u32>> keys;
  std::unique_ptr<SpeechBlockHarness> h;
  std::unique_ptr<NativeLang> lang;
};

// Session layout: Frame, Frame2, then (adapted value, counter) per code book and label value.
struct SessionView {
  explicit SessionView(const std::vector<u8>& bytes) : s(bytes) {}
  u32 frame() const { return word(0); }
  u32 frame2() const { return word(4); }
  u8 value(u32 c, u32 i) const { return s[8 + 2 * (8 * c + i)]; }
  u8 count(u32 c, u32 i) const { return s[9 + 2 * (8 * c + i)]; }
  u32 word(u32 o) const {
    u32 v;
    std::memcpy(&v, s.data() + o, 4);
    return v;
  }
  const std::vector<u8>& s;
};

TEST_F(DistCalcTest, OnDemandDistancesMatchTheModels) {
  for (bool four : {false, true}) {
    SCOPED_TRACE(four ? "4-bit" : "8-bit");
    build();
    const Language l = distLanguage(four);
    const Ref ref{l};
    ASSERT_EQ(load(l), TRUE);
    const _DISTPARAM p{7, -3};
    EXPECT_EQ(h->control(DISTCALC_SET_PARAM, TOSPARAM(&p)), TRUE);
    _DISTCALCFUNCS f = funcs();
    EXPECT_EQ(f.pThis, d());
    EXPECT_EQ(f.CalculateDistance, four ? CalculateDistance4Bit : CalculateDistance);
    const auto sil = ref.silence();
    // Label 8 names no code word of code book 1: it adds nothing anywhere.
    u8 frames[][4] = {{0, 0}, {3, 7}, {7, 2}, {5, 5}, {1, 8}};
    for (auto& labels : frames)
      for (s32 offset : {0, 100, -50, 2000, -33000}) {
        s16* cache = f.GetpCachedDistances(f.pThis);
        std::fill(cache, cache + 6, DISTFUNCS_NOT_COMPUTED);
        f.InitCalculateDistances(f.pThis, cache, labels, 1, offset);
        EXPECT_EQ(f.GetDistanceOffset(f.pThis), offset);
        for (u32 e = 0; e < 2; ++e) EXPECT_EQ(cache[e], kept(ref.ergodic(e, labels, sil, 7, -3) - offset)) << e;
        for (u32 ph = 2; ph < 6; ++ph) {
          EXPECT_EQ(cache[ph], DISTFUNCS_NOT_COMPUTED);
          EXPECT_EQ(f.CalculateDistance(f.pThis, ph), kept(s32(ref.state(ph - 2, labels)) - offset)) << ph;
        }
      }
    h.reset();
  }
}

// Whatever the offset, no distance lands on the cache's not-computed mark (an ergodic one there
// would be asked again of CalculateDistance) or wraps past 16 bits. Asked for an ergodic
// phenom the block answers its ergodic distance, for a phenom past the models the worst one.
TEST_F(DistCalcTest, OnDemandDistancesStayBelowTheMark) {
  build();
  const Language l = distLanguage(false);
  const Ref ref{l};
  ASSERT_EQ(load(l), TRUE);
  _DISTCALCFUNCS f = funcs();
  s16* cache = f.GetpCachedDistances(f.pThis);
  u8 labels[4] = {3, 7};
  const s32 e0 = ref.ergodic(0, labels, ref.silence(), 0, 0), s0 = s32(ref.state(0, labels));
  for (s32 offset : {e0 - 32767, s0 - 32767, e0 - 40000, e0 + 40000}) {
    SCOPED_TRACE(offset);
    f.InitCalculateDistances(f.pThis, cache, labels, 1, offset);
    EXPECT_EQ(cache[0], kept(e0 - offset));
    EXPECT_NE(cache[0], DISTFUNCS_NOT_COMPUTED);
    EXPECT_EQ(f.CalculateDistance(f.pThis, 0), cache[0]);
    EXPECT_EQ(f.CalculateDistance(f.pThis, 1), cache[1]);
    EXPECT_EQ(f.CalculateDistance(f.pThis, 2), kept(s0 - offset));
    EXPECT_EQ(f.CalculateDistance(f.pThis, 6), kept(2 * 255 - offset));
  }
}

TEST_F(DistCalcTest, FourBitColumnsAndNibbleScales) {
  build();
  Language l = distLanguage(true);
  // Label 0 of code book 0: byte 2 holds column 4 (high nibble 3) and column 5 (low nibble 15).
  l.CodeBooks[0].Prob[2] = 0x3F;
  l.TiedStates = {{5, 0}, {4, 0}, {5, 0}, {0, 0}};
  ASSERT_EQ(load(l), TRUE);
  _DISTCALCFUNCS f = funcs();
  u8 labels[4] = {0, 0};
  frame(labels, 1);
  const u32 cb1 = 16 * (l.CodeBooks[1].Prob[0] >> 4);
  EXPECT_EQ(f.CalculateDistance(f.pThis, 2), s16(240 + cb1));
  EXPECT_EQ(f.CalculateDistance(f.pThis, 3), s16(48 + cb1));
  // The copied silence distribution scales the nibble 15 to 255.
  std::vector<u8> dump(16);
  u32 off = 0;
  EXPECT_EQ(h->control(DISTCALC_GET_ADAPTSILSTATE, TOSPARAM(dump.data()), TOSPARAM(&off)), TRUE);
  EXPECT_EQ(off, 16u);
  EXPECT_EQ(dump[0], 255);
  EXPECT_EQ(dump[8], 17 * (l.CodeBooks[1].Prob[0] >> 4));
}

TEST_F(DistCalcTest, SilenceFramesAdaptAndRenormalise) {
  keys = {{19, 32}};
  build();
  const Language l = distLanguage(false);
  const Ref ref{l};
  ASSERT_EQ(load(l), TRUE);
  auto sil = ref.silence();
  std::vector<std::vector<u8>> count(2, std::vector<u8>(8));
  u32 fr = 0, fr2 = 0, steps = 0;
  u32 seed = 7;
  _DISTCALCFUNCS f = funcs();
  for (u32 t = 0; t < 21 * 32 * 3 / 2; ++t) {
    seed = seed * 1103515245u + 12345u;
    // Labels 0 and 1 dominate; every third frame is speech; flag 2 is not speech either.
    u8 labels[4] = {u8((seed >> 16) % 3 ? 0 : (seed >> 20) % 8), u8((seed >> 24) % 2)};
    const u8 speech = t % 3 == 1 ? 1 : (t % 3 == 2 ? 2 : 0);
    if (speech != 1) {
      for (u32 c = 0; c < 2; ++c) count[c][labels[c]]++;
      if (++fr == 32) {
        fr = 0;
        ++fr2;
        ++steps;
        for (u32 c = 0; c < 2; ++c) {
          for (u32 i = 0; i < 8; ++i) sil[c][i] = lookupRef(count[c][i], sil[c][i], 0.002, 32);
          std::fill(count[c].begin(), count[c].end(), 0);
          if (fr2 >= 20) normRef(sil[c]);
        }
        if (fr2 >= 20) fr2 = 0;
      }
    }
    s16 dist[6];
    f.InitCalculateDistances(f.pThis, dist, labels, speech, 0);
    ASSERT_EQ(dist[0], s16(ref.ergodic(0, labels, sil, 0, 0))) << t;
    ASSERT_EQ(dist[1], s16(ref.ergodic(1, labels, sil, 0, 0))) << t;
    const std::vector<u8> s = session();
    const SessionView v(s);
    ASSERT_EQ(v.frame(), fr) << t;
    ASSERT_EQ(v.frame2(), fr2) << t;
    for (u32 c = 0; c < 2; ++c)
      for (u32 i = 0; i < 8; ++i) {
        ASSERT_EQ(v.value(c, i), sil[c][i]) << t << " " << c << " " << i;
        ASSERT_EQ(v.count(c, i), count[c][i]) << t;
      }
  }
  EXPECT_GT(steps, 20u);  // the renormalisation ran
  // A normal phenom on the adapted state's row keeps the language's distribution.
  u8 labels[4] = {0, 1};
  frame(labels, 1);
  EXPECT_EQ(f.CalculateDistance(f.pThis, 2), s16(ref.state(0, labels)));
}

TEST_F(DistCalcTest, StepExamples) {
  keys = {{19, 32}};
  build();
  ASSERT_EQ(load(distLanguage(false)), TRUE);
  std::vector<u8> s = session();
  std::memcpy(s.data(), "\x1f\0\0\0\x13\0\0\0", 8);  // Frame 31, Frame2 19
  for (u32 i = 0; i < 16; ++i) s[8 + 2 * i + 1] = 0;
  s[8] = 0;  // code book 0, label 0 at probability 1, never seen
  // Code book 1: four values at probability 1, four at the least.
  for (u32 i = 0; i < 8; ++i) s[8 + 16 + 2 * i] = i < 4 ? 0 : 255;
  s[8 + 16 + 1] = 31;  // label 0 of code book 1 seen in every other silence frame
  ASSERT_EQ(putSession(s), TRUE);
  u8 labels[4] = {3, 0};
  frame(labels, 0);
  const std::vector<u8> after = session();
  const SessionView v(after);
  EXPECT_EQ(v.frame(), 0u);
  EXPECT_EQ(v.frame2(), 0u);  // the 20th step renormalised and started counting again
  std::vector<u8> cb0, cb1;
  for (u32 i = 0; i < 8; ++i) {
    cb0.push_back(lookupRef(i == 3 ? 1 : 0, s[8 + 2 * i], 0.002, 32));
    cb1.push_back(lookupRef(i == 0 ? 32 : 0, s[8 + 16 + 2 * i], 0.002, 32));
  }
  EXPECT_EQ(lookupRef(0, 0, 0.002, 32), 2);  // 0.5 + 255 ln(1.064) / 9.2230597 = 2.22
  normRef(cb0);
  normRef(cb1);
  for (u32 i = 0; i < 8; ++i) {
    EXPECT_EQ(v.value(0, i), cb0[i]) << i;
    EXPECT_EQ(v.value(1, i), cb1[i]) << i;
    EXPECT_EQ(v.count(0, i), 0);
  }
  // The seen value gained, the unseen ones lost.
  EXPECT_LT(v.value(1, 0), v.value(1, 1));
}

TEST_F(DistCalcTest, FramesThatDoNotAdapt) {
  enum Case { Speech, NeverAdapt, Stopped };
  for (Case c : {Speech, NeverAdapt, Stopped}) {
    SCOPED_TRACE(int(c));
    keys = {{19, 2}};
    if (c == NeverAdapt) keys.push_back({20, 1});
    build();
    ASSERT_EQ(load(distLanguage(false)), TRUE);
    _QUEUE* q = h->input(DISTCALC_IN_SILENCE);
    const u16 pos = h->block()->InputQueues[DISTCALC_IN_SILENCE].ReadPos;
    if (c == Stopped) {
      EXPECT_EQ(h->control(DISTCALC_STOPADAPTSILSTATE), TRUE);
      EXPECT_EQ(q->pReadPtrs[pos], reinterpret_cast<_QUEUEELEM*>(&q->pElements));  // disabled
    }
    const std::vector<u8> before = session();
    u8 labels[4] = {1, 2};
    for (int t = 0; t < 5; ++t) frame(labels, c == Speech ? 1 : 0);
    EXPECT_EQ(session(), before);
    if (c == Stopped) {
      EXPECT_EQ(h->control(DISTCALC_ADAPTSILSTATE), TRUE);
      EXPECT_EQ(q->pReadPtrs[pos], reinterpret_cast<_QUEUEELEM*>(q));  // caught up
      frame(labels, 0);
      EXPECT_EQ(SessionView(session()).frame(), 1u);
    }
    h.reset();
    keys.clear();
  }
}

TEST_F(DistCalcTest, SessionRoundTripResetAndRefusal) {
  keys = {{19, 4}};
  build();
  const Language l = distLanguage(false);
  ASSERT_EQ(load(l), TRUE);
  u32 off = 100;
  EXPECT_EQ(h->control(DISTCALC_GET_SESSION, 0, TOSPARAM(&off)), TRUE);
  EXPECT_EQ(off, 100u + 8 + 2 * 16);
  u8 labels[4] = {2, 5};
  for (int t = 0; t < 7; ++t) frame(labels, 0);
  const std::vector<u8> adapted = session();
  EXPECT_EQ(SessionView(adapted).frame(), 3u);

  // Import into a fresh block, export again: the same bytes.
  h.reset();
  build();
  ASSERT_EQ(load(l), TRUE);
  const std::vector<u8> fresh = session();
  ASSERT_EQ(putSession(adapted), TRUE);
  EXPECT_EQ(session(), adapted);

  // Data the adaptation cannot have produced is refused and changes nothing.
  std::vector<u8> bad = adapted;
  bad[0] = 4;  // Frame not below FramesToBulk
  EXPECT_EQ(putSession(bad), FALSE);
  bad = adapted;
  bad[9 + 2 * 3] = 4;  // a counter above Frame (3)
  EXPECT_EQ(putSession(bad), FALSE);
  EXPECT_EQ(session(), adapted);

  // No data: back to the language's silence model; the offset stays.
  off = 12;
  EXPECT_EQ(h->control(DISTCALC_PUT_SESSION, 0, TOSPARAM(&off)), TRUE);
  EXPECT_EQ(off, 12u);
  EXPECT_EQ(session(), fresh);

  // The adapted-state dump: values only; the offset is set to their count.
  ASSERT_EQ(putSession(adapted), TRUE);
  std::vector<u8> dump(20, 0xEE);
  off = 4;
  EXPECT_EQ(h->control(DISTCALC_GET_ADAPTSILSTATE, TOSPARAM(dump.data()), TOSPARAM(&off)), TRUE);
  EXPECT_EQ(off, 16u);
  for (u32 i = 0; i < 16; ++i) EXPECT_EQ(dump[4 + i], adapted[8 + 2 * i]);
  off = 99;
  EXPECT_EQ(h->control(DISTCALC_GET_ADAPTSILSTATE, 0, TOSPARAM(&off)), TRUE);
  EXPECT_EQ(off, 16u);
  // Control 22 clears the counts and step counts, not the values.
  EXPECT_EQ(h->control(DISTCALC_RESET_SILADAPT), TRUE);
  const std::vector<u8> reset = session();
  for (u32 i = 0; i < 16; ++i) {
    EXPECT_EQ(reset[8 + 2 * i], adapted[8 + 2 * i]);
    EXPECT_EQ(reset[9 + 2 * i], 0);
  }
  EXPECT_EQ(SessionView(reset).frame(), 0u);
}

TEST_F(DistCalcTest, QueueModeWritesRequestedDistances) {
  build();
  const Language l = distLanguage(false);
  const Ref ref{l};
  ASSERT_EQ(load(l), TRUE);
  EXPECT_EQ(h->block()->Process, DistSilProcess);
  EXPECT_EQ(h->output(0)->Size, 12);
  EXPECT_EQ(h->input(DISTCALC_IN_ACTIVEDIST)->Size, 18);
  // The any-speech parameter drives ergodic phenom 1 below 0: queue mode clamps it to 0.
  const _DISTPARAM p{-2000, 0};
  h->control(DISTCALC_SET_PARAM, TOSPARAM(&p));
  const auto sil = ref.silence();
  const u8 silence = 1;
  u8 labels[4] = {4, 6};
  std::vector<u16> full(9, 0), part(9, 0);
  full[0] = 6;
  part[0] = 4;
  part[1] = 5;  // the first two entries of a list are passed over
  part[2] = 2;
  part[3] = 3;
  part[4] = 5;
  for (const auto* req : {&full, &part}) {
    h->clearOutputs();
    ASSERT_TRUE(h->feed(0, &silence));
    ASSERT_TRUE(h->feed(1, labels));
    ASSERT_TRUE(h->feed(2, req->data()));
    h->run();
    const auto out = h->outputsAs<u16>(0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0][0], u16(ref.ergodic(0, labels, sil, -2000, 0)));
    EXPECT_EQ(out[0][1], 0);
    for (u32 ph : req == &full ? std::vector<u32>{2, 3, 4, 5} : std::vector<u32>{3, 5})
      EXPECT_EQ(out[0][ph], ref.state(ph - 2, labels)) << ph;
  }
  EXPECT_EQ(d()->FrameCounter, 2);
  // On demand the same ergodic distance goes negative.
  s16 dist[6];
  funcs().InitCalculateDistances(d(), dist, labels, 1, 0);
  EXPECT_EQ(dist[1], s16(ref.ergodic(1, labels, sil, -2000, 0)));
  EXPECT_LT(dist[1], 0);
  // Control 25 drops waiting requests and restarts the frame count.
  ASSERT_TRUE(h->feed(2, full.data()));
  EXPECT_EQ(h->control(DISTCALC_CLEAR_ACTIVEDIST), TRUE);
  EXPECT_EQ(d()->FrameCounter, 0);
  EXPECT_EQ(qQueueNbrElements(h->input(DISTCALC_IN_ACTIVEDIST)), 0u);
}

// A request that lists ids of no normal phenom (an ergodic one, one past the models) or counts
// past its list into its flags: those are passed over, the listed normal phenom computed.
TEST_F(DistCalcTest, QueueModePassesOverIdsOfNoNormalPhenom) {
  build();
  const Language l = distLanguage(false);
  const Ref ref{l};
  ASSERT_EQ(load(l), TRUE);
  const u8 silence = 1;
  u8 labels[4] = {4, 6};
  std::vector<u16> req(9, 0);  // 5 list entries after the count, then 6 flag bytes
  req[0] = 8;
  req[3] = 0;
  req[4] = 3;
  req[5] = 9;
  u8* flags = reinterpret_cast<u8*>(req.data() + 6);
  std::fill(flags, flags + 6, 1);
  const u16 normal = 2;  // the first two flags, read as a list entry, would name normal phenom 2
  std::memcpy(flags, &normal, sizeof normal);
  ASSERT_TRUE(h->feed(0, &silence));
  ASSERT_TRUE(h->feed(1, labels));
  ASSERT_TRUE(h->feed(2, req.data()));
  h->run();
  const auto out = h->outputsAs<u16>(0);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0][3], ref.state(1, labels));
  const u8* seen = d()->ActiveBoolDist;
  EXPECT_EQ(std::memcmp(seen, &normal, sizeof normal), 0);
  EXPECT_EQ(std::vector<u8>(seen + 2, seen + 6), (std::vector<u8>{1, 0, 1, 1}));
}

TEST_F(DistCalcTest, ProcessParameterAndQueueControls) {
  h = std::make_unique<SpeechBlockHarness>(ConstructDistCalc, 3, 1, "DistCalc", kId);
  h->keyU32(kId, profile::DISTCALC_ANYSPEECHPENALTY, 5);
  h->keyU32(kId, profile::DISTCALC_REJECTIONPENALTY, u32(-9));
  h->keyU32(32, profile::QUE_NBR_TO_JUMPBACK, 45);  // history on the silence queue
  ASSERT_EQ(h->init(hHeap), 0);
  _DISTPARAM p{};
  EXPECT_EQ(h->control(DISTCALC_GET_PARAM, TOSPARAM(&p)), TRUE);
  EXPECT_EQ(p.AnySpeechPenalty, 5);
  EXPECT_EQ(p.RejectionPenalty, -9);
  EXPECT_EQ(funcs().CalculateDistance, CalculateDistance);
  EXPECT_EQ(h->block()->Process, IdleDistCalcProcess);
  EXPECT_EQ(h->control(DISTCALC_PROCESS_ON), TRUE);
  EXPECT_EQ(h->block()->Process, IdleDistCalcProcess);  // no language yet

  // The silence reader: stopped, restarted with a jump back over frames it holds or not.
  const u8 flag = 0;
  EXPECT_EQ(h->control(DISTCALC_STOP_SIL_QUEUE), TRUE);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(h->feed(0, &flag));
  EXPECT_EQ(h->control(DISTCALC_START_SIL_QUEUE, 10), FALSE);
  EXPECT_EQ(h->control(DISTCALC_STOP_SIL_QUEUE), TRUE);
  EXPECT_EQ(h->control(DISTCALC_START_SIL_QUEUE, 2), TRUE);

  const u32 baseline = heapUsed();
  ASSERT_EQ(load(distLanguage(true)), TRUE);
  EXPECT_EQ(funcs().CalculateDistance, CalculateDistance4Bit);
  EXPECT_EQ(h->control(DISTCALC_PROCESS_OFF), TRUE);
  EXPECT_EQ(h->block()->Process, IdleDistCalcProcess);
  ASSERT_EQ(load(distLanguage(false)), TRUE);
  EXPECT_EQ(h->block()->Process, IdleDistCalcProcess);  // the flag is off
  EXPECT_EQ(funcs().CalculateDistance, CalculateDistance);
  EXPECT_EQ(h->control(DISTCALC_PROCESS_ON), TRUE);
  EXPECT_EQ(h->block()->Process, DistSilProcess);
  // While the block is disabled its Process stays parked for the enable.
  EXPECT_EQ(h->control(CTRL_BLOCK_DISABLE), TRUE);
  EXPECT_EQ(h->block()->Control(h->block(), DISTCALC_PROCESS_OFF, 0, 0), TRUE);
  EXPECT_EQ(h->block()->Process, DisabledProcess);
  EXPECT_EQ(h->block()->Control(h->block(), DISTCALC_PROCESS_ON, 0, 0), TRUE);
  EXPECT_EQ(h->control(CTRL_BLOCK_ENABLE), TRUE);
  EXPECT_EQ(h->block()->Process, DistSilProcess);

  _LANGUAGE other = lang->Table_;
  EXPECT_EQ(h->control(DISTCALC_RESIZEQUEUES, TOSPARAM(&other)), TRUE);
  EXPECT_EQ(h->output(0)->Size, 12);
  EXPECT_EQ(h->control(99), FALSE);

  // Unloading releases every model; the interface then sees no models.
  EXPECT_EQ(h->control(DISTCALC_UNLOAD_LANGUAGE), TRUE);
  EXPECT_EQ(h->block()->Process, IdleDistCalcProcess);
  EXPECT_EQ(heapUsed(), baseline);
  s16 dist[2] = {1, 2};
  u8 labels[4] = {0, 0};
  InitCalculateDistances(d(), dist, labels, 0, 40);
  EXPECT_EQ(dist[0], 1);
  EXPECT_EQ(CalculateDistance(d(), 3), -40);
  EXPECT_EQ(GetpCachedDistances(d()), nullptr);
  u32 off = 0;
  h->control(DISTCALC_GET_SESSION, 0, TOSPARAM(&off));
  EXPECT_EQ(off, 8u);
}

// Controls that read or write through a parameter refuse a missing one.
TEST_F(DistCalcTest, ControlsRefuseAMissingParameter) {
  build();
  ASSERT_EQ(load(distLanguage(false)), TRUE);
  u8 buffer[4096] = {};
  const struct {
    u8 control;
    TOSPARAM p1, p2;
  } kCases[] = {
      {DISTCALC_PUT_SESSION, TOSPARAM(buffer), 0},
      {DISTCALC_GET_SESSION, TOSPARAM(buffer), 0},
      {DISTCALC_GET_SESSION, 0, 0},
      {DISTCALC_GET_PARAM, 0, 0},
      {DISTCALC_SET_PARAM, 0, 0},
      {DISTCALC_GET_ADAPTSILSTATE, TOSPARAM(buffer), 0},
      {DISTCALC_GET_DISTCALCFUNCS, 0, 0},
      {DISTCALC_RESIZEQUEUES, 0, 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(h->control(c.control, c.p1, c.p2), FALSE) << int(c.control);
  u32 off = 0;  // a reset needs no offset, and the block still works
  EXPECT_EQ(h->control(DISTCALC_PUT_SESSION, 0, 0), TRUE);
  EXPECT_EQ(h->control(DISTCALC_GET_SESSION, 0, TOSPARAM(&off)), TRUE);
  EXPECT_GT(off, 0u);
}

TEST_F(DistCalcTest, QueueCountsFollowTheProfile) {
  struct Row {
    std::vector<std::pair<u16, u32>> keys;
    u8 in, out;
  };
  for (const Row& r : {Row{{{35, 1}}, 0, 0}, Row{{{34, 0}}, 2, 1}}) {
    keys = r.keys;
    build(r.in, r.out);
    EXPECT_EQ(h->block()->NrInputs, r.in);
    EXPECT_EQ(h->block()->NrOutputs, r.out);
    // Without the active-distance input the label count is bounded by the label element
    // alone; without queues not at all.
    ASSERT_EQ(load(distLanguage(false, r.in ? 4 : 5)), TRUE);
    EXPECT_EQ(h->block()->Process, r.in ? DistSilProcess : IdleDistCalcProcess);
    EXPECT_EQ(h->control(DISTCALC_ADAPTSILSTATE), TRUE);
    EXPECT_EQ(h->control(DISTCALC_START_SIL_QUEUE), TRUE);
    const Language l = distLanguage(false, r.in ? 4 : 5);
    u8 labels[5] = {1, 2, 3, 4, 5};
    frame(labels, 1);
    EXPECT_EQ(CalculateDistance(d(), 5), s16(Ref{l}.state(3, labels)));
    h.reset();
  }
}

TEST_F(DistCalcTest, FailedLoadsLeaveNoLanguage) {
  useHeapOfSize(128 * 1024);
  build();
  // Five code books do not fit the 4-byte label element.
  EXPECT_EQ(load(distLanguage(false, 5)), FALSE);
  EXPECT_EQ(h->errorLog(), kId * 65536u + ERR_WRONG_DATA);
  EXPECT_EQ(h->block()->Process, IdleDistCalcProcess);

  // Out of memory at every point of the loading: the error is logged, nothing leaks, and
  // the block holds no language until a load succeeds.
  const Language l = distLanguage(false);
  lang = std::make_unique<NativeLang>(speechdata::writeLanguage(l));
  std::vector<void*> fill;
  while (void* p = heap_Alloc(hHeap, 32)) fill.push_back(p);
  int failures = 0, logged = 0;
  while (true) {
    h->tos()->ErrorLog = 0;
    const u32 used = heapUsed();
    const u8 r = h->control(DISTCALC_LOAD_LANGUAGE, TOSPARAM(&lang->Table_));
    if (r == TRUE) break;
    ++failures;
    // The matrix array alone fails without a log.
    if (h->errorLog() != 0) {
      EXPECT_EQ(h->errorLog(), kId * 65536u + ERR_ALLOC);
      ++logged;
    }
    EXPECT_EQ(d()->VenPtr, nullptr);
    EXPECT_EQ(h->block()->Process, IdleDistCalcProcess);
    EXPECT_EQ(heapUsed(), used);
    ASSERT_FALSE(fill.empty());
    heap_Free(hHeap, fill.back());
    fill.pop_back();
  }
  EXPECT_GT(logged, 3);
  EXPECT_LT(logged, failures);
  EXPECT_EQ(h->block()->Process, DistSilProcess);
  for (void* p : fill) heap_Free(hHeap, p);
}

TEST_F(DistCalcTest, InitFailsWithoutLookupTable) {
  useHeapOfSize(1024 * 1024);
  SpeechBlockHarness big(ConstructDistCalc, 3, 1, "DistCalc", kId);
  big.keyU32(kId, profile::DISTCALC_FRAMESTOBULK, 65535);
  EXPECT_NE(big.init(hHeap), 0);
  // A step every frame when the profile asks for none.
  keys = {{19, 0}};
  build();
  ASSERT_EQ(load(distLanguage(false)), TRUE);
  u8 labels[4] = {0, 0};
  frame(labels, 0);
  EXPECT_EQ(SessionView(session()).frame2(), 1u);
}

}  // namespace
