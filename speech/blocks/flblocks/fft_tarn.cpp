// Real fast transform: an in-place radix-4 Hartley transform and the real Fourier
// transform built on it.
#include "speech/blocks/flblocks/fft_tarn.h"

#include "speech/blocks/flblocks/simd4.h"

namespace {

constexpr float kSqrt2 = 1.4142135f;

// costab[k] = cos(pi / 2^(k+1)), sintab[k] = sin(pi / 2^(k+1)).
constexpr float costab[16] = {
    .00000000000000000000000000000000000000f, .70710678118654752440084436210484903928f,
    .92387953251128675612818318939678828682f, .98078528040323044912618223613424071763f,
    .99518472667219688624483695310947992157f, .99879545620517239271477160475910069444f,
    .99969881869620422011576564966617219685f, .99992470183914454092164649119638322435f,
    .99998117528260114265699043772856771617f, .99999529380957617151158012570011989955f,
    .99999882345170190992902571017152601905f, .99999970586288221916022821773876567711f,
    .99999992646571785114473148070738785694f, .99999998161642929380834691540290971450f,
    .99999999540410731289097193313960614895f, .99999999885102682756267330779455410840f,
};
constexpr float sintab[16] = {
    1.0000000000000000000000000000000000000f, .70710678118654752440084436210484903928f,
    .38268343236508977172845998403039886676f, .19509032201612826784828486847702224273f,
    .09801714032956060199419556388864184586f, .04906767432741801425495497694268265831f,
    .02454122852291228803173452945928292506f, .01227153828571992607940826195100321214f,
    .00613588464915447535964023459037258091f, .00306795676296597627014536549091984251f,
    .00153398018628476517230215051960485351f, .00076699031874270452693856835794857664f,
    .00038349518757139558907246168118138126f, .00019174759731070330743990956198900093f,
    .00009587379909597734587051721097647635f, .00004793689960306688454900399049465887f,
};

// Twiddles of the stages past the first: at most this many per stage go four at a time.
constexpr u32 kMaxTwiddles = 256;

// The next twiddle of stage k from the previous one.
inline void nextTwiddle(u32 k, float& c1, float& s1) {
  const float t = c1;
  c1 = t * costab[k] - s1 * sintab[k];
  s1 = t * sintab[k] + s1 * costab[k];
}

// (x, y) turned by (c, s), then taken from and added to u and v:
// u -/+ (c x + s y) and v -/+ (s x - c y).
template <typename V>
inline void turnInto(V x, V y, V c, V s, V u, V v, V& uMinus, V& uPlus, V& vMinus, V& vPlus) {
  const V b = s * x - c * y;
  const V a = c * x + s * y;
  uMinus = u - a;
  uPlus = u + a;
  vMinus = v - b;
  vPlus = v + b;
}

// One twiddled butterfly on the values at fi[0], fi[k1], fi[k2], fi[k3] (F0 to F3) and
// gi[0], gi[k1], gi[k2], gi[k3] (G0 to G3); V is a float or four lanes of independent
// butterflies.
template <typename V>
inline void twiddledButterfly(V& F0, V& F1, V& F2, V& F3, V& G0, V& G1, V& G2, V& G3, V c1, V s1, V c2, V s2) {
  V f0, f1, f2, f3, g0, g1, g2, g3;
  turnInto(F1, G1, c2, s2, F0, G0, f1, f0, g1, g0);
  turnInto(F3, G3, c2, s2, F2, G2, f3, f2, g3, g2);
  turnInto(f2, g3, c1, s1, f0, g1, F2, F0, G3, G1);
  turnInto(g2, f3, s1, c1, g0, f1, G2, G0, F3, F1);
}

}  // namespace

float* fht(float* fz, u32 n) {
  // Bit-reversal permutation with an incremental reversed counter.
  for (u32 i = 1, j = 0; i < n; i++) {
    u32 k = n >> 1;
    while (!((j ^= k) & k)) k >>= 1;
    if (i > j) {
      float a = fz[i];
      fz[i] = fz[j];
      fz[j] = a;
    }
  }

  u32 log2n = 0;
  while ((1u << log2n) < n) log2n++;
  u32 k = log2n & 1;

  float* const fn = fz + n;
  if (k == 0) {
    for (float* fi = fz; fi < fn; fi += 4) {
      float f1 = fi[0] - fi[1];
      float f0 = fi[0] + fi[1];
      float f3 = fi[2] - fi[3];
      float f2 = fi[2] + fi[3];
      fi[2] = f0 - f2;
      fi[0] = f0 + f2;
      fi[3] = f1 - f3;
      fi[1] = f1 + f3;
    }
  } else {
    for (float *fi = fz, *gi = fz + 1; fi < fn; fi += 8, gi += 8) {
      float c1 = fi[0] - gi[0];
      float s1 = fi[0] + gi[0];
      float c2 = fi[2] - gi[2];
      float s2 = fi[2] + gi[2];
      float c3 = fi[4] - gi[4];
      float s3 = fi[4] + gi[4];
      float c4 = fi[6] - gi[6];
      float s4 = fi[6] + gi[6];
      float f1 = s1 - s2;
      float f0 = s1 + s2;
      float g1 = c1 - c2;
      float g0 = c1 + c2;
      float f3 = s3 - s4;
      float f2 = s3 + s4;
      float g3 = kSqrt2 * c4;
      float g2 = kSqrt2 * c3;
      fi[4] = f0 - f2;
      fi[0] = f0 + f2;
      fi[6] = f1 - f3;
      fi[2] = f1 + f3;
      gi[4] = g0 - g2;
      gi[0] = g0 + g2;
      gi[6] = g1 - g3;
      gi[2] = g1 + g3;
    }
  }
  if (n < 16) return fz;

  u32 k4;
  do {
    k += 2;
    const u32 k1 = 1u << k;
    const u32 k2 = k1 << 1;
    k4 = k2 << 1;
    const u32 k3 = k2 + k1;
    const u32 kx = k1 >> 1;

    // Butterflies at index 0 and k1/2 of each block need no twiddle.
    for (float *fi = fz, *gi = fz + kx; fi < fn; fi += k4, gi += k4) {
      float f1 = fi[0] - fi[k1];
      float f0 = fi[0] + fi[k1];
      float f3 = fi[k2] - fi[k3];
      float f2 = fi[k2] + fi[k3];
      fi[k2] = f0 - f2;
      fi[0] = f0 + f2;
      fi[k3] = f1 - f3;
      fi[k1] = f1 + f3;
      float g1 = gi[0] - gi[k1];
      float g0 = gi[0] + gi[k1];
      float g3 = kSqrt2 * gi[k3];
      float g2 = kSqrt2 * gi[k2];
      gi[k2] = g0 - g2;
      gi[0] = g0 + g2;
      gi[k3] = g1 - g3;
      gi[k1] = g1 + g3;
    }

    // Twiddles by the same recurrence as one at a time, then the butterflies of four
    // neighbouring indices at once (their elements are disjoint; each lane does the
    // same operations), the rest one at a time.
    float c1 = 1.0f;
    float s1 = 0.0f;
    u32 i = 1;
    if (kx >= 5 && kx <= kMaxTwiddles) {
      float C1[kMaxTwiddles], S1[kMaxTwiddles], C2[kMaxTwiddles], S2[kMaxTwiddles];
      float c = 1.0f, sn = 0.0f;
      for (u32 t = 1; t < kx; t++) {
        nextTwiddle(k, c, sn);
        C1[t] = c;
        S1[t] = sn;
        C2[t] = c * c - sn * sn;
        S2[t] = 2.0f * (c * sn);
      }
      for (; i + 4 <= kx; i += 4) {
        const F32x4 c1v = load4<F32x4>(C1 + i), s1v = load4<F32x4>(S1 + i);
        const F32x4 c2v = load4<F32x4>(C2 + i), s2v = load4<F32x4>(S2 + i);
        for (float *fi = fz + i, *gi = fz + k1 - i - 3; fi < fn; fi += k4, gi += k4) {
          F32x4 F0 = load4<F32x4>(fi), F1 = load4<F32x4>(fi + k1);
          F32x4 F2 = load4<F32x4>(fi + k2), F3 = load4<F32x4>(fi + k3);
          F32x4 G0 = reverse4(load4<F32x4>(gi)), G1 = reverse4(load4<F32x4>(gi + k1));
          F32x4 G2 = reverse4(load4<F32x4>(gi + k2)), G3 = reverse4(load4<F32x4>(gi + k3));
          twiddledButterfly(F0, F1, F2, F3, G0, G1, G2, G3, c1v, s1v, c2v, s2v);
          store4(fi, F0);
          store4(fi + k1, F1);
          store4(fi + k2, F2);
          store4(fi + k3, F3);
          store4(gi, reverse4(G0));
          store4(gi + k1, reverse4(G1));
          store4(gi + k2, reverse4(G2));
          store4(gi + k3, reverse4(G3));
        }
      }
      c1 = C1[i - 1];
      s1 = S1[i - 1];
    }
    for (; i < kx; i++) {
      nextTwiddle(k, c1, s1);
      const float c2 = c1 * c1 - s1 * s1;
      const float s2 = 2.0f * (c1 * s1);
      for (float *fi = fz + i, *gi = fz + k1 - i; fi < fn; fi += k4, gi += k4) {
        float F0 = fi[0], F1 = fi[k1], F2 = fi[k2], F3 = fi[k3];
        float G0 = gi[0], G1 = gi[k1], G2 = gi[k2], G3 = gi[k3];
        twiddledButterfly(F0, F1, F2, F3, G0, G1, G2, G3, c1, s1, c2, s2);
        fi[0] = F0;
        fi[k1] = F1;
        fi[k2] = F2;
        fi[k3] = F3;
        gi[0] = G0;
        gi[k1] = G1;
        gi[k2] = G2;
        gi[k3] = G3;
      }
    }
  } while (k4 < n);
  return fz;
}

float* realfft(u32 n, float* real) {
  fht(real, n);
  for (u32 i = 1, j = n - 1; i < n / 2; i++, j--) {
    const float a = real[i];
    const float b = real[j];
    real[j] = 0.5f * (a - b);
    real[i] = 0.5f * (a + b);
  }
  return real;
}
