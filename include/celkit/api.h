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

#endif
