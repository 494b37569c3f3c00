// The entry point's questions on a POSIX system: the streams are the ones the
// program was started with, and the packages install it as wimbo-dash.
#include "platform/process.h"

void prepare_standard_streams(void) {}

const char* program_command_name(void) { return "wimbo-dash"; }
