// The calculator's dialogue: the title, then passes that read n and k and print nCk and nPk.
#pragma once

#include "console/console_streams.h"

// Returns after the pass in which n is 0.
void DialogueLoop(ConsoleStreams& console);
