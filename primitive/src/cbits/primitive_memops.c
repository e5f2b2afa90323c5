/* Fills store a pattern in 16-byte blocks with unaligned stores (memcpy of a block), or on
   x86-64 for runs of 512 bytes and more with one string store of the 8-byte pattern, then the
   tail element by element; a zero pattern always goes through memset. */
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

/* Stores n elements of width w holding the bytes at pat, from q upwards. */
static void fill_pattern(unsigned char* q, size_t n, const unsigned char* pat, size_t w) {
  size_t per = 16 / w;
  unsigned char block[16];
  size_t i;
  for (i = 0; i < per; ++i) memcpy(block + i * w, pat, w);
#if defined(__x86_64__)
  /* Long runs: one string store of the 8-byte pattern, which the processor performs in wide
     blocks (as fast as the byte fill), then the tail. */
  if (n * w >= 512) {
    uint64_t word;
    size_t words = (n * w) / 8;
    memcpy(&word, block, 8);
    __asm__ volatile("rep stosq" : "+D"(q), "+c"(words) : "a"(word) : "memory");
    n -= ((n * w) / 8) * 8 / w;
    for (i = 0; i < n; ++i) memcpy(q + i * w, pat, w);
    return;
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
