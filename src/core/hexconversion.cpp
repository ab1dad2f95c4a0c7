// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "hexconversion.h"

#include "bootloaderprotocol.h"
#include "hexrecord.h"
#include "relocation.h"
#include "showntext.h"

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

// The record's data bytes, when its checksum, the two digits right after them,
// makes all its bytes add up to zero. A checksum cut to one digit, or one that
// more digits follow (a damaged count), does not count as matching.
std::optional<std::vector<int>> checkedBytes(const std::string &line, const TDatensatz &satz)
{
    std::vector<int> bytes;
    int sum = satz.anzahl + (satz.adresse >> 8) + (satz.adresse & 0xFF) + satz.typ;
    HexFields fields(satz.daten, 0);
    for (int i = 0; i < satz.anzahl; ++i) {
        bytes.push_back(fields.next(2));
        sum += bytes.back();
    }
    sum += fields.next(2);
    // Up to the checksum the record holds hex digits only, one byte each.
    const std::size_t end = recordLength(satz);
    if (line.size() < end || digitsRunOn(line, end) || sum % 256 != 0)
        return std::nullopt;
    return bytes;
}

// A record's colon and its count, address, type and checksum.
bool holdsRecord(std::string_view text)
{
    return text.size() >= 11 && text.front() == ':'
        && std::all_of(text.begin() + 1, text.begin() + 11, [](unsigned char c) { return std::isxdigit(c); });
}

// The first line, counted from 1, that holds a record behind other characters.
ConversionResult textBeforeRecord(const std::vector<std::string> &lines)
{
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        const std::string &line = lines[number - 1];
        const std::size_t colon = line.find(':');
        if (colon != 0 && colon != std::string::npos && holdsRecord(std::string_view(line).substr(colon)))
            return {.fill = FillResult::TextBeforeRecord,
                    .line = static_cast<int>(number),
                    .record = shownText(std::string_view(line).substr(0, colon))};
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
        return "Falsche Prüfsumme in Zeile " + std::to_string(line) + ": „" + record
            + "“. Die HEX-Datei ist beschädigt; bitte neu erzeugen.";
    case FillResult::BadAddressRecord:
        return "Adressdatensatz mit falscher Länge in Zeile " + std::to_string(line) + ": „" + record
            + "“. Die HEX-Datei ist beschädigt; bitte neu erzeugen.";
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
    case FillResult::OutsideFlash: {
        char address[16];
        std::snprintf(address, sizeof address, "0x%X", static_cast<unsigned>(this->address));
        return std::string("HEX-Datei enthält Daten außerhalb des Flash-Speichers (Adresse ") + address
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
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        const std::string &line = lines[number - 1];
        konvertiere(line, satz);
        if (ended)
            return refusedRecord(FillResult::AfterEndRecord, number, line, satz);
        const auto bytes = checkedBytes(line, satz);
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
            (address % 2 == 0 ? word.low : word.high) = (*bytes)[std::size_t(k)];
            table.setWord(address / 2, word);
        }
    }
    return {};
}

ConversionResult convertHex(std::vector<std::string> &lines, FlashTable &table)
{
    table.init();
    if (const ConversionResult result = textBeforeRecord(lines); !result.complete())
        return result;
    removeNonRecordLines(lines);
    const ConversionResult result = fillTable(lines, table);
    if (!result.complete())
        return result;
    if (!startsWithJump(table))
        return {.fill = FillResult::NoStartJump};
    ErsetzeSpruenge(table);
    return result;
}

} // namespace brennwerk
