// combperm: an interactive calculator for the number of combinations nCk and permutations nPk.
#include "calculator/calculator_program.h"
#include "platform/posix_services.h"

int main() {
  platform::PosixServices system;
  RunCalculator(system);
}
