// Some libraries of a GUI process leave the upper halves of the AVX registers in use, and
// until they are cleared every SSE instruction of ours pays for it: building the sort table
// took half as long again in the main window as on the command line.
#pragma once

namespace platform {

// Clears the upper vector state. Always safe between functions: no caller keeps anything
// there. A no-op where the processor has no AVX.
inline void ClearUpperVectorState() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (__builtin_cpu_supports("avx")) asm volatile("vzeroupper");
#endif
}

}  // namespace platform
