// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The exchange with the serial bootloader of the ATtiny2313 and the flash
// layout it serves: what both ends of the line rely on.
namespace brennwerk::bootloader {

// Single bytes on the line.
constexpr int greeting = 0;        // PC: a transfer begins
constexpr int greetingReady = 105; // bootloader: ready
constexpr int pageCommand = 201;   // PC: address high, address low and the page's words follow
constexpr int endCommand = 203;    // PC: the transfer ends
constexpr int endConfirmed = 11;   // bootloader: success

constexpr int flashBytes = 2048;
constexpr int wordsPerPage = 16;
constexpr int bytesPerPage = 2 * wordsPerPage;
constexpr int pageCount = flashBytes / bytesPerPage;
// Words 944 to 1023 hold the bootloader; word 943 the jump to the program's start.
constexpr int firstBootloaderWord = 944;
constexpr int relocatedWord = firstBootloaderWord - 1;
constexpr int firstBootloaderPage = firstBootloaderWord / wordsPerPage;
constexpr int lastProgramPage = firstBootloaderPage - 1;

} // namespace brennwerk::bootloader
