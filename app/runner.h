#pragma once

namespace grapplore {
int RunMain(int argc, char** argv);
}
