#pragma once
// The CPU texts the tables hold ("12.3%", "0%", "N/A") and the figures the
// footers print. Shared by the sampler, the footers and the CPU queries.

#include <QString>
#include <optional>

namespace monitor {

// A decimal number as the tables hold it: trimmed, C locale, finite. "nan",
// "inf" and text that is no number give nullopt.
std::optional<double> ParseCpuNumber(const QString &text);

// The value of a CPU text once its first "%" is removed and it is trimmed;
// nullopt when that is no finite number ("N/A", "", "nan%").
std::optional<double> CpuTextValue(const QString &cpuText);

// What the sampler stores for the process table's CPU answer: "0%" for no
// answer or a figure that is not finite, else the trimmed figure followed by "%".
QString CpuTextFromFigure(const QString &figure);

// The number pattern "0.#": at most one decimal, always a point.
QString FormatOneDecimal(double v);
// The number pattern "0": a whole number.
QString FormatWhole(double v);

} // namespace monitor
