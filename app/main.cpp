/*
 * Hands the command line to GameMain and returns its exit code.
 */
#include "app/game.h"

int main(int argc, char** argv) {
  return grapplore::GameMain(argc, argv);
}
