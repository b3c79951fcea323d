// The text of the status display's two note counts: each with at least three
// digits, sounding first, "003 / 001".
#pragma once

#include <string>

std::string countsText(int sounding, int sustained);
