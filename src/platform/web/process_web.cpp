// The entry point's questions in a page: the standard streams are the browser's
// console, and the game is known by the name its desktop builds have; its
// starting stage is written in the address.
#include "platform/process.h"

void prepare_standard_streams(void) {}

const char* program_command_name(void) { return "wimbo-dash"; }

const char* stage_12_command(void) { return "the address ending in ?stage=12"; }

// A page is never asked to end while it works: closing its tab ends it at once.
static const std::atomic<bool> termination_flag{ false };

void watch_for_termination(void) {}

const std::atomic<bool>* termination_request(void) { return &termination_flag; }

bool termination_requested(void) { return false; }
