/* Fills store a pattern in 16-byte blocks with unaligned stores (memcpy of a block); on x86-64
   runs of 64 bytes up to a megabyte use 32-byte stores where the processor has them, and longer
   runs (or runs from 512 bytes without them) one string store of the 8-byte pattern; the tail
   goes element by element. A zero pattern always goes through memset. */
#include "primitive_memops.h"

#include <string.h>

void lmprimitive_memcpy(void* dst, ptrdiff_t dst_off, const void* src, ptrdiff_t src_off, size_t len) {
  memcpy((char*)dst + dst_off, (const char*)src + src_off, len);
}

void lmprimitive_memmove(void* dst, ptrdiff_t dst_off, const void* src, ptrdiff_t src_off, size_t len) {
  memmove((char*)dst + dst_off, (const char*)src + src_off, len);
}

int lmprimitive_memcmp(const void* a, const void* b, size_t len) {
  if (len == 0) return 0;
  return memcmp(a, b, len);
}

int lmprimitive_memcmp_offset(const void* a, ptrdiff_t a_off, const void* b, ptrdiff_t b_off, size_t len) {
  if (len == 0) return 0;
  return memcmp((const char*)a + a_off, (const char*)b + b_off, len);
}

#if defined(__x86_64__) && defined(__GNUC__)
typedef unsigned char lmprimitive_v32 __attribute__((vector_size(32)));

/* Stores the 16-byte block over the first `bytes` bytes at q, rounded down to 32, with 32-byte
   stores; returns the number of bytes stored. Only called where the processor has them. */
__attribute__((target("avx"))) static size_t fill_wide(unsigned char* q, size_t bytes, const unsigned char* block) {
  unsigned char two[32];
  lmprimitive_v32 v;
  size_t done = 0;
  memcpy(two, block, 16);
  memcpy(two + 16, block, 16);
  memcpy(&v, two, 32);
  for (; done + 128 <= bytes; done += 128) {
    memcpy(q + done, &v, 32);
    memcpy(q + done + 32, &v, 32);
    memcpy(q + done + 64, &v, 32);
    memcpy(q + done + 96, &v, 32);
  }
  for (; done + 32 <= bytes; done += 32) memcpy(q + done, &v, 32);
  return done;
}
#endif

/* Stores n elements of width w holding the bytes at pat, from q upwards. */
static void fill_pattern(unsigned char* q, size_t n, const unsigned char* pat, size_t w) {
  size_t per = 16 / w;
  unsigned char block[16];
  size_t i;
  for (i = 0; i < per; ++i) memcpy(block + i * w, pat, w);
#if defined(__x86_64__) && defined(__GNUC__)
  if (n * w >= 64 && n * w < ((size_t)1 << 20) && __builtin_cpu_supports("avx")) {
    /* Up to a megabyte: 32-byte stores, as the byte fill makes them. */
    size_t done = fill_wide(q, n * w, block);
    q += done;
    n -= done / w;
  } else if (n * w >= 512) {
    /* Long runs: one string store of the 8-byte pattern, which the processor performs in
       wide blocks. */
    uint64_t word;
    size_t words = (n * w) / 8;
    memcpy(&word, block, 8);
    __asm__ volatile("rep stosq" : "+D"(q), "+c"(words) : "a"(word) : "memory");
    n -= ((n * w) / 8) * 8 / w;
  }
#endif
  if (n >= per) {
    size_t blocks = n / per;
    for (i = 0; i < blocks; ++i) memcpy(q + i * 16, block, 16);
    q += blocks * 16;
    n -= blocks * per;
  }
  for (i = 0; i < n; ++i) memcpy(q + i * w, pat, w);
}

void lmprimitive_memset_Word8(void* p, ptrdiff_t off, size_t n, uint64_t x) {
  memset((unsigned char*)p + off, (int)(x & 0xFF), n);
}

void lmprimitive_memset_Word16(void* p, ptrdiff_t off, size_t n, uint64_t x) {
  unsigned char* q = (unsigned char*)p + off * 2;
  uint16_t v = (uint16_t)x;
  if (v == 0) { memset(q, 0, n * 2); return; }
  if (n == 0) return;
  fill_pattern(q, n, (const unsigned char*)&v, 2);
}

void lmprimitive_memset_Word32(void* p, ptrdiff_t off, size_t n, uint64_t x) {
  unsigned char* q = (unsigned char*)p + off * 4;
  uint32_t v = (uint32_t)x;
  if (v == 0) { memset(q, 0, n * 4); return; }
  if (n == 0) return;
  fill_pattern(q, n, (const unsigned char*)&v, 4);
}

void lmprimitive_memset_Word64(void* p, ptrdiff_t off, size_t n, uint64_t x) {
  unsigned char* q = (unsigned char*)p + off * 8;
  if (x == 0) { memset(q, 0, n * 8); return; }
  if (n == 0) return;
  fill_pattern(q, n, (const unsigned char*)&x, 8);
}

void lmprimitive_memset_Word(void* p, ptrdiff_t off, size_t n, uint64_t x) {
  lmprimitive_memset_Word64(p, off, n, x);
}

void lmprimitive_memset_Ptr(void* p, ptrdiff_t off, size_t n, void* x) {
  uint64_t v;
  memcpy(&v, &x, sizeof v);
  lmprimitive_memset_Word64(p, off, n, v);
}

void lmprimitive_memset_Float(void* p, ptrdiff_t off, size_t n, float x) {
  uint32_t v;
  memcpy(&v, &x, sizeof v);
  lmprimitive_memset_Word32(p, off, n, v);
}

void lmprimitive_memset_Double(void* p, ptrdiff_t off, size_t n, double x) {
  uint64_t v;
  memcpy(&v, &x, sizeof v);
  lmprimitive_memset_Word64(p, off, n, v);
}

void lmprimitive_memset_Char(void* p, ptrdiff_t off, size_t n, uint64_t x) {
  lmprimitive_memset_Word32(p, off, n, x);
}
