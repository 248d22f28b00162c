// Language trainer: discrete-density phone models over the engine's own feature stream.
// Four label streams (deltas, statics, delta-deltas, energy slopes) quantised by two-stage
// code books; a phone is three left-to-right states (self-loop and next, no transition
// costs, as the engine's searches run them), each lasting at least kStateFrames frames,
// trained for likelihood and then corrected against the words they confuse; one silence
// state; noise states trained on non-speech; context states for the most spoken phone pairs;
// a garbage model: the best middle state of a phone plus a penalty per frame, or the best of
// the noise states and silence plus a penalty of their own.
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
constexpr u32 kNoiseStates = 8;   // non-speech classes (noise colours, hum, babble, ...)
constexpr u32 kSecondSize = 255;  // labels per book (a label is a byte)
constexpr u32 kFirstSize = 16;
constexpr u32 kCandidates = 64;  // second-stage words searched per first-stage winner
// The engine's searches have no transition or duration costs, so a state written once in a
// unit may last a single frame: on speech unlike the training voices, a long word's many
// states then fit a short answer better than its own few do. Each phone state is written
// this many times in a unit, and lasts at least as many frames (a phone at least 60 ms).
constexpr u32 kStateFrames = 2;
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
  // Context states behind the phone states: the first state of a phone after a given phone,
  // or its last state before one; each is estimated toward its phone's own state (Parent).
  std::vector<u16> Parent;
  // Per speech unit k >= 1 (unit 0 is silence), at k - 1: its state rows (a phone's states,
  // some replaced by context states; a unit with too little speech has its fallback's).
  std::vector<std::array<u16, kStatesPerPhone>> UnitRows;
  std::array<Book, kBooks> Books;
  // Per state row (0 silence, the phone states, the context states, the noise states), per book, the byte costs of every label (quantised minus-log
  // probabilities).
  std::vector<std::array<std::array<u8, kSecondSize>, kBooks>> Cost;
  std::array<float, 3> Warps = {1.0f, 1.0f, 1.0f};  // male, female, child
  s16 GarbagePenalty = 0;                           // per frame, on top of the best middle phone state
  s16 NoisePenalty = 0;                             // per frame, on top of the best noise state or silence
};

u32 nbrStates(const Model& m);
u16 stateRow(u32 phone, u32 state);  // phone from 0
u16 contextRow(const Model& m, u32 k);
// The states of a unit as the engine runs them: each of its rows kStateFrames times.
std::vector<u16> unitStates(const std::array<u16, kStatesPerPhone>& rows);
// The noise states (the last rows).
u16 noiseRow(const Model& m, u32 cls);
// The rows the garbage path's speech member takes the best of each frame: the middle state
// of each phone (with all of a phone's states, a voice the models fit badly finds a lucky
// best among more of them, and out-of-list words score closer to the right ones).
std::vector<u16> garbageMembers(const Model& m);

// Uniform models: every label equally likely (the bootstrap language for the first tap).
void uniformModels(Model* m);

// The language blob's description.
speechdata::Language describe(const Model& m);

// One training utterance: its frames, the state rows of its word, its labels.
struct Utterance {
  std::vector<Frame> Frames;
  std::vector<u16> Rows;  // the states of the word's units in order; empty for non-speech
  std::vector<Labels> Lab;
  u32 NoiseClass = 0;  // non-speech: the noise state that models it
  bool nonSpeech() const { return Rows.empty(); }
};

// Viterbi training of the state models from a flat start; returns the mean frame cost.
double trainStates(Model* m, std::vector<Utterance>& data, u32 iterations, bool flatStart);
// Corrective training: each speech utterance is aligned against words of the training set
// drawn for it, and where the best of them comes close to its own word (or beats it), the
// utterance counts once more toward its own states and once less toward that word's; three
// rounds, each from the frames' own counts. Maximum-likelihood states of a discrete model
// give every word that shares a phone's labels nearly the score of the right one; this moves
// the states apart where the words are confused. Returns how many training utterances
// another word beats, before and after. The result does not depend on threads.
struct Correction {
  size_t Before = 0, After = 0;
};
Correction correctiveTraining(Model* m, std::vector<Utterance>& data, u32 threads);
// Sets the garbage penalties from the gap between the aligned path and the best state.
void calibrateGarbage(Model* m, const std::vector<Utterance>& data);

// Runs job(i, &result) for i below count over worker processes (at most g_workers); a job
// that returns false stops the run with its result as the message.
extern u32 g_workers;
bool runJobs(size_t count, const std::function<bool(size_t, std::string*)>& job, std::vector<std::string>* results,
             std::string* err);

}  // namespace speechtrain
