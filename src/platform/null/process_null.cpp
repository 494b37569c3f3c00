// The entry point's questions: the streams are as the program was started, and
// it is started as wimbo-dash.
#include "platform/process.h"
#include "platform/null/null_control.h"

void prepare_standard_streams(void) {}

const char* program_command_name(void) { return "wimbo-dash"; }

const char* stage_12_command(void) { return "wimbo-dash --stage=12"; }

// A request to end comes only from a test (null_request_termination).
static std::atomic<bool> termination_flag{ false };

void watch_for_termination(void) {}

const std::atomic<bool>* termination_request(void) { return &termination_flag; }

bool termination_requested(void) { return termination_flag.load(std::memory_order_relaxed); }

void null_request_termination(bool requested) { termination_flag.store(requested, std::memory_order_relaxed); }
