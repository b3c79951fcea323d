// Batch render throughput: a folder of the real recordings rendered as
// `veltane-host render -j N FOLDER -o OUT` does, with one job and with two.
#pragma once

#include <map>
#include <string>

// Prints "label  N events/s  M files/s" for a batch benchmark, or "(not run)".
void printBatchRate(const std::map<std::string, double>& nanoseconds, const char* label, const char* benchmark);
