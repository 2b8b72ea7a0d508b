#include "game/zombie/RagdollBody.h"
