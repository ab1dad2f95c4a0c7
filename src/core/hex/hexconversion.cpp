// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/hex/hexconversion.h"

#include "core/bootloader/bootloaderprotocol.h"
#include "core/hex/hexrecord.h"
#include "core/hex/relocation.h"
#include "core/system/showntext.h"
#include "core/values/intconv.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

namespace brennwerk {

namespace {
// Words 0..942 take the program; word 943 is the relocation's.
constexpr int programBytes = 2 * bootloader::relocatedWord;
constexpr int dataRecord = 0;
constexpr int endOfFile = 1;
constexpr int extendedSegmentAddress = 2;
constexpr int extendedLinearAddress = 4;

// Characters of a record from its colon to the end of its checksum.
std::size_t recordLength(const TDatensatz &satz)
{
    return 9 + 2 * std::size_t(satz.anzahl) + 2;
}

// More hex digits after the checksum: the count does not fit the record.
bool digitsRunOn(const std::string &line, std::size_t end)
{
    return line.size() > end && std::isxdigit(static_cast<unsigned char>(line[end]));
}

// The record's data bytes, when its checksum matches and the record holds hex
// digits only up to it. A checksum cut to one digit, or one that more digits
// follow (a damaged count), does not count as matching.
std::optional<std::vector<std::uint8_t>> checkedBytes(const std::string &line, const TDatensatz &satz)
{
    auto bytes = checkedRecordBytes(satz);
    const std::size_t end = recordLength(satz);
    if (line.size() < end || digitsRunOn(line, end))
        return std::nullopt;
    return bytes;
}

// The first line, counted from 1, that holds a record behind other characters.
ConversionResult textBeforeRecord(const std::vector<std::string> &lines)
{
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        const std::string &line = lines[number - 1];
        const std::size_t start = recordStart(line);
        if (start != 0 && start != std::string::npos)
            return {.fill = FillResult::TextBeforeRecord,
                    .line = static_cast<int>(number),
                    .record = shownText(std::string_view(line).substr(0, start))};
    }
    return {};
}

// The line and the record up to its checksum, for a refused record.
ConversionResult refusedRecord(FillResult fill, std::size_t number, const std::string &line, const TDatensatz &satz)
{
    const std::size_t end = recordLength(satz);
    return {.fill = fill,
            .line = static_cast<int>(number),
            .record = line.substr(0, end) + (digitsRunOn(line, end) ? "…" : "")};
}

// A record whose fields are no hex numbers. The fields are read one after the
// other from the colon on, so the first character that is no hex digit lies in
// the field that failed; without one, the line ended inside a field.
ConversionResult malformedRecord(std::size_t number, const std::string &line)
{
    const auto isDigit = [](unsigned char c) { return std::isxdigit(c); };
    const auto bad
        = std::find_if_not(line.begin() + std::min<std::ptrdiff_t>(1, std::ssize(line)), line.end(), isDigit);
    if (bad == line.end())
        return {.fill = FillResult::CutShort, .line = static_cast<int>(number), .record = line};
    // The whole character: lines are UTF-8.
    auto end = bad + 1;
    while (end != line.end() && (static_cast<unsigned char>(*end) & 0xC0) == 0x80)
        ++end;
    return {.fill = FillResult::BadCharacter,
            .line = static_cast<int>(number),
            .record = shownText(std::string_view(line.begin(), end)) + (end != line.end() ? "…" : "")};
}

std::string foreignFormatText(ForeignFormat format)
{
    switch (format) {
    case ForeignFormat::Empty:
        return "Die Datei ist leer; sie enthält keine Intel-HEX-Datensätze. Bitte die HEX-Datei des Programms "
               "wählen, wie sie avr-objcopy -O ihex schreibt.";
    case ForeignFormat::Elf:
        return "Die Datei ist eine ELF-Datei, wie sie der Compiler schreibt, und enthält keine "
               "Intel-HEX-Datensätze. Bitte die HEX-Datei wählen, die avr-objcopy -O ihex daraus schreibt.";
    case ForeignFormat::Binary:
        return "Die Datei ist eine Binärdatei ohne Textzeilen, etwa von avr-objcopy -O binary, und enthält keine "
               "Intel-HEX-Datensätze. Bitte die HEX-Datei wählen, die avr-objcopy -O ihex schreibt.";
    case ForeignFormat::SRecords:
        return "Die Datei enthält Motorola-S-Datensätze statt Intel-HEX-Datensätzen. Bitte die HEX-Datei im "
               "Intel-Format wählen, wie sie avr-objcopy -O ihex schreibt.";
    case ForeignFormat::Text:
        break;
    }
    return "Die Datei enthält keine Intel-HEX-Datensätze (Zeilen aus „:“ und Hexadezimalziffern). Bitte die "
           "HEX-Datei des Programms wählen, wie sie avr-objcopy -O ihex schreibt.";
}

// A record the file holds broken, named with its line and what stands there.
std::string damagedRecord(const std::string &fault, int line, const std::string &record)
{
    return fault + " in Zeile " + std::to_string(line) + ": „" + record
        + "“. Die HEX-Datei ist beschädigt; bitte neu erzeugen.";
}

} // namespace

void removeNonRecordLines(std::vector<std::string> &lines)
{
    std::erase_if(lines, [](const std::string &line) { return line.empty() || line.front() != ':'; });
}

std::string ConversionResult::message() const
{
    switch (fill) {
    case FillResult::Complete:
        break;
    case FillResult::TooLarge:
        return "HEX-Datei zu groß!";
    case FillResult::BadChecksum:
        return damagedRecord("Falsche Prüfsumme", line, record);
    case FillResult::BadAddressRecord:
        return damagedRecord("Adressdatensatz mit falscher Länge", line, record);
    case FillResult::BadCharacter:
        return damagedRecord("Ungültiges Zeichen", line, record);
    case FillResult::CutShort:
        return damagedRecord("Unvollständiger Datensatz", line, record);
    case FillResult::NoRecords:
        return foreignFormatText(format);
    case FillResult::TextBeforeRecord:
        return "Zeile " + std::to_string(line) + " beginnt nicht mit „:“; vor dem Datensatz steht „" + record
            + "“. Die HEX-Datei ist beschädigt; bitte neu erzeugen.";
    case FillResult::AfterEndRecord:
        return "Datensatz nach dem Endedatensatz in Zeile " + std::to_string(line) + ": „" + record
            + "“. Eine HEX-Datei endet mit ihrem Endedatensatz; sind zwei Dateien aneinandergehängt? "
              "Bitte die HEX-Datei neu erzeugen.";
    case FillResult::NoStartJump:
        return "Das Programm beginnt nicht mit einem Sprung an Adresse 0. Dieser Sprung wird für den Bootloader "
               "an das Ende des Programmspeichers verlegt; ohne ihn startet das Programm nie. Das Programm muss "
               "an Adresse 0 mit einem Sprung (RJMP) zu seinem Start beginnen, wie ihn die Vektortabelle jedes "
               "Compilers enthält; in Assembler als ersten Befehl „rjmp“ zum Start schreiben.";
    case FillResult::Contradiction: {
        char text[96];
        std::snprintf(text, sizeof text, "der Adresse 0x%04X verschiedene Bytes (%02X und %02X)",
                      static_cast<unsigned>(address), static_cast<unsigned>(earlierByte),
                      static_cast<unsigned>(laterByte));
        return "Zeile " + std::to_string(earlierLine) + " und Zeile " + std::to_string(line) + " geben " + text
            + ". Zwei Programme überlappen sich, etwa zwei aneinandergehängte HEX-Dateien oder Abschnitte, die der "
              "Linker übereinandergelegt hat. Bitte die HEX-Datei neu erzeugen.";
    }
    case FillResult::OutsideFlash: {
        char shown[16];
        std::snprintf(shown, sizeof shown, "0x%X", static_cast<unsigned>(address));
        return std::string("HEX-Datei enthält Daten außerhalb des Flash-Speichers (Adresse ") + shown
            + "). Übertragen werden nur Programmdaten für den Flash-Speicher.";
    }
    }
    return {};
}

ConversionResult fillTable(const std::vector<std::string> &lines, FlashTable &table)
{
    TDatensatz satz;
    std::uint32_t base = 0;
    bool ended = false;
    // The record line that gave each byte of the program area, 0 for none yet.
    std::vector<int> givenBy(programBytes, 0);
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        const std::string &line = lines[number - 1];
        std::optional<std::vector<std::uint8_t>> bytes;
        try {
            konvertiere(line, satz);
            if (ended)
                return refusedRecord(FillResult::AfterEndRecord, number, line, satz);
            bytes = checkedBytes(line, satz);
        } catch (const ConversionError &) {
            return malformedRecord(number, line);
        }
        if (!bytes)
            return refusedRecord(FillResult::BadChecksum, number, line, satz);
        if (satz.typ == extendedSegmentAddress || satz.typ == extendedLinearAddress) {
            if (bytes->size() != 2)
                return refusedRecord(FillResult::BadAddressRecord, number, line, satz);
            const auto value = static_cast<std::uint32_t>((*bytes)[0] << 8 | (*bytes)[1]);
            base = satz.typ == extendedSegmentAddress ? value << 4 : value << 16;
            continue;
        }
        ended = satz.typ == endOfFile;
        if (satz.typ != dataRecord)
            continue;
        if (base != 0)
            return {.fill = FillResult::OutsideFlash, .address = base + satz.adresse};
        // The first byte decides even for an empty record; every other byte must fit as well.
        if (satz.adresse >= programBytes || satz.adresse + satz.anzahl > programBytes)
            return {.fill = FillResult::TooLarge};
        for (int k = 0; k < satz.anzahl; ++k) {
            const int address = satz.adresse + k;
            FlashWord word = table.word(address / 2);
            int &byte = address % 2 == 0 ? word.low : word.high;
            const int given = (*bytes)[std::size_t(k)];
            int &earlier = givenBy[std::size_t(address)];
            if (earlier != 0 && byte != given)
                return {.fill = FillResult::Contradiction,
                        .address = std::uint32_t(address),
                        .line = static_cast<int>(number),
                        .earlierLine = earlier,
                        .earlierByte = byte,
                        .laterByte = given};
            earlier = static_cast<int>(number);
            byte = given;
            table.setWord(address / 2, word);
        }
    }
    return {};
}

ConversionResult convertHex(std::vector<std::string> &lines, FlashTable &table)
{
    table.init();
    if (const std::optional<ForeignFormat> format = foreignFormat(lines)) {
        removeNonRecordLines(lines);
        return {.fill = FillResult::NoRecords, .format = *format};
    }
    if (ConversionResult result = textBeforeRecord(lines); !result.complete())
        return result;
    removeNonRecordLines(lines);
    ConversionResult result = fillTable(lines, table);
    if (!result.complete())
        return result;
    if (!startsWithJump(table))
        return {.fill = FillResult::NoStartJump};
    ErsetzeSpruenge(table);
    return result;
}

} // namespace brennwerk
