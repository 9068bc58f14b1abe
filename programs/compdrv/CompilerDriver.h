#pragma once

// One run of compdrv: the temporary project from the command line, then one build or one
// preprocess; answers the exit status.
int runCompilerDriver(int argc, char **argv);
