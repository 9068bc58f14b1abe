#pragma once

class TessBuildArgParse;

// One run of qoBuild after its options are parsed: chooses or makes the node to build, sets the
// properties, builds with one builder per thread and answers the exit status.
int runQoBuild(TessBuildArgParse &arguments);
