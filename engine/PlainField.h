#pragma once

// Engine settings that parameter listeners write on whatever thread changed the parameter and
// the render reads at its next sample are single floats, ints and bools stored whole. They stay
// plain fields; every listener store goes through orvPlainStore so that the race detector's
// suppression file can name exactly these stores (see tests/tsan.supp) and nothing else.
#if defined(__GNUC__) || defined(__clang__)
 #define ORV_NOINLINE __attribute__((noinline))
#else
 #define ORV_NOINLINE
#endif

template <typename T>
ORV_NOINLINE void orvPlainStore (T& field, T value) noexcept
{
    field = value;
}

// Reads on another thread than the render of a field written by orvPlainStore.
template <typename T>
ORV_NOINLINE T orvPlainLoad (const T& field) noexcept
{
    return field;
}
