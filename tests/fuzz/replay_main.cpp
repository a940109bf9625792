// Runs a fuzz target once per input file, in its own process and with leak
// checking, as a real run would: an orderly exit ends the process for real.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_exit.h"

std::jmp_buf backToHarness;
bool inTarget = false;
bool inChildRun = false;
unsigned orderlyExitStatuses = exitStatusBit(1);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    std::ifstream in(argv[1], std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(data.data()), data.size());
}
