// NoStore.cpp - a build without the progress file (the browser page for
// now): the game hands its outcomes over and nothing keeps them.
#include "progress/Store.h"

namespace progress {

void open(const std::string&) {}
void close() {}
void record(const Outcome&) {}
Store* current() { return nullptr; }

}  // namespace progress
