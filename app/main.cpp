#include "app/runner.h"

int main(int argc, char** argv) {
  return grapplore::RunMain(argc, argv);
}
