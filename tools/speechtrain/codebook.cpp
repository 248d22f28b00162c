// Two-stage code books by k-means, and labels through the engine's own quantiser search.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "speech/blocks/flblocks/vq.h"
#include "tools/speechtrain/model.h"

namespace speechtrain {

namespace {

// The seed is fixed and kmeans makes a fresh generator on each call, so the same points in the
// same order always draw the same sequence. The u32 arithmetic wraps, as the generator needs.
struct Rng {
  u32 s = 12345;
  u32 next() { return s = s * 1664525u + 1013904223u; }
};

// The root is left out: comparisons don't need it, and the k-means++ draw weights points by
// squared distance.
float dist2(const float* a, const float* b, u32 d) {
  float s = 0;
  for (u32 j = 0; j < d; ++j) s += (a[j] - b[j]) * (a[j] - b[j]);
  return s;
}

// The strict comparison gives a tie to the lowest word number.
u32 nearest(const std::vector<float>& words, u32 d, u32 k, const float* x) {
  u32 best = 0;
  float m = std::numeric_limits<float>::max();
  for (u32 i = 0; i < k; ++i) {
    const float e = dist2(&words[size_t(i) * d], x, d);
    if (e < m) {
      m = e;
      best = i;
    }
  }
  return best;
}

// k centroids of the n points (each d floats), k-means++ seeding and 12 rounds of Lloyd.
std::vector<float> kmeans(const std::vector<float>& pts, u32 d, u32 k) {
  const u32 n = static_cast<u32>(pts.size() / d);
  std::vector<float> c(size_t(k) * d, 0.0f);
  // Without points the centroids stay zero but keep their full size; returning here also avoids a
  // modulo by zero below.
  if (n == 0) return c;
  Rng rng;
  // Squared distance from each point to its closest centroid so far, lowered as each centroid is
  // added.
  std::vector<float> best(n, std::numeric_limits<float>::max());
  u32 pick = rng.next() % n;
  for (u32 i = 0; i < k; ++i) {
    std::memcpy(&c[size_t(i) * d], &pts[size_t(pick) * d], d * sizeof(float));
    double total = 0;
    for (u32 p = 0; p < n; ++p) {
      const float e = dist2(&pts[size_t(p) * d], &c[size_t(i) * d], d);
      if (e < best[p]) best[p] = e;
      total += best[p];
    }
    // Draws the next seed with a chance proportional to best. With best {0, 1, 3} and a draw of
    // 0.5, r starts at 2, falls to 1 at point 1 and to -2 at point 2, which is picked.
    double r = (rng.next() / 4294967296.0) * total;
    // Kept if rounding leaves r just above zero after the last point.
    pick = n - 1;
    for (u32 p = 0; p < n; ++p) {
      r -= best[p];
      if (r <= 0) {
        pick = p;
        break;
      }
    }
  }
  std::vector<u32> owner(n, 0);
  for (int round = 0; round < 12; ++round) {
    // All owners are settled before any centroid moves, so one round compares every point with the
    // same centroids.
    for (u32 p = 0; p < n; ++p) owner[p] = nearest(c, d, k, &pts[size_t(p) * d]);
    std::vector<double> sum(size_t(k) * d, 0.0);
    std::vector<u32> cnt(k, 0);
    for (u32 p = 0; p < n; ++p) {
      ++cnt[owner[p]];
      for (u32 j = 0; j < d; ++j) sum[size_t(owner[p]) * d + j] += pts[size_t(p) * d + j];
    }
    for (u32 i = 0; i < k; ++i) {
      if (cnt[i] == 0) {  // an empty cell takes a random point
        std::memcpy(&c[size_t(i) * d], &pts[size_t(rng.next() % n) * d], d * sizeof(float));
        continue;
      }
      for (u32 j = 0; j < d; ++j) c[size_t(i) * d + j] = static_cast<float>(sum[size_t(i) * d + j] / cnt[i]);
    }
  }
  return c;
}

}  // namespace

Book trainBook(const std::vector<const Frame*>& frames, Stream s) {
  Book b;
  b.S = s;
  std::vector<float> pts;
  pts.reserve(frames.size() * s.Dim);
  for (const Frame* f : frames) pts.insert(pts.end(), f->begin() + s.CompStart, f->begin() + s.CompStart + s.Dim);
  // The second stage is trained first because the first stage clusters its words, not the frames;
  // each second-stage word weighs the same there, however many frames it covers.
  b.Second = kmeans(pts, s.Dim, kSecondSize);
  b.First = kmeans(b.Second, s.Dim, kFirstSize);
  // Candidates of a first-stage word: the second-stage words that are nearest most often to
  // the frames the first stage sends there, so that the engine's two-stage search finds the
  // nearest word for as many frames as it can; the rest by their distance to the first-stage word.
  const u32 n = static_cast<u32>(pts.size() / s.Dim);
  // One row per first-stage word, counting the frames whose nearest second-stage word is each
  // column.
  std::vector<u32> hits(size_t(kFirstSize) * kSecondSize, 0);
  for (u32 p = 0; p < n; ++p) {
    const float* x = &pts[size_t(p) * s.Dim];
    hits[size_t(nearest(b.First, s.Dim, kFirstSize, x)) * kSecondSize + nearest(b.Second, s.Dim, kSecondSize, x)] += 1;
  }
  for (u32 f = 0; f < kFirstSize; ++f) {
    std::vector<std::pair<std::pair<u32, float>, u32>> order;  // (-hits, distance), word
    // The complement makes an ascending sort put the most hits first: 5 hits become 4294967290, 0
    // hits 4294967295.
    for (u32 w = 0; w < kSecondSize; ++w)
      order.push_back({{~hits[size_t(f) * kSecondSize + w],
                        dist2(&b.First[size_t(f) * s.Dim], &b.Second[size_t(w) * s.Dim], s.Dim)},
                       w});
    std::partial_sort(order.begin(), order.begin() + kCandidates, order.end());
    for (u32 k = 0; k < kCandidates; ++k) b.Index.push_back(order[k].second);
  }
  if (n > 0) {
    u64 found = 0;
    for (u32 f = 0; f < kFirstSize; ++f)
      for (u32 k = 0; k < kCandidates; ++k)
        found += hits[size_t(f) * kSecondSize + b.Index[size_t(f) * kCandidates + k]];
    std::fprintf(stderr, "  code book at %u: the two-stage search finds the nearest word for %.1f%% of frames\n",
                 s.CompStart, 100.0 * double(found) / n);
  }
  b.Packed.assign(size_t(kSecondSize) * (s.Dim + 1), 0.0f);
  for (u32 w = 0; w < kSecondSize; ++w) {
    std::memcpy(&b.Packed[size_t(w) * (s.Dim + 1)], &b.Second[size_t(w) * s.Dim], s.Dim * sizeof(float));
    // Copies the word number's bits unconverted into the slot after the vector, so that slot must
    // not be read as a float value.
    std::memcpy(&b.Packed[size_t(w) * (s.Dim + 1) + s.Dim], &w, sizeof w);
  }
  // Offsets count floats in Packed and follow the order of Index: with Dim 8, word 3 starts at 27.
  for (u32 w : b.Index) b.Offsets.push_back(w * (s.Dim + 1));
  return b;
}

Labels label(const std::array<Book, kBooks>& books, const Frame& f) {
  Labels out{};
  for (u32 i = 0; i < kBooks; ++i) {
    const Book& b = books[i];
    const u32 D = b.S.Dim;
    _CODEBOOK c{static_cast<u8>(D),
                static_cast<u8>(kFirstSize),
                static_cast<u8>(kCandidates),
                static_cast<u8>(kSecondSize),
                static_cast<u16>(b.S.CompStart),
                b.First.data(),
                b.Offsets.data(),
                b.Packed.data()};
    // The frame pointer is already advanced to the book's first component, although c carries
    // CompStart too.
    out[i] = GetLabel(&c, f.data() + b.S.CompStart);
  }
  return out;
}

}  // namespace speechtrain
