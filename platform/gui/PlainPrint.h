#pragma once
#include <string>
#include <vector>

class QPrinter;

// Prints lines as they are, in a 9-point fixed-pitch font.
void PrintPlainLines(QPrinter& printer, const std::vector<std::string>& lines);
