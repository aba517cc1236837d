#ifndef CELKIT_API_H
#define CELKIT_API_H

/// Marks a routine or global record that the celkit libraries export. The libraries are built
/// with hidden visibility; everything without this mark stays inside them.
///
/// Every exported routine and record has C linkage and takes its parameters by reference
/// (C++ references for scalars, pointers for arrays), which is the calling convention of
/// Fortran: a Fortran program declares a `bind(C)` interface with no VALUE attribute, and a C
/// program declares the same routine with pointer parameters.
#define CELKIT_API __attribute__((visibility("default")))

/// The headers of the C routines serve C++ and C99 alike. C++ sees each routine with C linkage
/// and its scalars as references (so a C++ caller writes `ekepl1(1.0, 0.3)`); C sees the same
/// routine with pointers in their place (`ekepl1(&m, &e)`). A reference is a pointer at the
/// ABI, so the one declaration block names the same symbol with the same calling convention.
#ifdef __cplusplus
#define CELKIT_EXTERN_C extern "C"
#define CELKIT_REF &  // NOLINT(bugprone-macro-parentheses): a declarator, not an expression
#else
#define CELKIT_EXTERN_C extern
#define CELKIT_REF *  // NOLINT(bugprone-macro-parentheses): a declarator, not an expression
#endif

// int32_t for both languages; C++ callers of these headers also find std::int32_t.
#include <stdint.h>
#ifdef __cplusplus
#include <cstdint>
#endif

#endif
