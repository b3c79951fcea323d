// The bundle's Turtle, written from the parameter table and the port layout,
// so that the description and the binary cannot disagree.
#pragma once

#include <string>

// manifest.ttl: the plug-in's URI, its binary and where its description is.
std::string manifestTurtle(const std::string& binaryName, const std::string& descriptionName);
// The description: the plug-in, its features and extensions, and every port.
std::string descriptionTurtle();
