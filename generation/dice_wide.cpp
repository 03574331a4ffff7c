// generation/dice_wide.cpp - the world dice roll eight draws at a time, with
// AVX2, on processors that have it. Integer arithmetic only: the values are
// those of the plain roll, bit for bit.
//
// The draws are laid out by slot, not in draw order: lane i of group g is a
// die of slot 8g + i + 1 (its first die in round 0, its second, if any, in
// round 1), so a slot's dice add up lane by lane and every group goes to its
// slots with one store. The four slots of six and ten dice (72 .. 75) have
// vectors of their own, summed across their lanes; the nested roll is drawn
// one die at a time, as in the plain roll.
#include "generation/dice.h"

#include "generation/dice_plan.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

namespace {

using namespace dice_plan;

constexpr int32_t wide_groups = 12;  // slots 1 .. 96, eight a group
constexpr int32_t heavy_first = 72;  // roll(6, 6), roll(10, 6), roll(10, 10), roll(25, 10)
constexpr int32_t heavy_last = 75;
constexpr int32_t heavy_vectors = 5;

// One vector of draws: each lane's jump from its run's first state, faces - 1,
// what it adds (1 for a die, 0 for a plain draw; a lane without a draw has
// 0 faces and adds 0, so it is 0), and whether it belongs to the second run.
struct lanes {
  uint32_t mul[8], add[8], faces_less[8], plus[8], after[8];
};

struct wide_plan {
  lanes group[wide_groups][2];  // [g][round]
  bool second[wide_groups];     // group g has a slot of two dice
  bool any_after[wide_groups];  // group g has a slot of the second run
  // Slots 72 .. 75: their first eight dice (72 and 73 have six), then the
  // ninth and tenth of 74 and 75 in lanes 2, 3 (ninth) and 6, 7 (tenth).
  lanes heavy[heavy_vectors];
  bool ok;  // every draw found a lane
};

constexpr void put(lanes& l, int32_t lane, int32_t j, const dice_draw& d, bool after_run) {
  l.mul[lane] = jumps.mul[j + 1];
  l.add[lane] = jumps.add[j + 1];
  l.faces_less[lane] = d.faces - 1u;
  l.plus[lane] = d.plus;
  l.after[lane] = after_run ? ~0u : 0u;
}

template <int32_t N>
constexpr void place_run(wide_plan& p, int32_t (&dies)[101], const draw_list<N>& list, bool after_run) {
  for (int32_t j = 0; j < N; ++j) {
    const dice_draw& d = list.d[j];
    if (d.slot == 0) continue;  // the nested roll's inner roll
    const int32_t k = d.slot, n = dies[k]++;
    if (k >= heavy_first && k <= heavy_last) {
      const int32_t h = k - heavy_first;
      if (!after_run || n >= 10 || (h < 2 && n >= 6)) p.ok = false;
      if (n < 8) put(p.heavy[h], n, j, d, after_run);
      else put(p.heavy[4], (n == 8 ? 2 : 6) + (h - 2), j, d, after_run);
      continue;
    }
    const int32_t g = (k - 1) / 8;
    if (n >= 2) p.ok = false;
    put(p.group[g][n], (k - 1) % 8, j, d, after_run);
    if (n == 1) p.second[g] = true;
    if (after_run) p.any_after[g] = true;
  }
}

constexpr wide_plan make_plan() {
  wide_plan p{};
  p.ok = true;
  int32_t dies[101] = {};
  place_run(p, dies, before, false);
  place_run(p, dies, after, true);
  return p;
}
constexpr wide_plan plan = make_plan();
static_assert(plan.ok, "a slot of the dice table has no lane in the wide roll");

#define KESH_AVX2 __attribute__((target("avx2"), always_inline)) inline

KESH_AVX2 __m256i load8(const uint32_t (&v)[8]) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v));
}

// round(state * (faces - 1) / 2^32), ties to even, of the four even lanes
// (the 64-bit products p): as rnd_scale_u, 2^31 - 1 plus the quotient's low
// bit carries into the high half exactly when the low half rounds up.
KESH_AVX2 __m256i round_high(__m256i p) {
  const __m256i q_low = _mm256_and_si256(_mm256_srli_epi64(p, 32), _mm256_set1_epi64x(1));
  return _mm256_srli_epi64(_mm256_add_epi64(_mm256_add_epi64(p, _mm256_set1_epi64x(0x7FFFFFFF)), q_low), 32);
}

// The eight draws of `l`, from the first states of the two runs.
KESH_AVX2 __m256i draws8(const lanes& l, __m256i s_before, __m256i s_after) {
  const __m256i s = _mm256_blendv_epi8(s_before, s_after, load8(l.after));
  const __m256i state = _mm256_add_epi32(_mm256_mullo_epi32(s, load8(l.mul)), load8(l.add));
  const __m256i faces = load8(l.faces_less);
  const __m256i even = round_high(_mm256_mul_epu32(state, faces));
  const __m256i odd = round_high(_mm256_mul_epu32(_mm256_srli_epi64(state, 32), _mm256_srli_epi64(faces, 32)));
  return _mm256_add_epi32(_mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA), load8(l.plus));
}

// Slots 8g + 1 .. 8g + 8.
KESH_AVX2 __m256i group_sums(int32_t g, __m256i s_before, __m256i s_after) {
  const __m256i sa = plan.any_after[g] ? s_after : s_before;
  __m256i v = draws8(plan.group[g][0], s_before, sa);
  if (plan.second[g]) v = _mm256_add_epi32(v, draws8(plan.group[g][1], s_before, sa));
  return v;
}

// Groups 2m and 2m + 1 as sixteen 16-bit slots at dice[16m + 1].
KESH_AVX2 void store_pair(uint16_t* at, __m256i a, __m256i b) {
  const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), packed);
}

// Slots 72 .. 75, all of the second run: pairwise sums leave each slot's
// first four dice in the low half and its next four in the high half.
KESH_AVX2 void store_heavy(uint16_t* v, __m256i sa) {
  const __m256i h01 = _mm256_hadd_epi32(draws8(plan.heavy[0], sa, sa), draws8(plan.heavy[1], sa, sa));
  const __m256i h23 = _mm256_hadd_epi32(draws8(plan.heavy[2], sa, sa), draws8(plan.heavy[3], sa, sa));
  const __m256i h = _mm256_add_epi32(_mm256_hadd_epi32(h01, h23), draws8(plan.heavy[4], sa, sa));
  const __m128i sums = _mm_add_epi32(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(v + heavy_first - 1), _mm_packus_epi32(sums, sums));
}

__attribute__((target("avx2"))) void roll_wide(uint32_t s, rarr<uint16_t, 1, 100>& dice) {
  const nested_result nested = roll_nested(s);
  const __m256i sb = _mm256_set1_epi32(static_cast<int32_t>(s));
  const __m256i sa = _mm256_set1_epi32(static_cast<int32_t>(nested.s_after));
  uint16_t* v = dice.begin();  // v[k - 1] is slot k
#pragma GCC unroll 6
  for (int32_t m = 0; m < wide_groups / 2; ++m)
    store_pair(v + 16 * m, group_sums(2 * m, sb, sa), group_sums(2 * m + 1, sb, sa));
  for (int32_t k = 97; k <= 100; ++k) dice[k] = 0;

  store_heavy(v, sa);
  dice[nested_slot] = nested.sum;
}

// GCC 12's AVX-512 headers fill unused operands from _mm512_undefined_*,
// which -Wuninitialized reports inside every intrinsic (GCC bug 105593).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"

// Sixteen draws at a time (AVX-512): groups 2m and 2m + 1 of the plan side
// by side, slots 16m + 1 .. 16m + 16, so each pair of groups is one vector
// and one narrowing store. The heavy slots and the nested roll as above.
struct lanes16 {
  uint32_t mul[16], add[16], faces_less[16], plus[16];
  uint16_t after;  // lane mask of the second run
};

struct wide16_plan {
  lanes16 pair[wide_groups / 2][2];  // [m][round]
  bool second[wide_groups / 2];      // pair m has a slot of two dice
};

constexpr wide16_plan make_plan16() {
  wide16_plan p{};
  for (int32_t m = 0; m < wide_groups / 2; ++m) {
    p.second[m] = plan.second[2 * m] || plan.second[2 * m + 1];
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t i = 0; i < 16; ++i) {
        const lanes& l = plan.group[2 * m + i / 8][r];
        lanes16& w = p.pair[m][r];
        w.mul[i] = l.mul[i % 8];
        w.add[i] = l.add[i % 8];
        w.faces_less[i] = l.faces_less[i % 8];
        w.plus[i] = l.plus[i % 8];
        if (l.after[i % 8] != 0) w.after = static_cast<uint16_t>(w.after | 1u << i);
      }
  }
  return p;
}
constexpr wide16_plan plan16 = make_plan16();

#define KESH_AVX512 __attribute__((target("avx512f,avx2"), always_inline)) inline

KESH_AVX512 __m512i load16(const uint32_t (&v)[16]) { return _mm512_loadu_si512(v); }

// round_high of rnd_scale_u on the eight even lanes' 64-bit products.
KESH_AVX512 __m512i round_high16(__m512i p) {
  const __m512i q_low = _mm512_and_si512(_mm512_srli_epi64(p, 32), _mm512_set1_epi64(1));
  return _mm512_srli_epi64(_mm512_add_epi64(_mm512_add_epi64(p, _mm512_set1_epi64(0x7FFFFFFF)), q_low), 32);
}

KESH_AVX512 __m512i draws16(const lanes16& l, __m512i s_before, __m512i s_after) {
  const __m512i s = _mm512_mask_blend_epi32(l.after, s_before, s_after);
  const __m512i state = _mm512_add_epi32(_mm512_mullo_epi32(s, load16(l.mul)), load16(l.add));
  const __m512i faces = load16(l.faces_less);
  const __m512i even = round_high16(_mm512_mul_epu32(state, faces));
  const __m512i odd =
      round_high16(_mm512_mul_epu32(_mm512_srli_epi64(state, 32), _mm512_srli_epi64(faces, 32)));
  return _mm512_add_epi32(_mm512_mask_blend_epi32(0xAAAA, even, _mm512_slli_epi64(odd, 32)), load16(l.plus));
}

__attribute__((target("avx512f,avx2"))) void roll_wide16(uint32_t s, rarr<uint16_t, 1, 100>& dice) {
  const nested_result nested = roll_nested(s);
  const __m512i sb = _mm512_set1_epi32(static_cast<int32_t>(s));
  const __m512i sa = _mm512_set1_epi32(static_cast<int32_t>(nested.s_after));
  uint16_t* v = dice.begin();  // v[k - 1] is slot k
#pragma GCC unroll 6
  for (int32_t m = 0; m < wide_groups / 2; ++m) {
    __m512i sums = draws16(plan16.pair[m][0], sb, sa);
    if (plan16.second[m]) sums = _mm512_add_epi32(sums, draws16(plan16.pair[m][1], sb, sa));
    // Each sum is a few hundred at most: narrowing to 16 bits keeps it.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(v + 16 * m), _mm512_cvtepi32_epi16(sums));
  }
  for (int32_t k = 97; k <= 100; ++k) dice[k] = 0;

  store_heavy(v, _mm512_castsi512_si256(sa));
  dice[nested_slot] = nested.sum;
}

#pragma GCC diagnostic pop

bool cpu_has_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
bool cpu_has_avx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f");
}
const bool has_avx2 = cpu_has_avx2();
const bool has_avx512 = cpu_has_avx512();

}  // namespace

bool world_roll_wide(int32_t seed, rarr<uint16_t, 1, 100>& dice) {
  if (!has_avx2) return false;
  roll_wide(static_cast<uint32_t>(seed), dice);
  return true;
}

bool world_roll_wide16(int32_t seed, rarr<uint16_t, 1, 100>& dice) {
  if (!has_avx512) return false;
  roll_wide16(static_cast<uint32_t>(seed), dice);
  return true;
}

#else

bool world_roll_wide(int32_t, rarr<uint16_t, 1, 100>&) { return false; }
bool world_roll_wide16(int32_t, rarr<uint16_t, 1, 100>&) { return false; }

#endif
