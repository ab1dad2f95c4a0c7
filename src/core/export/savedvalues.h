// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/export/exporttable.h"
#include "core/values/plotvalues.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace brennwerk {

// A run's values as "Werte speichern…" writes them: a header row ("Nr." or
// "Zeit (s)", then each series' name), then a row a sample with its number
// from 1 or its time in seconds and each series' value, empty where the
// series has none. On the board's clock its first series is the time.
class SavedValues {
public:
    // names: of the series, the board clock's time among them or not, as the picture names them.
    SavedValues(const PlotValues &values, PlotAxis axis, std::vector<std::string> names);

    // Columns of numbers after the first.
    std::size_t seriesCount() const { return m_names.size(); }
    std::size_t sampleCount() const { return m_values.sampleCount(); }
    std::string header(std::size_t column) const;
    // Column 0: the sample's number or time.
    double key(std::size_t sample) const;
    std::optional<double> value(std::size_t sample, std::size_t column) const;

private:
    const PlotValues &m_values;
    PlotAxis m_axis;
    std::vector<std::string> m_names;
    // Of the first column after the time.
    std::size_t m_firstSeries;
};

// The formats the values are saved in, the default first: .xlsx where this
// build writes it, and CSV.
std::vector<ExportFormat> savedValuesFormats();

// Raises ExportLimitError, before the file is created, when the format
// cannot hold the values; std::runtime_error when writing fails.
void writeSavedValues(const SavedValues &values, const std::string &path, ExportFormat format);

} // namespace brennwerk
