// Language trainer: discrete-density phone models over the engine's own feature stream.
// Four label streams (deltas, statics, delta-deltas, energy slopes) quantised by two-stage
// code books; a phone is three left-to-right states (self-loop and next, no transition
// costs, as the engine's searches run them); one silence state; noise states trained on
// non-speech; a garbage model: the best of a few broad speech classes plus a penalty per
// frame, or of the noise states and silence plus a penalty of their own.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/types.h"
#include "tools/speechdata/speechdata.h"

namespace speechtrain {

constexpr u32 kBooks = 4;
constexpr u32 kStatesPerPhone = 3;
constexpr u32 kGarbageStates = 8;  // broad speech classes of the garbage path
constexpr u32 kNoiseStates = 8;    // non-speech classes (noise colours, hum, babble, ...)
constexpr u32 kSecondSize = 255;   // labels per book (a label is a byte)
constexpr u32 kFirstSize = 16;
constexpr u32 kCandidates = 64;  // second-stage words searched per first-stage winner
constexpr u32 kFeatureFloats = 38;

struct Stream {
  u32 CompStart, Dim;
};
// Book 1 holds the statics: the gender selection measures the branches against it.
constexpr std::array<Stream, kBooks> kStreams = {{{14, 12}, {2, 12}, {26, 12}, {0, 2}}};

using Frame = std::array<float, kFeatureFloats>;
using Labels = std::array<u8, kBooks>;

// A two-stage code book: second-stage words and, per first-stage word, its candidates.
struct Book {
  Stream S{};
  std::vector<float> First;   // kFirstSize x Dim
  std::vector<float> Second;  // kSecondSize x Dim
  std::vector<u32> Index;     // kFirstSize x kCandidates second-stage word numbers
  // The engine's layout of the search: each second-stage word followed by its label word,
  // candidates as float offsets.
  std::vector<float> Packed;
  std::vector<u32> Offsets;
};

// Trains the code book of one stream on the frames (k-means, fixed seed).
Book trainBook(const std::vector<const Frame*>& frames, Stream s);
// Labels of a frame as the engine's quantiser computes them.
Labels label(const std::array<Book, kBooks>& books, const Frame& f);

struct Model {
  std::string Version;
  std::vector<std::string> Phones;  // the modelled phones, kStatesPerPhone states each
  // Per speech unit k >= 1 (unit 0 is silence), at k - 1: the phone whose states it uses; a
  // unit with too little speech shares the states of its fallback unit.
  std::vector<u32> UnitPhone;
  std::array<Book, kBooks> Books;
  // Per state row (0 silence, then kStatesPerPhone per phone), per book, the byte costs of
  // every label (quantised minus-log probabilities).
  std::vector<std::array<std::array<u8, kSecondSize>, kBooks>> Cost;
  std::array<float, 3> Warps = {1.0f, 1.0f, 1.0f};  // male, female, child
  s16 GarbagePenalty = 0;                           // per frame, on top of the best broad speech class
  s16 NoisePenalty = 0;                             // per frame, on top of the best noise state or silence
};

u32 nbrStates(const Model& m);
u16 stateRow(u32 phone, u32 state);  // phone from 0
// The broad speech classes of the garbage path (the last rows): each pools the frames of a
// group of similar phone states; the garbage path takes the best class per frame.
u16 garbageRow(const Model& m, u32 cls);
u16 noiseRow(const Model& m, u32 cls);

// Uniform models: every label equally likely (the bootstrap language for the first tap).
void uniformModels(Model* m);

// The language blob's description.
speechdata::Language describe(const Model& m);

// One training utterance: its frames, the phones of its word, its labels.
struct Utterance {
  std::vector<Frame> Frames;
  std::vector<u16> Units;  // phone number + 1 for each phone of the word; empty for non-speech
  std::vector<Labels> Lab;
  u32 NoiseClass = 0;  // non-speech: the noise state that models it
  bool nonSpeech() const { return Units.empty(); }
};

// Viterbi training of the state models from a flat start; returns the mean frame cost.
double trainStates(Model* m, std::vector<Utterance>& data, u32 iterations, bool flatStart);
// Sets the garbage penalties from the gap between the aligned path and the best state.
void calibrateGarbage(Model* m, const std::vector<Utterance>& data);

// Runs job(i, &result) for i below count over worker processes (at most g_workers); a job
// that returns false stops the run with its result as the message.
extern u32 g_workers;
bool runJobs(size_t count, const std::function<bool(size_t, std::string*)>& job, std::vector<std::string>* results,
             std::string* err);

}  // namespace speechtrain
