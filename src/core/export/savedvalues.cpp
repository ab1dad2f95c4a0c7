// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/export/savedvalues.h"

#include "core/export/csvwriter.h"
#include "core/export/workbookwriter.h"

#include <array>
#include <charconv>
#include <stdexcept>

namespace brennwerk {

namespace {

// The double a float's time reads as where it is shown: 0.1 and not
// 0.100000001490116.
double asWritten(float seconds)
{
    // Without a precision, to_chars gives the shortest digits that read back as the same float, so
    // the float nearest 0.1 becomes "0.1", which from_chars then turns into the double nearest
    // 0.1. The shortest form fits well within 32 characters.
    std::array<char, 32> digits;
    const auto end = std::to_chars(digits.begin(), digits.end(), seconds).ptr;
    double value = 0;
    std::from_chars(digits.begin(), end, value);
    return value;
}

void writeCsv(const SavedValues &values, const std::string &path)
{
    CsvWriter file(path);
    // The series' names may hold any character.
    file.writeByteOrderMark();
    const std::size_t columns = values.seriesCount() + 1;
    for (std::size_t column = 0; column < columns; ++column)
        file.writeText(int(column), values.header(column));
    file.endRow();
    for (std::size_t sample = 0; sample < values.sampleCount(); ++sample) {
        file.writeCell(0, values.key(sample));
        // A missing value is skipped without moving the later ones, since each cell is written
        // with its own column index.
        for (std::size_t column = 1; column < columns; ++column) {
            if (const auto value = values.value(sample, column))
                file.writeCell(int(column), *value);
        }
        file.endRow();
    }
    file.close();
}

} // namespace

// Keeps a reference to values, which must outlive this object. The number of names sets how many
// columns follow the first.
SavedValues::SavedValues(const PlotValues &values, PlotAxis axis, std::vector<std::string> names)
    : m_values(values)
    , m_axis(axis)
    , m_names(std::move(names))
    , m_firstSeries(boardClock(axis) ? 1 : 0)
{
}

std::string SavedValues::header(std::size_t column) const
{
    if (column > 0)
        return m_names.at(column - 1);
    return overTime(m_axis) ? "Zeit (s)" : "Nr.";
}

// Only Arrival goes through asWritten; both board axes read the one-sample range of the front
// series, and milliseconds are divided by 1000, so 2500 gives 2.5.
double SavedValues::key(std::size_t sample) const
{
    switch (m_axis) {
    case PlotAxis::Number:
        return double(sample + 1);
    case PlotAxis::Arrival:
        return asWritten(float(m_values.time(sample, m_axis)));
    // As the board wrote it, also where it went back.
    case PlotAxis::BoardMilliseconds:
        return m_values.series().front().summary(sample, sample + 1).first / 1000;
    case PlotAxis::BoardSeconds:
        return m_values.series().front().summary(sample, sample + 1).first;
    }
    // Reached only when the axis matches none of the cases above.
    return 0;
}

// Column must be at least 1. On the board's clock column 1 reads series 1, because series 0 is
// already the key; otherwise it reads series 0. A range of one sample with a count of 0 means no
// value there.
std::optional<double> SavedValues::value(std::size_t sample, std::size_t column) const
{
    const SeriesSummary one = m_values.series().at(m_firstSeries + column - 1).summary(sample, sample + 1);
    return one.count ? std::optional<double>(one.first) : std::nullopt;
}

std::vector<ExportFormat> savedValuesFormats()
{
    if (valuesWorkbookWriter())
        return {ExportFormat::Xlsx, ExportFormat::Csv};
    return {ExportFormat::Csv};
}

void writeSavedValues(const SavedValues &values, const std::string &path, ExportFormat format)
{
    // The header row and the key column count too: 1048575 samples fill the 1048576 rows of an
    // .xlsx sheet, and 255 series the 256 columns of a CSV.
    const std::string refusal
        = exportRefusal(format, values.sampleCount() + 1, values.seriesCount() + 1, savedValuesFormats());
    if (!refusal.empty())
        throw ExportLimitError(refusal);
    // The workbook writer is null in a build without it, so Xlsx then ends in the exception below,
    // as Excel does in every build.
    if (format == ExportFormat::Csv)
        writeCsv(values, path);
    else if (const ValuesWriter writeWorkbook = valuesWorkbookWriter(); writeWorkbook && format == ExportFormat::Xlsx)
        writeWorkbook(values, path);
    else
        throw std::invalid_argument("Diese Werte schreibt dieses Programm nicht in dieser Form");
}

} // namespace brennwerk
