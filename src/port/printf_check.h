// The compiler's check of a printf-like function's format against its arguments, as the C
// standard's printf, which the kit formats by on every system: mingw's compiler would check
// against the Windows runtime's own printf unless told gnu_printf, a name clang does not know.
#pragma once

#if defined(__MINGW32__) && !defined(__clang__)
#define KRAM_PRINTF_CHECK(format_at, args_at) \
  __attribute__((format(gnu_printf, format_at, args_at)))
#else
#define KRAM_PRINTF_CHECK(format_at, args_at) __attribute__((format(printf, format_at, args_at)))
#endif
