#include "match/thirdrd_cut_scene.h"
