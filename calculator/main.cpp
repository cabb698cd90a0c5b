// combperm: an interactive calculator for the number of combinations nCk and permutations nPk.
#include "calculator/calculator_program.h"
#include "platform/system_services.h"

int main() { RunCalculator(platform::RealSystem()); }
