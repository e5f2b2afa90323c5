/* Raw memory routines of the primitive library: copies, moves and comparisons take byte
   offsets; fills take element offsets and counts. No routine checks its arguments. */
#ifndef PRIMITIVE_MEMOPS_H
#define PRIMITIVE_MEMOPS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void lmprimitive_memcpy(void* dst, ptrdiff_t dst_off, const void* src, ptrdiff_t src_off, size_t len);
void lmprimitive_memmove(void* dst, ptrdiff_t dst_off, const void* src, ptrdiff_t src_off, size_t len);
int lmprimitive_memcmp(const void* a, const void* b, size_t len);
int lmprimitive_memcmp_offset(const void* a, ptrdiff_t a_off, const void* b, ptrdiff_t b_off, size_t len);

void lmprimitive_memset_Word8(void* p, ptrdiff_t off, size_t n, uint64_t x);
void lmprimitive_memset_Word16(void* p, ptrdiff_t off, size_t n, uint64_t x);
void lmprimitive_memset_Word32(void* p, ptrdiff_t off, size_t n, uint64_t x);
void lmprimitive_memset_Word64(void* p, ptrdiff_t off, size_t n, uint64_t x);
void lmprimitive_memset_Word(void* p, ptrdiff_t off, size_t n, uint64_t x);
void lmprimitive_memset_Ptr(void* p, ptrdiff_t off, size_t n, void* x);
void lmprimitive_memset_Float(void* p, ptrdiff_t off, size_t n, float x);
void lmprimitive_memset_Double(void* p, ptrdiff_t off, size_t n, double x);
void lmprimitive_memset_Char(void* p, ptrdiff_t off, size_t n, uint64_t x);

#ifdef __cplusplus
}
#endif

#endif
