// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SHA-256 (FIPS 180-4), enough to tell whether a file's bytes are the program's own.
#include <array>
#include <span>
#include <string_view>

namespace zonvex {

using Sha256Digest = std::array<unsigned char, 32>;

Sha256Digest Sha256(std::span<const unsigned char> bytes);
inline Sha256Digest Sha256(std::string_view bytes) {
    return Sha256({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
}

}  // namespace zonvex
