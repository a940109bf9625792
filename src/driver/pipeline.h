// The fixed sequence of phases of one run.
#pragma once

int RunKelto(int argc, char** argv);
