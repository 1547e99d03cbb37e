// result.h: the result codes that the host's calls and the add-in's callbacks return.
#pragma once
#include <cstdint>

namespace quilmora::host {

// A real binding passes these through unchanged, so they keep the host's values.
using HResult = std::int32_t;

inline constexpr HResult S_OK = 0;
inline constexpr HResult S_FALSE = 1;
inline constexpr HResult E_NOTIMPL = static_cast<HResult>(0x80004001);
inline constexpr HResult E_POINTER = static_cast<HResult>(0x80004003);
inline constexpr HResult E_FAIL = static_cast<HResult>(0x80004005);
inline constexpr HResult E_INVALIDARG = static_cast<HResult>(0x80070057);

inline constexpr bool Succeeded(HResult result) { return result >= 0; }

}  // namespace quilmora::host
