// The row kernels' build for x86-64-v4 with AVX-512 VBMI: a row of 24-bit pixels walked in
// chunks of 64 bytes, one register each, a row's last chunk ending at the row's end over the one
// before (only reads that would pass the end, and rows shorter than a chunk, go under a byte
// mask), and the per-byte blends on such chunks.
// A kernel with this build is defined once per build by QV_ROW_BUILDS(BLOCKS, CHUNKS): BLOCKS
// (ATarget) defines the one that walks blocks of 16 pixels in vectors of 16 bytes, for AVX2 and
// the basic set, CHUNKS(ATarget) the one in chunks, and the program picks the definition the
// processor runs when it starts.
#pragma once

#include <cstdint>

#include "pixel_blocks_p.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QV_CHUNK_ROWS 1
#define QV_CHUNK_TARGET \
  __attribute__((target("avx512f,avx512bw,avx512cd,avx512dq,avx512vl,avx512vbmi,avx2,bmi,bmi2,fma")))
#define QV_ROW_BUILDS(BLOCKS, CHUNKS)        \
  CHUNKS(QV_CHUNK_TARGET)                    \
  BLOCKS(__attribute__((target("avx2"))))    \
  BLOCKS(__attribute__((target("default"))))
#else
#define QV_CHUNK_ROWS 0
#define QV_ROW_BUILDS(BLOCKS, CHUNKS) BLOCKS()
#endif

#if QV_CHUNK_ROWS
#include <immintrin.h>

// The chunk pieces call the processor's instructions directly, so each carries the build's
// target itself and is inlined only into functions of that target. A lambda's body is compiled
// without its enclosing function's target, so the chunk kernels take none.
#define QV_CHUNK_KERNEL QV_CHUNK_TARGET __attribute__((always_inline)) inline

namespace qv::detail {

constexpr int kChunkBytes = 64;

// The byte indices of the chunk shuffles.
struct TChunkIndex {
  alignas(64) std::uint8_t Bytes[kChunkBytes];
};

// Byte i is channel (i + APhase) mod 3 (0 blue, 1 green, 2 red).
constexpr TChunkIndex ChannelIndex(int APhase) {
  TChunkIndex t{};
  for (int i = 0; i < kChunkBytes; ++i) t.Bytes[i] = static_cast<std::uint8_t>((i + APhase) % 3);
  return t;
}
inline constexpr TChunkIndex kChannelIndex[3] = {ChannelIndex(0), ChannelIndex(1), ChannelIndex(2)};

QV_CHUNK_KERNEL __m512i LoadIndex(const TChunkIndex& AIndex) { return _mm512_load_si512(AIndex.Bytes); }

// Byte i of the result is byte AIndex[i] mod 64 of AValue (VBMI's byte permute, in the form with
// an all-ones mask, which starts from zero rather than from an undefined register).
QV_CHUNK_KERNEL __m512i Permute(__m512i AIndex, __m512i AValue) {
  return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, AIndex, AValue);
}

// The first ABytes bytes of a chunk (0 <= ABytes <= 64) as a byte mask.
QV_CHUNK_KERNEL __mmask64 ChunkMask(int ABytes) {
  return ABytes >= kChunkBytes ? ~__mmask64{0} : _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(ABytes));
}

// The colour B, G, R repeated over a chunk that starts at channel APhase (byte i is channel
// (i + APhase) mod 3). The chunks of a row start 64 bytes apart and 64 mod 3 = 1, so chunk k of a
// row starts at channel k mod 3 (NextPhase).
QV_CHUNK_KERNEL __m512i ChunkColour(TRGB24 AColour, int APhase) {
  const auto bgr = static_cast<int>(AColour.B | std::uint32_t{AColour.G} << 8 | std::uint32_t{AColour.R} << 16);
  return Permute(LoadIndex(kChannelIndex[APhase]), _mm512_set1_epi32(bgr));
}

QV_CHUNK_KERNEL int NextPhase(int APhase) { return APhase == 2 ? 0 : APhase + 1; }

// The phase of a chunk that ends at the end of a row of whole pixels: it starts 64 bytes before
// a blue byte, and -64 mod 3 = 2.
constexpr int kLastPhase = 2;

// A chunk's bytes as two sets of 16-bit lanes: its even bytes (the low half of each lane) and its
// odd bytes (the high half), each below 256 in its lane. No byte moves between lanes.
QV_CHUNK_KERNEL __m512i EvenBytes(__m512i v) { return _mm512_and_si512(v, _mm512_set1_epi16(0xFF)); }
QV_CHUNK_KERNEL __m512i OddBytes(__m512i v) { return _mm512_srli_epi16(v, 8); }

// The bytes s >> 8 of two sets of 16-bit sums s back into one chunk: each even byte is the high
// half of its lane's sum in AEvenSums, shifted down, each odd byte the high half of its lane's
// sum in AOddSums, where it already lies.
QV_CHUNK_KERNEL __m512i JoinSums(__m512i AEvenSums, __m512i AOddSums) {
  constexpr __mmask64 kOdd = 0xAAAAAAAAAAAAAAAAu;
  return _mm512_mask_blend_epi8(kOdd, _mm512_srli_epi16(AEvenSums, 8), AOddSums);
}

// A chunk's colour bytes as EvenBytes and OddBytes give them, and each shifted up by 8.
struct TKeepColour {
  __m512i Even, Odd, EvenUp, OddUp;
};

QV_CHUNK_KERNEL TKeepColour KeepColour(__m512i c) {
  const __m512i even = EvenBytes(c), odd = OddBytes(c);
  return TKeepColour{even, odd, _mm512_slli_epi16(even, 8), _mm512_slli_epi16(odd, 8)};
}

// keep(p, c, w) per byte, weight and colour given per byte, as Keep8: the sum
// w * (p - c) + (c << 8) = w * p + (256 - w) * c lies in 0 .. 255 * 256, so it comes out exact
// from 16-bit lanes that wrap, and keep is its high byte.
QV_CHUNK_KERNEL __m512i ChunkKeep(__m512i p, __m512i w, const TKeepColour& c) {
  const __m512i even =
      _mm512_add_epi16(_mm512_mullo_epi16(EvenBytes(w), _mm512_sub_epi16(EvenBytes(p), c.Even)), c.EvenUp);
  const __m512i odd = _mm512_add_epi16(_mm512_mullo_epi16(OddBytes(w), _mm512_sub_epi16(OddBytes(p), c.Odd)), c.OddUp);
  return JoinSums(even, odd);
}

// move(p, c, w) per byte, as Move8: the high byte of the sum (256 - w) * p + w * c, whose terms
// are never negative and sum to at most 256 * 255, with AKeep = 256 - w in every lane and the
// products w * c of the chunk's even and odd colour bytes given.
QV_CHUNK_KERNEL __m512i ChunkMove(__m512i p, __m512i AKeep, __m512i ATowardEven, __m512i ATowardOdd) {
  const __m512i even = _mm512_add_epi16(_mm512_mullo_epi16(EvenBytes(p), AKeep), ATowardEven);
  const __m512i odd = _mm512_add_epi16(_mm512_mullo_epi16(OddBytes(p), AKeep), ATowardOdd);
  return JoinSums(even, odd);
}

}  // namespace qv::detail

#endif
