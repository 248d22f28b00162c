// Trained speech languages on the host: the lexicon that goes with a language blob, contexts
// compiled from a list of answer words, and one utterance run through the game's voice front
// end, voice system glue and speech API the way the game runs it (microphone input, engine
// set-up on a context change, push-to-talk or button-free listening).
#pragma once

#include <string>
#include <vector>

#include "common/types.h"
#include "speech/asrspi93/asrspi.h"

namespace speechlang {

// ---- Lexicon ----
// Text file beside a language blob (LANG.lng -> LANG.lex):
//   units NAME NAME ...          speech-unit names in unit order (unit 0 is silence)
//   WORD<TAB>NAME NAME ...       one pronunciation; a word may have several lines
// '#' starts a comment line.
struct Lexicon {
  std::vector<std::string> Units;
  struct Entry {
    std::string Word;
    std::vector<u16> Units;
  };
  std::vector<Entry> Entries;

  // Pronunciations of a word (empty when it has none).
  std::vector<std::vector<u16>> prons(const std::string& word) const;
  // Unit number of a name, or -1.
  int unit(const std::string& name) const;
  // A pronunciation in the language's context units: each unit P between L and R (silence,
  // "sil", at the word's ends) becomes "L^P+R", else "P+R", else "L^P" when the language
  // has such a unit, else stays P.
  std::vector<u16> inContext(const std::vector<u16>& pron) const;
};

// Reads lexicon lines from the text of a file (named `path` in messages) into *lex: a units
// line (allowed only when `units` is set) and WORD<TAB>UNITS lines over the units known by
// then; false with "PATH:LINE: message" in *err.
bool parseLexicon(const std::string& text, const std::string& path, bool units, Lexicon* lex, std::string* err);
// Reads a lexicon; false with a one-line message in *err (a pronunciation that names a unit
// the units line lacks is refused).
bool readLexicon(const std::string& path, Lexicon* lex, std::string* err);
// Adds the words of a word list (WORD<TAB>UNITS lines, no units line) to a lexicon read
// before; false with a one-line message in *err, as readLexicon.
bool addWords(const std::string& path, Lexicon* lex, std::string* err);
bool writeLexicon(const std::string& path, const Lexicon& lex, std::string* err);
// LANG.lex for LANG.lng (the extension replaced, or appended when there is none).
std::string lexiconPathFor(const std::string& languagePath);

// ---- Contexts ----
// Version text of a language blob (empty when the blob is too short to hold one).
std::string languageVersion(const std::vector<u8>& blob);
// Why the engine's language check refuses a blob, as "0x80100002, DataType at byte 0" (its
// result code and what it found where); empty when the blob passes.
std::string languageRefusal(const std::vector<u8>& blob);

// An isolated-word context: word 0 the leading silence, words 1..n the answers in the given
// order (every pronunciation the lexicon has), word n + 1 the trailing silence. False with
// "no pronunciation for WORD" when an answer has none.
bool buildAnswerContext(const Lexicon& lex, const std::string& version, const std::vector<std::string>& answers,
                        std::vector<u8>* blob, std::string* err, u32 contextType = 2);

// ---- One utterance through the game's speech path ----
constexpr u32 kListenSeconds = 5;  // the voice front end's recognition time

// How the voice front end listens. The game listens push-to-talk: from the press of the
// microphone's button to its release, with no start or end of speech looked for. Button-free
// listening starts at once, waits for speech and ends at the trailing silence.
enum class Listening { ButtonFree, PushToTalk };

// The abnormal conditions the speech engine reports (_ASRBASE_ABNORMCOND, from 0).
constexpr int kAbnormalConditions = ASRBASE_POORMIC + 1;

struct Recognition {
  int Answer = -1;  // index into the answers of the best result's word, -1 when none
  int Conf = 0;     // confidence of the best result, 0 to 10000
  // The front end's failed outcomes: nothing recognised in time, input too loud.
  bool TimedOut = false, TooLoud = false;
  bool Listened = false;  // the engine started listening
  int Condition = -1;     // the last abnormal condition reported while listening, -1 when none
};

// A block as the game hands it to the glue: 4-byte aligned words.
std::vector<u32> aligned(const std::vector<u8>& bytes);

// Utterances heard one after another with one language and one context, each as if alone:
// before each the host is reset, the voice front end started with the language and the
// context (the microphone plugged in), one recognition requested and listened to as `how`
// says; the microphone hears the utterance's `samples` (11000 Hz). Button-free, the file
// comes between short stretches of quiet room noise; push-to-talk, the button is held from
// the first frame until the whole file has been heard, and the microphone hears silence
// after it. The blocks the glue is given and the room noise are made once; nothing of the
// batch draws, so the graphics are reset only before the first utterance and after the last
// (when the batch ends).
class Listener {
 public:
  Listener(const std::vector<u8>& language, const std::vector<u8>& context, u32 nbrAnswers,
           Listening how = Listening::ButtonFree);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  // One utterance; false with a message in *err when the glue refuses the language or the
  // context.
  bool hear(const std::vector<s16>& samples, Recognition* out, std::string* err);

 private:
  std::vector<u32> language_, context_;        // as the game hands them to the glue
  std::vector<s16> noiseBefore_, noiseAfter_;  // the room noise around a file heard button-free
  u32 languageSize_, contextSize_, nbrAnswers_;
  Listening how_;
  bool heard_ = false;  // an utterance was heard since the host's last full reset
};

// One utterance, as a batch of one (the host reset before and after it).
bool recognise(const std::vector<u8>& language, const std::vector<u8>& context, const std::vector<s16>& samples,
               u32 nbrAnswers, Recognition* out, std::string* err, Listening how = Listening::ButtonFree);

// Reads a WAV file converted to 11000 Hz mono (the host microphone's reader); false with
// "PATH: message" in *err.
bool readWav(const std::string& path, std::vector<s16>* samples, std::string* err);

// Whole files of at most kMaxFileBytes; false with "PATH: cannot read: REASON" (the system's
// reason) or the bound passed in *err.
constexpr size_t kMaxFileBytes = size_t{64} << 20;
bool readFile(const std::string& path, std::vector<u8>* bytes, std::string* err);
bool readText(const std::string& path, std::string* text, std::string* err);
bool writeFile(const std::string& path, const std::vector<u8>& bytes, std::string* err);

}  // namespace speechlang
