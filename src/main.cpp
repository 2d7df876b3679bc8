#include "app/CommandLine.h"

int main(int argc, char** argv) { return soulroad::RunCommandLine(argc, argv); }
