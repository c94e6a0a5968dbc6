#pragma once
// The words of the Impact column for a CPU text ("⚪ Idle" ... "🚨 Excessive",
// with the percentage for a positive load). Pure: the same text always gives
// the same label.

#include <QString>

namespace applist {

QString GetCPUDisplay(const QString &cpuText);

// The CPU text a list row is labelled from: "0%" for a failed or blank
// measurement, else the text with its first "," turned into ".".
QString LabelInputFor(const QString &cpuText);

} // namespace applist
