// The entry point's questions: the streams are as the program was started, and
// it is started as wimbo-dash.
#include "platform/process.h"

void prepare_standard_streams(void) {}

const char* program_command_name(void) { return "wimbo-dash"; }

const char* stage_12_command(void) { return "wimbo-dash --stage=12"; }
