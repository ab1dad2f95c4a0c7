// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <vector>

// The built bootloader, placed from byte address 0x760 (word 944).
const std::vector<std::uint8_t> &bootloaderImage();

constexpr std::uint16_t bootloaderByteAddress = 0x760;
