// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <vector>

// The program of the upload benchmarks: word 0 a jump, then words up to 941,
// so that every page goes out and page 58 twice (60 pages).
inline std::vector<std::uint8_t> fullProgram()
{
    std::vector<std::uint8_t> image(942 * 2);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = std::uint8_t(i * 13);
    image[0] = 0x12;
    image[1] = 0xC0;
    return image;
}
